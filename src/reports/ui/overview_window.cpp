/*
 * Shows a list of tenancies on the left and the current one's details on the right. The list
 * reloads through runList, which then refreshes the details; a change of current row refreshes
 * them too. The details are a room box with fee and rent-step boxes, a client box with a photo, a
 * receipt box and two history grids. The read-only boxes are registered in three FieldSets by
 * column name, so showCurrent fills each group with one load call. A group is cleared when its
 * record is missing.
 */
#include "overview_window.h"

#include "building_codes.h"
#include "building_strip.h"
#include "data_grid.h"
#include "deposit_names.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "modal.h"
#include "number_edit.h"
#include "overview.h"
#include "photo_label.h"
#include "prompt.h"
#include "query_model.h"
#include "read_only_box.h"
#include "search_strip.h"
#include "tdm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("综合信息");

// Appends a full-width colon to a caption.
QString colon(const QString& caption) {
    return caption + QStringLiteral("：");
}

// The eight fee columns of a table with their fields.ini captions.
void addFees(std::vector<std::pair<QString, QString>>& boxes, const FieldNames& names,
             const QString& first, const QString& second) {
    boxes.emplace_back(first, colon(names.feeName(0)));
    boxes.emplace_back(second, colon(names.feeName(1)));
    for (int i = 1; i <= 6; ++i)
        boxes.emplace_back(QStringLiteral("field%1").arg(i), colon(names.feeName(i + 1)));
}

// Installs a grid layout on the box. Callers fetch that layout again by casting layout().
QGroupBox* group(const QString& title, const char* name, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    new QGridLayout(box);
    return box;
}

} // namespace

// The details are built before the first runList because showCurrent fills their boxes and grids.
TfrmClient1::TfrmClient1(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmClient1"));
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildList(), 2);
    layout->addWidget(buildDetails(), 5);
    const browsers::Query q = overview::all();
    runList(q.sql, q.values);
}

void TfrmClient1::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmClient1 window(dm, prompt, parent);
    execCentred(window, parent);
}

QWidget* TfrmClient1::buildList() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* search = new SearchStrip(panel);
    room_ = search->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    tenant_ = search->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    room_->setMinimumWidth(70);
    tenant_->setMinimumWidth(70);
    search->finish();
    layout->addWidget(search);
    auto* buttons = new QHBoxLayout;
    // Captures panel and buttons by reference, so it is used only while buildList runs.
    const auto add = [&](const char* name, const char* caption, auto run) {
        auto* b = new QPushButton(QString::fromUtf8(caption), panel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
    };
    add("btnSearch", "查询显示", [this] {
        const browsers::Query q =
            overview::search(room_->text().trimmed(), tenant_->text().trimmed());
        runList(q.sql, q.values);
    });
    add("btnAll", "全部数据", [this] {
        const browsers::Query q = overview::all();
        runList(q.sql, q.values);
    });
    add("btnExport", "导出数据", [this] { list_->requestExport(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* strip = new BuildingStrip(panel);
    strip->setObjectName(QStringLiteral("buildingStrip"));
    strip->setBuildings(buildingCodes(*dm_.db()));
    // Choosing a building replaces the list with that building's tenancies.
    connect(strip, &BuildingStrip::buildingChosen, this, [this](const QString& building) {
        const browsers::Query q = overview::ofBuilding(building);
        runList(q.sql, q.values);
    });
    layout->addWidget(strip);

    using C = ColumnFormat;
    list_ = new DataGrid(panel);
    list_->setObjectName(QStringLiteral("grid"));
    listModel_ = new QueryModel(list_);
    list_->setModel(listModel_);
    list_->setColumns({{"fw_code", "房号", C::Text, 80},
                       {"zkhname", "客户名称", C::Text, 70},
                       {"jzlx", "收费类型", C::Text, 70},
                       {"fwzj", "每月租金", C::Money, 70}});
    list_->setFooterCount(QStringLiteral("fw_code"));
    list_->setMinimumWidth(320);
    connectGridExport(dm_, prompt_, *list_, kTitle);
    // Every change of current row refreshes the details.
    connect(list_, &DataGrid::currentRowChanged, this, &TfrmClient1::showCurrent);
    layout->addWidget(list_, 1);
    return panel;
}

// The room box spans two rows of the left column. The client and receipt boxes stack in the right
// column, and the history tabs span both columns in the stretching bottom row.
QWidget* TfrmClient1::buildDetails() {
    const FieldNames& names = dm_.settings().fields;
    auto* panel = new QWidget(this);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildRoom(names), 0, 0, 2, 1);
    layout->addWidget(buildClient(), 0, 1);
    layout->addWidget(buildReceipt(names), 1, 1);
    layout->addWidget(buildHistory(names), 2, 0, 1, 2);
    layout->setRowStretch(2, 1);
    return panel;
}

// Positions continue after the boxes already in the layout, with each entry taking a label and an
// edit, so count()/2 counts entries. An entry's row is at / perRow, its label column is (at %
// perRow) * 2 and its edit sits just right of the label. For example, with perRow 3 the fifth
// entry (at = 4) has its label in row 1, column 2, and its edit in column 3.
void TfrmClient1::addBoxes(QGroupBox* box, FieldSet& fields,
                           const std::vector<std::pair<QString, QString>>& columns, int perRow) {
    auto* grid = static_cast<QGridLayout*>(box->layout());
    int at = grid->count() / 2;
    for (const auto& [column, caption] : columns) {
        // Everything but these texts is an amount, shown with two decimals.
        static const QStringList texts = {"code",  "expand1",  "expand7", "expand8",
                                          "zjyxq", "expand20", "kdrq",    "memo",
                                          "name",  "expand2",  "expand3", "expand4"};
        QLineEdit* edit = texts.contains(column) ? new QLineEdit(box) : new MoneyEdit(prompt_, box);
        edit->setObjectName(QStringLiteral("show_") + column);
        makeReadOnlyBox(edit);
        edit->setMinimumWidth(70);
        grid->addWidget(new QLabel(caption, box), at / perRow, (at % perRow) * 2);
        grid->addWidget(edit, at / perRow, (at % perRow) * 2 + 1);
        // Registered under its column name, so loading a row fills this box from that column.
        fields.addDisplay(column, edit);
        ++at;
    }
}

QGroupBox* TfrmClient1::buildRoom(const FieldNames& names) {
    auto* panel = group(QStringLiteral("房屋基础信息"), "roomBox", this);
    // The room boxes use addBoxes's default perRow.
    addBoxes(panel, roomFields_,
             {{"code", "房号："},
              {"expand1", "面积："},
              {"expand5", "租金："},
              {"yskye", "结余："},
              {"expand7", "楼栋号："},
              {"expand8", "房型："},
              {"zjyxq", "租金有效期："},
              {"expand20", "备注："}});
    // The fee box holds the two fee columns, field1 to field6 and the four meter prices z1 to z4.
    // It registers into roomFields_ too, so one room load fills both boxes.
    auto* fees = group(QStringLiteral("每月费用及水电单价"), "feeBox", panel);
    std::vector<std::pair<QString, QString>> feeBoxes;
    addFees(feeBoxes, names, QStringLiteral("expand13"), QStringLiteral("expand14"));
    for (int i = 0; i < 4; ++i)
        feeBoxes.emplace_back(QStringLiteral("z%1").arg(i + 1),
                              names.meterName(i) + QStringLiteral("单价："));
    addBoxes(fees, roomFields_, feeBoxes);
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    // rowCount is read again at each call, so the fee box takes the next free row and the step box
    // the one after it, each spanning four columns.
    grid->addWidget(fees, grid->rowCount(), 0, 1, 4);
    grid->addWidget(buildSteps(), grid->rowCount(), 0, 1, 4);
    return panel;
}

// Six rent steps, two per grid row and three widgets each. Example: step 4 sits in row 1 with its
// checkbox in column 3, date in column 4 and rent in column 5. The box is visible only when the
// login setting isDz is on.
QGroupBox* TfrmClient1::buildSteps() {
    auto* steps = group(QStringLiteral("租金递增情况"), "stepBox", this);
    auto* grid = static_cast<QGridLayout*>(steps->layout());
    for (int i = 1; i <= 6; ++i) {
        auto* on = new QCheckBox(QStringLiteral("第%1次").arg(i), steps);
        on->setObjectName(QStringLiteral("show_is_dz%1").arg(i));
        on->setEnabled(false);
        roomFields_.addDisplay(QStringLiteral("is_dz%1").arg(i), on);
        auto* day = new QLineEdit(steps);
        auto* rent = new QLineEdit(steps);
        // Each step's date and rent box is registered as dzrqN and dzzjN. Both are plain text
        // boxes, not amount boxes.
        for (auto [edit, column] : {std::pair{day, "dzrq"}, std::pair{rent, "dzzj"}}) {
            edit->setObjectName(QStringLiteral("show_%1%2").arg(QLatin1String(column)).arg(i));
            makeReadOnlyBox(edit);
            roomFields_.addDisplay(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(i), edit);
        }
        const int row = (i - 1) / 2, left = ((i - 1) % 2) * 3;
        grid->addWidget(on, row, left);
        grid->addWidget(day, row, left + 1);
        grid->addWidget(rent, row, left + 2);
    }
    steps->setVisible(dm_.settings().login.isDz);
    return steps;
}

QGroupBox* TfrmClient1::buildClient() {
    auto* panel = group(QStringLiteral("客户资料"), "clientBox", this);
    // One entry per row, so labels take column 0 and edits column 1.
    addBoxes(panel, clientFields_,
             {{"name", "客户名称："},
              {"expand2", "身份证号："},
              {"expand3", "联系人："},
              {"expand4", "联系电话："}},
             1);
    photo_ = new PhotoLabel(panel);
    photo_->setObjectName(QStringLiteral("photo"));
    photo_->setFixedSize(96, 120);
    // The photo sits in column 2, spanning the four client rows.
    static_cast<QGridLayout*>(panel->layout())->addWidget(photo_, 0, 2, 4, 1);
    return panel;
}

// Eighteen boxes, three per row: eight fees, the four deposits yj1 to yj4 and six receipt fields.
QGroupBox* TfrmClient1::buildReceipt(const FieldNames& names) {
    auto* panel = group(QStringLiteral("入住缴费信息"), "receiptBox", this);
    std::vector<std::pair<QString, QString>> boxes;
    addFees(boxes, names, QStringLiteral("rzds"), QStringLiteral("rzqt"));
    for (int i = 0; i < 4; ++i)
        boxes.emplace_back(QStringLiteral("yj%1").arg(i + 1), colon(depositName(names, i)));
    for (const auto& [column, caption] :
         {std::pair{"yjfy", "入住租金："}, std::pair{"ysje", "应收金额："},
          std::pair{"hj", "实收金额："}, std::pair{"yskye", "本次结余："},
          std::pair{"kdrq", "收费日期："}, std::pair{"memo", "详细说明："}})
        boxes.emplace_back(QLatin1String(column), QString::fromUtf8(caption));
    addBoxes(panel, receiptFields_, boxes, 3);
    return panel;
}

QWidget* TfrmClient1::buildHistory(const FieldNames& names) {
    using C = ColumnFormat;
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("historyTabs"));
    bills_ = new DataGrid(tabs);
    bills_->setObjectName(QStringLiteral("billGrid"));
    billsModel_ = new QueryModel(bills_);
    bills_->setModel(billsModel_);
    // Four fixed columns, one fee column per meter named from the settings, then seven more. Only
    // fwzj, ysje and ssje are summed in the footer.
    QList<GridColumn> billColumns = {{"thismonth", "抄表月份", C::Text, 60},
                                     {"cb_update", "开始日期", C::Date, 85},
                                     {"zjyxq", "结束日期", C::Date, 85},
                                     {"fwzj", "房租", C::Money, 70}};
    const char* meterFees[] = {"rsfy", "lsfy", "ydfy", "mqfy"};
    for (int i = 0; i < 4; ++i)
        billColumns.append({QLatin1String(meterFees[i]),
                            names.meterName(i) + QStringLiteral("费用"), C::Money, 65});
    billColumns += QList<GridColumn>{
        {"ft_sf", "分摊水费", C::Money, 65},    {"ft_df", "分摊电费", C::Money, 65},
        {"znj", "滞纳金", C::Money, 60},        {"ysje", "应收金额", C::Money, 75},
        {"ssje", "财务实收金额", C::Money, 85}, {"yskye", "本次结余", C::Money, 70},
        {"cldate", "财务收费日期", C::Date, 85}};
    bills_->setColumns(billColumns);
    bills_->setFooterCount(QStringLiteral("thismonth"));
    for (const char* sum : {"fwzj", "ysje", "ssje"})
        bills_->setFooterSum(QLatin1String(sum));
    tabs->addTab(bills_, QStringLiteral("历史收租情况"));

    deposits_ = new DataGrid(tabs);
    deposits_->setObjectName(QStringLiteral("depositGrid"));
    depositsModel_ = new QueryModel(deposits_);
    deposits_->setModel(depositsModel_);
    // The deposit history reads yj to yj3, captioned with deposit names 0 to 3, while the receipt
    // box uses yj1 to yj4. Every deposit column is summed.
    const char* const depositFields[4] = {"yj", "yj1", "yj2", "yj3"};
    QList<GridColumn> depositColumns = {{"expand9", "收费日期", C::Date, 85}};
    for (int i = 0; i < 4; ++i)
        depositColumns.append(
            {QLatin1String(depositFields[i]), depositName(names, i), C::Money, 75});
    deposits_->setColumns(depositColumns);
    for (const char* sum : depositFields)
        deposits_->setFooterSum(QLatin1String(sum));
    tabs->addTab(deposits_, QStringLiteral("中途补交费用押金进出情况"));
    tabs->setMinimumHeight(200);
    return tabs;
}

// The details are refreshed explicitly after every list reload, not only through the row-change
// connection.
void TfrmClient1::runList(const QString& sql, const QVariantList& values) {
    reloadGrid(*list_, *listModel_, *dm_.db(), prompt_, sql, values);
    showCurrent();
}

void TfrmClient1::showCurrent() {
    // With no current row, an empty Row stands in for the tenancy. The receipt boxes are cleared,
    // and the room and client lookups get whatever ids the empty row yields.
    const int row = list_->currentSourceRow();
    const Row tenancy = row >= 0 ? listModel_->row(row) : Row();
    const qint64 roomId = tenancy.integer(QStringLiteral("fw_id"));
    const QString tenant = tenancy.text(QStringLiteral("zkhname"));
    Database& db = *dm_.db();
    if (row >= 0)
        receiptFields_.load(tenancy);
    else
        receiptFields_.clear();
    // Each group is cleared when its lookup finds nothing, so boxes never keep an earlier
    // tenancy's values.
    if (const auto room = overview::room(db, roomId))
        roomFields_.load(*room);
    else
        roomFields_.clear();
    const auto client = overview::client(db, tenancy.integer(QStringLiteral("kh_id")));
    if (client)
        clientFields_.load(*client);
    else
        clientFields_.clear();
    // Only a set path loads a picture; without one the box stays empty.
    photo_->clear();
    if (client && !client->text(QStringLiteral("tp")).isEmpty())
        photo_->showFile(client->text(QStringLiteral("tp")));
    // Bills are selected by room id and tenant name. Deposit moves are selected by room code and
    // tenant name.
    const browsers::Query bills = overview::bills(roomId, tenant);
    reloadGrid(*bills_, *billsModel_, db, prompt_, bills.sql, bills.values);
    const browsers::Query moves =
        overview::depositMoves(tenancy.text(QStringLiteral("fw_code")), tenant);
    reloadGrid(*deposits_, *depositsModel_, db, prompt_, moves.sql, moves.values);
}
