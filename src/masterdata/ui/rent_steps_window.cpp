/*
 * Lists rooms with baseinfo flag=4 and expand10 true, with their six rent steps, and edits one
 * room's steps in a RentStepsBox. The grid's current row fills the box unless the form is editing.
 * "编辑" records the room id and enters edit mode. "保存" checks that the rents are numbers, writes
 * through rent_steps::save, reloads with the current filter and reselects the saved room. No tick
 * callback is set, so ticking a step proposes nothing here.
 */
#include "rent_steps_window.h"

#include "data_grid.h"
#include "grid_reload.h"
#include "like_pattern.h"
#include "list_frame.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "rent_steps.h"
#include "rent_steps_dialog.h"
#include "search_strip.h"
#include "tdm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QList<GridColumn> stepColumns() {
    using C = ColumnFormat;
    QList<GridColumn> columns = {{"expand30", "楼栋号", C::Text, 70},
                                 {"code", "房号", C::Text, 90},
                                 {"dxze", "内部编码", C::Text, 70},
                                 {"expand5", "房屋租金", C::Money, 75}};
    // Each step k adds three columns, is_dzk, dzrqk and dzzjk, so the grid has 4 + 6×3 = 22
    // columns.
    for (int k = 1; k <= 6; ++k) {
        const QString n = rent_steps::ordinal(k);
        columns.append(
            {QStringLiteral("is_dz%1").arg(k), QStringLiteral("启用递增") + n, C::Check, 70});
        columns.append(
            {QStringLiteral("dzrq%1").arg(k), QStringLiteral("递增日期") + n, C::Date, 85});
        columns.append(
            {QStringLiteral("dzzj%1").arg(k), QStringLiteral("递增租金") + n, C::Money, 75});
    }
    return columns;
}

} // namespace

Tfrmzjdz_edit::Tfrmzjdz_edit(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    ListFrame frame(*this, QStringLiteral("Tfrmzjdz_edit"),
                    QStringLiteral("设置并查询房屋信息的房租递增情况"));
    form_ = frame.form();
    auto* searchBox = new SearchStrip(this);
    searchRoom_ = searchBox->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchInternalCode_ =
        searchBox->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchInternalCode"));
    connect(searchBox->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, [this] { search(false); });
    connect(searchBox->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, [this] { search(true); });
    searchBox->finish();
    form_->addBrowse(searchBox);
    frame.addRow(searchBox);

    grid_ = frame.addGrid();
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns(stepColumns());
    grid_->setMinimumSize(620, 360);
    connect(grid_, &DataGrid::currentRowChanged, this, &Tfrmzjdz_edit::showRow);
    form_->addBrowse(grid_);
    box_ = new RentStepsBox(QStringLiteral("递增数据修改框"), dm.clock(), prompt, this);
    box_->setObjectName(QStringLiteral("stepsBox"));
    form_->addInput(box_);
    frame.addBeside(box_);

    ButtonTable buttons;
    frame.addRow(buildActionRow(this, *form_, buttons,
                                {
                                    {"btnEdit", "编辑", [this] { edit(); }},
                                    {"btnSave", "保存", [this] { save(); }, false},
                                    {"btnCancel", "取消", [this] { cancel(); }, false},
                                }));
    form_->setCancelButton(buttons.value(QStringLiteral("btnCancel")));
    // The first load runs with the filter boxes still empty.
    search(false);
}

void Tfrmzjdz_edit::search(bool all) {
    Database& db = *dm_.db();
    // The true literal comes from the database dialect, so the text matches the connected
    // database.
    QString sql = QStringLiteral("select * from baseinfo where flag=4 and expand10=%1")
                      .arg(db.dialect().boolean(true));
    QVariantList values;
    // Both conditions are ANDed, so a room must match both the room-number pattern and the
    // internal-code pattern; the two values follow the order of the two conditions.
    if (!all) {
        sql += QStringLiteral(" and ") + like::contains(QStringLiteral("code")) +
               QStringLiteral(" and ") + like::contains(QStringLiteral("dxze"));
        values << like::pattern(searchRoom_->text().trimmed())
               << like::pattern(searchInternalCode_->text().trimmed());
    }
    sql += QStringLiteral(" order by bm_id, id");
    reloadGrid(*grid_, *model_, db, prompt_, sql, values);
    // Refreshes the box after the reload, since the current row may have moved or vanished.
    showRow();
}

void Tfrmzjdz_edit::showRow() {
    // While editing, a row change must not overwrite the steps being typed.
    if (form_->editing())
        return;
    const int row = grid_->currentSourceRow();
    // With no current row, the box is cleared to default-constructed steps.
    box_->setSteps(row < 0 ? RentSteps{} : rent_steps::fromRow(model_->row(row)));
}

void Tfrmzjdz_edit::edit() {
    const int row = grid_->currentSourceRow();
    if (row < 0) {
        prompt_.warning(rent_steps::kNothingToEdit);
        return;
    }
    // The id is kept because save writes to this room even though the reload afterwards changes
    // which row is current.
    editingId_ = model_->row(row).integer(QStringLiteral("id"));
    form_->enterEdit();
}

void Tfrmzjdz_edit::save() {
    if (!box_->rentsAreNumbers(prompt_))
        return;
    // Unlike Tfrmzj_dz::confirm, no spacing check by checkDialog runs before this save.
    const Outcome done =
        rent_steps::save(*dm_.db(), dm_.session(), dm_.clock(), editingId_, box_->steps());
    if (!done) {
        prompt_.show(done);
        return;
    }
    // Edit mode must end before search, because showRow skips refreshing while the form is
    // editing.
    form_->leaveEdit();
    const qint64 id = editingId_;
    search(false);
    select(id);
}

void Tfrmzjdz_edit::cancel() {
    // Leaving edit mode first lets showRow put the current row's stored steps back over the
    // discarded input.
    form_->leaveEdit();
    showRow();
}

void Tfrmzjdz_edit::select(qint64 id) {
    // Loads every remaining batch so the scan below can find the saved room even when it lies past
    // the rows fetched so far.
    while (model_->canFetchMore())
        model_->fetchMore();
    // The scan does not break, so the last matching row wins; if the id is gone, the selection
    // stays as search left it.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->row(row).integer(QStringLiteral("id")) == id)
            grid_->selectSourceRow(row);
    showRow();
}
