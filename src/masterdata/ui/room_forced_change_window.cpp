/*
 * Lists rooms with flag=4 and expand10 true, joined to each room's newest valid client record. It
 * lets the operator overwrite one room's balance, paid-until date, billing cycle and checkout date
 * through room_tools::forceChange. While not editing, a grid row change fills the edit box. "编辑"
 * remembers the room id; "保存" checks that the balance is a number, writes, reloads with the
 * current filter and reselects the room. The room-number filter starts with the code the window
 * was opened for.
 */
#include "data_grid.h"
#include "date_edit.h"
#include "grid_reload.h"
#include "like_pattern.h"
#include "list_frame.h"
#include "number_edit.h"
#include "payment_cycle.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "room_records.h"
#include "room_tool_windows.h"
#include "room_tools.h"
#include "search_strip.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {} // namespace

TfrmYskbg::TfrmYskbg(TDM& dm, Prompt& prompt, const QString& roomCode, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    ListFrame frame(*this, QStringLiteral("TfrmYskbg"), room_tools::kForcedChangeTitle);
    form_ = frame.form();
    auto* searchBox = new SearchStrip(this);
    // roomCode prefills the room-number filter, so the first search already narrows the list to
    // matching rooms.
    searchRoom_ =
        searchBox->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"), roomCode);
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
    using C = ColumnFormat;
    grid_->setColumns({{"expand30", "楼栋号", C::Text, 70},
                       {"code", "房号", C::Text, 90},
                       {"dxze", "内部编码", C::Text, 70},
                       {"zkhname", "客户名称", C::Text, 80},
                       {"startdate", "合同开始日期", C::Date, 95},
                       {"jzlx", "收费类型", C::Text, 75},
                       {"yskye", "结余", C::Money, 75, GridStyle::LightYellow},
                       {"zjyxq", "租金有效期", C::Date, 90, GridStyle::MoneyGreen},
                       {"expand9", "退房日期", C::Date, 90}});
    grid_->setMinimumSize(760, 360);
    connect(grid_, &DataGrid::currentRowChanged, this, &TfrmYskbg::showRow);
    form_->addBrowse(grid_);

    auto* box = new QGroupBox(QStringLiteral("房屋信息编辑框"), this);
    auto* fields = new QFormLayout(box);
    code_ = new QLineEdit(this);
    // The room number is only shown here; forceChange receives the remembered id, not this text.
    code_->setReadOnly(true);
    code_->setFocusPolicy(Qt::NoFocus);
    fields->addRow(QStringLiteral("房号："), code_);
    balance_ = new MoneyEdit(prompt, this);
    balance_->setObjectName(QStringLiteral("balance"));
    fields->addRow(QStringLiteral("结余："), balance_);
    paidUntil_ = new DateEdit(dm.clock(), this);
    paidUntil_->setObjectName(QStringLiteral("paidUntil"));
    fields->addRow(QStringLiteral("租金有效期："), paidUntil_);
    cycle_ = new QComboBox(this);
    cycle_->setObjectName(QStringLiteral("cycle"));
    cycle_->addItems(billing::cycleTexts());
    fields->addRow(QStringLiteral("收费类型："), cycle_);
    checkout_ = new DateEdit(dm.clock(), this);
    checkout_->setObjectName(QStringLiteral("checkout"));
    fields->addRow(QStringLiteral("退房日期："), checkout_);
    form_->addInput(box);
    frame.addBeside(box);

    ButtonTable buttons;
    frame.addRow(buildActionRow(this, *form_, buttons,
                                {
                                    {"btnEdit", "编辑", [this] { edit(); }},
                                    {"btnSave", "保存", [this] { save(); }, false},
                                    {"btnCancel", "取消", [this] { cancel(); }, false},
                                }));
    form_->setCancelButton(buttons.value(QStringLiteral("btnCancel")));
    this->search(false);
}

void TfrmYskbg::search(bool all) {
    Database& db = *dm_.db();
    const QString yes = db.dialect().boolean(true);
    // The subquery takes the highest client_into id with istrue set for the room, so each room
    // joins at most one client row. Through the left join, rooms without one still appear with
    // empty client columns. Both %1 get the dialect's true.
    QString sql = QStringLiteral("select b.*, c.zkhname, c.startdate, c.jzlx from baseinfo b "
                                 "left join client_into c on c.id=(select max(t.id) from "
                                 "client_into t where t.fw_id=b.id and t.istrue=%1) "
                                 "where b.flag=4 and b.expand10=%1")
                      .arg(yes);
    QVariantList values;
    if (!all) {
        sql += QStringLiteral(" and ") + like::contains(QStringLiteral("b.code")) +
               QStringLiteral(" and ") + like::contains(QStringLiteral("b.dxze"));
        // The two values follow the order of the b.code and b.dxze conditions, and both conditions
        // must match.
        values << like::pattern(searchRoom_->text().trimmed())
               << like::pattern(searchInternalCode_->text().trimmed());
    }
    sql += QStringLiteral(" order by b.bm_id, b.id");
    reloadGrid(*grid_, *model_, db, prompt_, sql, values);
    showRow();
}

void TfrmYskbg::showRow() {
    // While editing, a row change must not overwrite the values being typed.
    if (form_->editing())
        return;
    const int row = grid_->currentSourceRow();
    // With no current row, every field reads from an empty Row instead of the model.
    const Row room = row < 0 ? Row() : model_->row(row);
    code_->setText(room.text(QStringLiteral("code")));
    balance_->setMoney(room.money(QStringLiteral("yskye")));
    paidUntil_->setValue(room.date(QStringLiteral("zjyxq")));
    // setCurrentText changes the combo only when jzlx matches one of the cycle texts; otherwise
    // the previous choice stays shown.
    cycle_->setCurrentText(room.text(QStringLiteral("jzlx")));
    checkout_->setValue(room.date(QStringLiteral("expand9")));
}

void TfrmYskbg::edit() {
    const int row = grid_->currentSourceRow();
    if (row < 0) {
        prompt_.warning(QStringLiteral("没有需要编辑的房屋信息！"));
        return;
    }
    // The id is kept because save writes to this room even after the reload changes which row is
    // current.
    editingId_ = model_->row(row).integer(QStringLiteral("id"));
    form_->enterEdit();
}

void TfrmYskbg::save() {
    // Only the balance is checked for a number before the write.
    if (!balance_->holdsNumber()) {
        prompt_.warning(QStringLiteral("输入不正确,请输入数值型!"));
        return;
    }
    ForcedChange change;
    change.roomId = editingId_;
    change.balance = balance_->money();
    change.paidUntil = paidUntil_->value();
    change.cycle = cycle_->currentText();
    change.lastCheckout = checkout_->value();
    // On failure the form stays in edit mode, so the operator can correct the values and save
    // again.
    if (const Outcome done = room_tools::forceChange(*dm_.db(), dm_.session(), dm_.clock(), change);
        !done) {
        prompt_.show(done);
        return;
    }
    // Edit mode must end before search, because showRow skips refreshing while editing.
    form_->leaveEdit();
    const qint64 id = editingId_;
    search(false);
    // Loads every remaining batch so the scan can find the saved room past the rows fetched so
    // far; the last matching row wins.
    while (model_->canFetchMore())
        model_->fetchMore();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->row(row).integer(QStringLiteral("id")) == id)
            grid_->selectSourceRow(row);
    showRow();
}

void TfrmYskbg::cancel() {
    // Leaving edit mode first lets showRow put the current row's stored values back over the
    // discarded edits.
    form_->leaveEdit();
    showRow();
}
