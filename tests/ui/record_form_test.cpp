/*
 * Checks RecordForm, which switches a window between browse controls and input controls: enterEdit
 * enables the inputs and disables the browse side and popup menu, and leaveEdit does the reverse.
 * A control that was disabled for its own reason stays disabled, the popup menu follows the add
 * button, and Esc ends an edit or, in browse mode, closes the dialog.
 */
#include "record_form.h"
#include "widget_fixture.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

// A list-and-edit window: grid, search box, action buttons, input box, 保存/取消.
struct RecordFormTest : ::testing::Test {
    QDialog window;
    // Every widget is a child of the dialog; the menu stands alone.
    QTableView* grid = new QTableView(&window);
    QLineEdit* search = new QLineEdit(&window);
    QPushButton* add = new QPushButton(QStringLiteral("新增"), &window);
    QPushButton* edit = new QPushButton(QStringLiteral("编辑"), &window);
    QPushButton* exportButton = new QPushButton(QStringLiteral("导出"), &window);
    QGroupBox* inputBox = new QGroupBox(QStringLiteral("房屋信息输入框"), &window);
    QLineEdit* name = new QLineEdit(inputBox);
    QPushButton* save = new QPushButton(QStringLiteral("保存"), &window);
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"), &window);
    QMenu menu;
    RecordForm form;

    RecordFormTest() {
        menu.addAction(QStringLiteral("新增"));
        menu.addAction(QStringLiteral("用Excel导出数据"));
        exportButton->setEnabled(false); // no export right
        for (QWidget* w : std::initializer_list<QWidget*>{grid, search, add, edit, exportButton})
            form.addBrowse(w);
        for (QWidget* w : std::initializer_list<QWidget*>{inputBox, save, cancel})
            form.addInput(w);
        // The menu's enabled state is tied to the add button.
        form.setPopupMenu(&menu, add);
        form.setCancelButton(cancel);
        // Clicking cancel leaves edit mode.
        QObject::connect(cancel, &QPushButton::clicked, &form, &RecordForm::leaveEdit);
    }
    // exportButton is left out because it is disabled in both modes.
    bool anyBrowseEnabled() const {
        return grid->isEnabled() || search->isEnabled() || add->isEnabled() || edit->isEnabled();
    }
    bool anyInputEnabled() const {
        return inputBox->isEnabled() || save->isEnabled() || cancel->isEnabled();
    }
    // True only when every menu action is enabled.
    bool menuEnabled() const {
        for (QAction* a : menu.actions())
            if (!a->isEnabled())
                return false;
        return true;
    }
};

} // namespace

TEST_F(RecordFormTest, InputsAndBrowseControlsAreNeverEnabledTogether) {
    enum Step { Enter, Leave };
    const std::vector<std::vector<Step>> sequences = {
        {Enter, Leave}, {Enter, Enter, Leave}, {Leave, Enter, Leave, Leave}, {Enter, Leave, Enter}};
    for (const auto& steps : sequences) {
        // Each sequence starts from browse mode.
        form.leaveEdit();
        EXPECT_TRUE(anyBrowseEnabled());
        EXPECT_FALSE(anyInputEnabled());
        for (Step s : steps) {
            s == Enter ? form.enterEdit() : form.leaveEdit();
            EXPECT_NE(anyBrowseEnabled(), anyInputEnabled());
            EXPECT_EQ(form.editing(), anyInputEnabled());
            EXPECT_EQ(menuEnabled(), !form.editing());
        }
    }
}

TEST_F(RecordFormTest, AControlDisabledForItsOwnReasonStaysDisabled) {
    form.enterEdit();
    EXPECT_FALSE(exportButton->isEnabled());
    form.leaveEdit();
    // leaveEdit does not enable a button that was already disabled when it was added, while the
    // other browse buttons come back.
    EXPECT_FALSE(exportButton->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(RecordFormTest, PopupMenuFollowsTheAddButton) {
    EXPECT_TRUE(menuEnabled());
    add->setEnabled(false); // e.g. no right to add
    EXPECT_FALSE(menuEnabled());
    add->setEnabled(true);
    EXPECT_TRUE(menuEnabled());
}

TEST_F(RecordFormTest, EscCancelsAnEditAndClosesOnlyInBrowseMode) {
    // The window is shown and activated so the key clicks reach the focused widgets.
    showActive(window);
    form.enterEdit();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Escape);
    // Esc in edit mode ends the edit but leaves the window open.
    EXPECT_FALSE(form.editing());
    EXPECT_TRUE(window.isVisible());
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Escape);
    // In browse mode Esc closes the dialog.
    EXPECT_FALSE(window.isVisible());
}
