/*
 * Lets the operator set the number that orders the rooms (flag=4 rows of baseinfo) when they are
 * listed. load builds the query for one building or all of them, sorted by room code or by the
 * order number, and reloads the grid. rowChanged copies the current row's id and number into
 * shownId_ and shownOrder_, which tell it whether the edit box still holds the shown value.
 * writeOrder saves the box through room_tools::saveOrder, and clearAll wipes every number after a
 * permission check and a question. Each save or clear reloads with the last building and sort kept
 * in building_ and byCode_.
 */
#include "building_codes.h"
#include "building_strip.h"
#include "data_grid.h"
#include "grid_reload.h"
#include "number_edit.h"
#include "prompt.h"
#include "query_model.h"
#include "room_records.h"
#include "room_tool_windows.h"
#include "room_tools.h"
#include "tdm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFwsx::TfrmFwsx(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmFwsx"));
    setWindowTitle(QStringLiteral("房屋信息显示的顺序调整窗体"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* strip = new BuildingStrip(this);
    strip->setObjectName(QStringLiteral("buildingStrip"));
    strip->setBuildings(buildingCodes(*dm.db()));
    // A building link sorts by room code, so that building's rooms are listed in code order while
    // their numbers are typed.
    connect(strip, &BuildingStrip::buildingChosen, this,
            [this](const QString& building) { load(building, true); });
    layout->addWidget(strip);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{"expand7", "楼栋号", ColumnFormat::Text, 80},
                       {"code", "房号", ColumnFormat::Text, 100},
                       {"dxze", "内部编码", ColumnFormat::Text, 80},
                       {"bm_id", "顺序序号", ColumnFormat::Text, 80, GridStyle::MoneyGreen}});
    grid_->setMinimumSize(420, 360);
    connect(grid_, &DataGrid::currentRowChanged, this, &TfrmFwsx::rowChanged);
    layout->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("顺序序号："), this));
    order_ = new NumberEdit(prompt, this);
    order_->setObjectName(QStringLiteral("order"));
    bottom->addWidget(order_);
    auto* save = new QPushButton(QStringLiteral("保存新序号"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    // Off so that Enter in the number box does not press the button.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] {
        // Only a successful save reloads, so the list is re-sorted by the new number; a failed one
        // leaves the typed text in place.
        if (writeOrder(true))
            load(building_, byCode_);
    });
    bottom->addWidget(save);
    auto* clear = new QPushButton(QStringLiteral("清除全部顺序序号"), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &TfrmFwsx::clearAll);
    bottom->addWidget(clear);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    // At first every building is shown, sorted by order number with id as the tie-break.
    load({}, false);
}

void TfrmFwsx::load(const QString& building, bool byCode) {
    // Kept so that saving and clearing can reload the same view.
    building_ = building;
    byCode_ = byCode;
    QString sql = QStringLiteral("select id,expand30,code,expand7,dxze,bm_id,flag from baseinfo "
                                 "where flag=4");
    QVariantList values;
    // An empty building means no building filter. For example, load("A", true) gives "... where
    // flag=4 and expand7=? order by code, id" with "A" bound.
    if (!building.isEmpty()) {
        sql += QStringLiteral(" and expand7=?");
        values << building;
    }
    sql += byCode ? QStringLiteral(" order by code, id") : QStringLiteral(" order by bm_id, id");
    // Cleared before the reload so that any row change it causes is not taken as leaving an edited
    // room, and no old number is written.
    shownId_ = 0;
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, sql, values);
    rowChanged();
}

// A changed number is written when the cursor leaves its room.
void TfrmFwsx::rowChanged() {
    // Comparison is with the trimmed text, so spaces alone do not count as a change. If the write
    // fails, the warning is shown but the new row is still loaded.
    if (shownId_ != 0 && order_->text().trimmed() != shownOrder_)
        writeOrder(false);
    const int row = grid_->currentSourceRow();
    // No current row, such as an empty list: nothing is shown and nothing will be written.
    if (row < 0) {
        shownId_ = 0;
        order_->clear();
        return;
    }
    const Row record = model_->row(row);
    shownId_ = record.integer(QStringLiteral("id"));
    shownOrder_ = record.text(QStringLiteral("bm_id"));
    order_->setText(shownOrder_);
}

bool TfrmFwsx::writeOrder(bool tell) {
    // No room is shown, so there is nothing to save and the caller does not reload.
    if (shownId_ == 0)
        return false;
    if (!order_->holdsNumber()) {
        prompt_.warning(QStringLiteral("输入不正确,请输入数值型!"));
        return false;
    }
    const Outcome done = room_tools::saveOrder(*dm_.db(), dm_.session(), shownId_,
                                               static_cast<int>(order_->value()));
    // The silent save on a row change reports only a failure; the save button always reports.
    if (!done || tell)
        prompt_.show(done);
    // Recording the saved text stops rowChanged from writing the same number again.
    if (done)
        shownOrder_ = order_->text().trimmed();
    return done.ok;
}

void TfrmFwsx::clearAll() {
    if (!dm_.session().mayOperateData()) {
        prompt_.warning(QStringLiteral("你没数据操作权力，不能操作数据！"));
        return;
    }
    // The question comes after the permission check, so a user without rights is never asked.
    if (!prompt_.ask(room_tools::kClearOrderQuestion))
        return;
    const Outcome done = room_tools::clearOrder(*dm_.db(), dm_.session());
    prompt_.show(done);
    // Stops the edit box from being written back as the view reloads.
    shownId_ = 0;
    load(building_, byCode_);
}
