#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QMenu;
class QWidget;

// The browse/edit switch of a list-and-edit window. In browse mode the browse
// controls (grid, search, action buttons) are usable and the input boxes with
// 保存 and 取消 are not; in edit mode the reverse. Input boxes and browse
// controls are never enabled together. A browse control disabled for its own
// reason (a missing right) stays disabled after editing. The popup menu's
// entries follow the enabled state of the add button, and Esc in edit mode
// clicks the cancel button when there is one and the window's check, if it
// has one, lets the input go.
class RecordForm final : public QObject {
    Q_OBJECT
public:
    explicit RecordForm(QObject* parent = nullptr);

    void addBrowse(QWidget* control);
    void addInput(QWidget* control);
    void setPopupMenu(QMenu* menu, QAbstractButton* addButton);
    void setCancelButton(QAbstractButton* cancel);
    // Asked before Esc discards the input; false keeps editing.
    void setEscapeCheck(std::function<bool()> mayDiscard) { mayDiscard_ = std::move(mayDiscard); }

    void enterEdit();
    void leaveEdit();
    bool editing() const { return editing_; }

signals:
    void modeChanged(bool editing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncMenu();

    QList<QPointer<QWidget>> browse_;
    QList<QPointer<QWidget>> inputs_;
    QHash<QWidget*, bool> browseEnabled_; // remembered while editing
    QPointer<QMenu> menu_;
    QPointer<QAbstractButton> addButton_;
    QPointer<QAbstractButton> cancel_;
    std::function<bool()> mayDiscard_;
    bool editing_ = false;
};
