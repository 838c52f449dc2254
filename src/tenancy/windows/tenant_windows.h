#pragma once

#include "field_set.h"
#include "room_selection.h"

#include <QDialog>

class FileDialogs;
class PhotoLabel;
class Prompt;
class QFormLayout;
class TDM;

// The client fields of a tenant, as the tenant change and tenant edit forms
// show them, with "保存".
class TenantForm : public QDialog {
    Q_OBJECT
protected:
    TenantForm(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent);
    // Builds the fields; the name box is read-only when !nameEditable.
    QFormLayout* buildFields(bool nameEditable);
    void finish(QLayout* fields, QWidget* side = nullptr);
    virtual void save() = 0;

    TDM& dm_;
    Prompt& prompt_;
    RoomContext room_;
    FieldSet fields_;

private:
    void fillFromIdNumber();
};

// "请输入新的租户资料": a new client becomes the tenant of the room's
// current tenancy.
class TfrmHzh : public TenantForm {
    Q_OBJECT
public:
    TfrmHzh(TDM& dm, Prompt& prompt, FileDialogs& files, const RoomContext& room,
            QWidget* parent = nullptr);
    // True when the new tenant was saved.
    static bool open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const RoomContext& room);

private:
    QWidget* buildPhoto();
    void takePhoto();
    void save() override;

    FileDialogs& files_;
    PhotoLabel* photo_ = nullptr;
};

// "修改租户资料": the current tenant's client record, whose phone and
// identity-card number the tenancy follows.
class TfrmHdh : public TenantForm {
    Q_OBJECT
public:
    TfrmHdh(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent = nullptr);
    static bool open(TDM& dm, Prompt& prompt, QWidget* parent, const RoomContext& room);
    // The client being edited; 0 when the room has no current tenant.
    qint64 clientId() const { return clientId_; }

private:
    void save() override;

    qint64 clientId_ = 0;
};
