/*
 * Tests MoneyEdit, DateEdit and EnterNavigator inside one dialog. The dialog holds an amount box,
 * a memo, a plain line edit, a date box and a default OK button. ScriptedPrompt records every
 * message, and its failure handler turns an unexpected prompt into a test failure. The clock is
 * fixed at 2024-02-29, so the date box's starting value and its F2 key both give that day.
 */
#include "clock.h"
#include "date_edit.h"
#include "enter_navigator.h"
#include "number_edit.h"
#include "qt_print.h"
#include "scripted_prompt.h"
#include "widget_fixture.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The refusal shown when an amount box holds text that is not a number.
const QString kNotANumber = QStringLiteral("输入不正确,请输入数值型!");

struct EditsTest : ::testing::Test {
    ScriptedPrompt prompt;
    FixedClock clock{QDate(2024, 2, 29)};
    QDialog window;
    MoneyEdit* amount = new MoneyEdit(prompt, &window);
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    DateEdit* date = new DateEdit(clock, &window);
    QPushButton* ok = new QPushButton(QStringLiteral("确定"), &window);

    EditsTest() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{amount, memo, other, date, ok})
            layout->addWidget(w);
        // OK is the default button and accepts the dialog, so the Enter test can tell whether it
        // was pressed by the window still being visible.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        prompt.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    // Selects everything and types over it, clearing explicitly for an empty text because typing
    // nothing replaces nothing, then moves the focus away so the box checks its text.
    void leave(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (text.isEmpty())
            edit->clear();
        other->setFocus();
    }
};

} // namespace

TEST_F(EditsTest, NumberBoxChecksItsTextWhenLeft) {
    showActive(window);
    struct Case {
        QString typed;
        QString after;
        QString refusal;
    };
    // Empty text becomes 0, spaces and a minus sign are accepted, a thousands comma is refused,
    // and 9999999999999.99 is accepted while 1e20 and -10000000000000 are too large.
    const Case cases[] = {
        {"12a", "12a", kNotANumber},
        {"", "0", {}},
        {" 7.5", " 7.5", {}},
        {"-3", "-3", {}},
        {"abc", "abc", kNotANumber},
        {"1,000", "1,000", kNotANumber},
        {"1e20", "1e20", Money::kTooLarge},
        {"-10000000000000", "-10000000000000", Money::kTooLarge},
        {"9999999999999.99", "9999999999999.99", {}},
    };
    for (const Case& c : cases) {
        prompt.clear();
        leave(amount, c.typed);
        EXPECT_EQ(amount->text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(amount->holdsNumber(), c.refusal.isEmpty()) << c.typed.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompt.texts(), QStringList{c.refusal}) << c.typed.toStdString();
            // After a refusal the focus is put back on the amount box, which the test waits for
            // with eventually.
            EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == amount; }))
                << "keeps the focus";
        } else {
            EXPECT_TRUE(prompt.texts().isEmpty()) << c.typed.toStdString();
            EXPECT_EQ(QApplication::focusWidget(), other);
        }
    }
}

TEST_F(EditsTest, AmountBoxIsRightAlignedSelectsAllAndShowsTwoDecimals) {
    showActive(window);
    // 125050 fen is displayed as 1250.50.
    amount->setMoney(Money::fromFen(125050));
    EXPECT_EQ(amount->text(), QStringLiteral("1250.50"));
    EXPECT_EQ(amount->money(), Money::fromFen(125050));
    EXPECT_TRUE(amount->alignment() & Qt::AlignRight);
    other->setFocus();
    amount->setFocus();
    // Entering the box selects all of its text; the check waits because the selection may not be
    // immediate.
    EXPECT_TRUE(eventually([&] { return amount->selectedText() == QStringLiteral("1250.50"); }));
    // Disabled or read-only boxes are not checked when the focus leaves them.
    amount->setText(QStringLiteral("x"));
    amount->setReadOnly(true);
    other->setFocus();
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_F(EditsTest, DateBoxUsesTheDayFormatCanBeEmptyAndF2GivesToday) {
    EXPECT_EQ(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(date->value(), QDate(2024, 2, 29));
    date->setValue(QDate());
    EXPECT_FALSE(date->value().isValid());
    EXPECT_EQ(date->text().trimmed(), QString());
    date->setValue(QDate(2021, 3, 5));
    EXPECT_EQ(date->text(), QStringLiteral("2021-03-05"));
    QTest::keyClick(date, Qt::Key_F2);
    EXPECT_EQ(date->value(), QDate(2024, 2, 29));
}

// Enter in the line edit moves to the date box instead of pressing OK, Enter in the memo inserts a
// line break, and keypad Enter in the amount box moves on to the memo.
TEST_F(EditsTest, EnterMovesToTheNextFieldButNotOutOfAMemo) {
    EnterNavigator::install(&window);
    showActive(window);
    other->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_TRUE(window.isVisible()); // the default button was not pressed

    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));

    amount->setFocus();
    amount->setText(QStringLiteral("5"));
    QTest::keyClick(amount, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
}
