/*
 * Shares one set of client fields between two tenant dialogs. TenantForm builds the editors into a
 * FieldSet keyed by baseinfo column names, so values() and load() move whole records as maps.
 * finish lays the fields out with an optional side panel and a 保存 button that runs the subclass's
 * save. TfrmHzh starts from a new client record, adds a photo path and camera panel, and saves
 * through tenant_change::changeTenant. TfrmHdh loads the current tenant's client record with the
 * name locked and saves through editTenant. Finishing an identity-card number fills other fields
 * from it.
 */
#include "tenant_windows.h"

#include "clients.h"
#include "database.h"
#include "date_edit.h"
#include "db_failure.h"
#include "enter_navigator.h"
#include "modal.h"
#include "payment_methods.h"
#include "photo_files.h"
#include "photo_label.h"
#include "photo_window.h"
#include "prompt.h"
#include "read_only_box.h"
#include "tdm.h"
#include "tenant_change.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TenantForm::TenantForm(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), room_(room) {
    // The region table is loaded only when it is empty, because fillFromIdNumber reads
    // dm_.regions().
    if (dm_.regions().isEmpty())
        dm_.loadRegionTable();
}

QFormLayout* TenantForm::buildFields(bool nameEditable) {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each editor is registered in fields_ under its column and named field_ plus that column; for
    // example, the identity-card box becomes field_expand2.
    auto add = [this, form](const char* column, const char* label, QWidget* editor) {
        editor->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        fields_.add(QLatin1String(column), editor);
        form->addRow(QString::fromUtf8(label), editor);
        return editor;
    };
    auto line = [this] { return new QLineEdit(this); };
    auto* name = qobject_cast<QLineEdit*>(add("name", "客户名称：", line()));
    if (!nameEditable)
        makeReadOnlyBox(name);
    auto* idNumber = qobject_cast<QLineEdit*>(add("expand2", "身份证号：", line()));
    // editingFinished fires on Enter or when focus leaves the box, so the derived fields fill in
    // as soon as the number is done.
    connect(idNumber, &QLineEdit::editingFinished, this, &TenantForm::fillFromIdNumber);
    auto* sex = new QComboBox(this);
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    add("expand1", "性别：", sex);
    add("expand3", "联系人：", line());
    add("expand4", "联系电话：", line());
    add("expand5", "籍贯：", line());
    add("expand9", "出生日期：", new DateEdit(dm_.clock(), this));
    add("expand19", "银行账号：", line());
    add("qymc", "工作单位：", line());
    auto* method = new QComboBox(this);
    // This dereferences dm_.db(), so building the fields needs an open database.
    fillPaymentMethods(*method, *dm_.db());
    add("sbsl1", "收费方式：", method);
    auto* memo = new QPlainTextEdit(this);
    memo->setTabChangesFocus(true);
    // The height is three lines of the form's font plus 12 pixels, matching the other memo boxes.
    memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    add("expand20", "详细说明：", memo);
    return form;
}

// The group box takes the fields layout. side, when given, sits top-aligned to the right at its
// natural width, while the fields take the stretch.
void TenantForm::finish(QLayout* fields, QWidget* side) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("租户资料"), this);
    box->setLayout(fields);
    box->setMinimumWidth(360);
    row->addWidget(box, 1);
    if (side)
        row->addWidget(side, 0, Qt::AlignTop);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setAutoDefault(false);
    // save is pure virtual here, so the button runs whichever subclass override the window is.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    buttons->addWidget(save);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
}

void TenantForm::fillFromIdNumber() {
    // All current values are read first. applyIdNumber writes what it can derive into that map,
    // and the fields are reloaded only when it returns true, so the other typed values go back as
    // they were.
    QVariantMap values = fields_.values();
    auto* number = qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("expand2")));
    if (clients::applyIdNumber(number->text(), dm_.regions(), values))
        fields_.load(values);
}

TfrmHzh::TfrmHzh(TDM& dm, Prompt& prompt, FileDialogs& files, const RoomContext& room,
                 QWidget* parent)
    : TenantForm(dm, prompt, room, parent), files_(files) {
    setObjectName(QStringLiteral("TfrmHzh"));
    setWindowTitle(tenant_change::kChangeCaption);
    QFormLayout* form = buildFields(true);
    auto* path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("field_tp"));
    makeReadOnlyBox(path);
    // tp is registered after buildFields, so values() carries the photo path to changeTenant along
    // with the client fields.
    fields_.add(QStringLiteral("tp"), path);
    form->addRow(QStringLiteral("图片路径："), path);
    finish(form, buildPhoto());
    // Loading a new client record after the layout exists gives every registered box its starting
    // value.
    fields_.load(clients::newClient(dm_.session(), dm_.clock(), dm_.settings().cs.comp));
}

QWidget* TfrmHzh::buildPhoto() {
    auto* box = new QGroupBox(QStringLiteral("照片"), this);
    auto* layout = new QVBoxLayout(box);
    photo_ = new PhotoLabel(this);
    photo_->setObjectName(QStringLiteral("photo"));
    layout->addWidget(photo_, 0, Qt::AlignHCenter);
    auto* take = new QPushButton(QStringLiteral("拍照"), this);
    take->setObjectName(QStringLiteral("btnPhoto"));
    take->setAutoDefault(false);
    connect(take, &QPushButton::clicked, this, &TfrmHzh::takePhoto);
    layout->addWidget(take);
    layout->addStretch(1);
    return box;
}

void TfrmHzh::takePhoto() {
    const QVariantMap values = fields_.values();
    // The photo's base name comes from the name and identity-card number as currently typed, not
    // as saved.
    const QString base = photo_files::baseName(values.value(QStringLiteral("name")).toString(),
                                               values.value(QStringLiteral("expand2")).toString());
    const QString path = TfrmPz::take(dm_, prompt_, files_, this, base);
    // An empty path means no photo was taken, and both the path box and the picture stay as they
    // were.
    if (path.isEmpty())
        return;
    qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("tp")))->setText(path);
    photo_->showFile(path);
}

void TfrmHzh::save() {
    const tenant_change::Saved saved =
        tenant_change::changeTenant(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings().cs.comp,
                                    room_.id, room_.code, fields_.values());
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    accept();
}

bool TfrmHzh::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                   const RoomContext& room) {
    TfrmHzh window(dm, prompt, files, room, parent);
    execCentred(window, parent);
    return window.result() == QDialog::Accepted;
}

TfrmHdh::TfrmHdh(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent)
    : TenantForm(dm, prompt, room, parent) {
    setObjectName(QStringLiteral("TfrmHdh"));
    setWindowTitle(tenant_change::kEditCaption);
    // The fields are built before the load, so fields_ already holds every editor the record
    // fills.
    finish(buildFields(false));
    try {
        // If there is no current tenant, or no client row for its id, clientId_ stays 0; open then
        // warns and never shows the form.
        if (const auto tenant = tenant_change::currentTenant(*dm_.db(), room_.code)) {
            const auto client = dm_.db()->selectOne(
                QStringLiteral("select * from baseinfo where flag=2 and id=?"), {tenant->clientId});
            if (client) {
                clientId_ = tenant->clientId;
                fields_.load(*client);
            }
        }
    } catch (const DbError& e) {
        // A read error is shown, but construction still finishes with clientId_ at 0, so open
        // refuses this window too.
        prompt_.show(dbReadFailure(e));
    }
}

void TfrmHdh::save() {
    const Outcome saved = tenant_change::editTenant(*dm_.db(), dm_.session(), dm_.clock(),
                                                    clientId_, fields_.values());
    if (!saved) {
        prompt_.show(saved);
        return;
    }
    accept();
}

bool TfrmHdh::open(TDM& dm, Prompt& prompt, QWidget* parent, const RoomContext& room) {
    TfrmHdh window(dm, prompt, room, parent);
    // The window is constructed before the check, because only its constructor looks up the
    // tenant.
    if (window.clientId() == 0) {
        prompt.warning(room.code + QStringLiteral("还没出租，请核对!"));
        return false;
    }
    execCentred(window, parent);
    return window.result() == QDialog::Accepted;
}
