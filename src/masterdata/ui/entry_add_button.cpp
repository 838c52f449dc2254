/*
 * Builds the "新增" button. On each click it checks the session for the right that belongs to the
 * function code, warns and stops without it, and otherwise opens the base-data editor and passes
 * any nonzero id to the callback.
 */
#include "entry_add_button.h"

#include "baseinfo_window.h"
#include "function_codes.h"
#include "prompt.h"
#include "tdm.h"

#include <QPushButton>

namespace {

struct EntryRight {
    QString column;
    QString name;
};

// The right of the place the list is kept otherwise: buildings on the home
// page, the other lists in the console.
EntryRight rightFor(int code) {
    // Every code other than functions::Buildings falls back to the console right isby2.
    if (code == functions::Buildings)
        return {QStringLiteral("isby25"), QStringLiteral("房屋楼栋")};
    return {QStringLiteral("isby2"), QStringLiteral("基础设置")};
}

} // namespace

QPushButton* makeEntryAddButton(TDM& dm, Prompt& prompt, QWidget* parent, int code,
                                std::function<void(qint64 id)> added) {
    auto* button = new QPushButton(QStringLiteral("新增"), parent);
    button->setAutoDefault(false);
    // The width fits the caption plus 20 pixels of padding, so a caption 40 pixels wide gives a
    // 60-pixel button.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    // dm and prompt are captured by reference, so both must outlive the button; parent is the
    // receiver, so the connection ends when parent is destroyed.
    QObject::connect(button, &QPushButton::clicked, parent, [&dm, &prompt, parent, code, added] {
        const EntryRight right = rightFor(code);
        if (!dm.session().has(right.column)) {
            prompt.warning(QStringLiteral("你没有") + right.name +
                           QStringLiteral("权力，不能进行操作！"));
            return;
        }
        // A zero id means nothing was saved, and in that case added is not called.
        if (const qint64 id = openBaseinfoWindowFor(dm, prompt, parent, code))
            added(id);
    });
    return button;
}
