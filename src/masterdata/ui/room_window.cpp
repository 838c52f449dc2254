/*
 * Shows and edits the room records in a list-and-form window, with check-in, check-out, printing,
 * a context menu of tenant and billing tools, and batch, order and renumber dialogs. The
 * constructor must call build, applySwitches, reloadChoices, runQuery and then layout_->apply in
 * that order: the switches and choices work on widgets that build creates, and layout_ exists only
 * after setupGrid. Each editor is registered in fields_ under the column it stands for, so a
 * record's columns map straight onto the widgets. Settings decide which parts show: stepped rent
 * buttons, meter multipliers, the equipment box and the names of fees, meters and deposits.
 */
#include "room_window.h"

#include "action_row.h"
#include "building_codes.h"
#include "building_strip.h"
#include "clock.h"
#include "data_grid.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "entry_add_button.h"
#include "function_codes.h"
#include "grid_export.h"
#include "grid_layout_keeper.h"
#include "list_completer.h"
#include "list_frame.h"
#include "lookups.h"
#include "modal.h"
#include "number_edit.h"
#include "prompt.h"
#include "record_form.h"
#include "search_strip.h"
#include "tdm.h"

#include "query_model.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kFormName = QStringLiteral("TfrmFw");
// The eight fee columns. Index i goes with names.feeName(i) in both the fee box and the grid, so
// these two must stay in the same order.
const char* const kFeeColumns[8] = {"expand13", "expand14", "field1", "field2",
                                    "field3",   "field4",   "field5", "field6"};

// i counts from 1; an equipment slot with no name set is shown as "设备" and its number, such as
// "设备3" for i = 3.
QString equipmentName(const FieldNames& names, int i) {
    const QString& name = names.equipment[i - 1];
    return name.isEmpty() ? QStringLiteral("设备%1").arg(i) : name;
}

} // namespace

TfrmFw::TfrmFw(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent, Openers openers)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), openers_(std::move(openers)),
      records_(*dm.db(), dm.clock()) {
    ListFrame frame(*this, kFormName, RoomRecords::kCaption);
    build(frame);
    applySwitches();
    reloadChoices();
    runQuery(searchFilter());
    layout_->apply();
}

TfrmFw::~TfrmFw() = default;

void TfrmFw::build(ListFrame& frame) {
    form_ = frame.form();
    frame.addRow(buildSearch());
    // Choosing the empty building shows all rooms; any other building filters on it.
    strip_ = frame.addBuildingStrip([this](const QString& building) {
        runQuery(RoomFilter::of(
            building.isEmpty() ? RoomFilter::Mode::All : RoomFilter::Mode::Building, building));
    });

    grid_ = frame.addGrid();
    frame.addBeside(buildEquipment());
    frame.addBeside(buildInputBox());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    // Needs buttons_ to be full, which buildInputBox and buildButtons do.
    frame.finish(buttons_);
    // Escape asks mayDiscardTyping before typed input is lost.
    form_->setEscapeCheck([this] { return mayDiscardTyping(); });
    // Floats over the list while a room's bill is being settled.
    settlingPanel_ = new QLabel(QStringLiteral("费用结算中，请等待......"), this);
    settlingPanel_->setObjectName(QStringLiteral("settlingPanel"));
    settlingPanel_->setAlignment(Qt::AlignCenter);
    settlingPanel_->setFrameShape(QFrame::Panel);
    settlingPanel_->setFrameShadow(QFrame::Raised);
    settlingPanel_->setAutoFillBackground(true);
    settlingPanel_->setMargin(16);
    // Starts hidden; it is shown only while a settlement runs.
    settlingPanel_->hide();
}

QWidget* TfrmFw::buildSearch() {
    auto* box = new SearchStrip(this);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchInternalCode_ =
        box->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchInternalCode"));
    searchClient_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    // The completer is kept so reloadChoices can refresh its room codes.
    roomCompleter_ = ListCompleter::containing(searchRoom_, lookups::roomCodes(*dm_.db()));
    ListCompleter::byInitials(searchClient_, lookups::validClientNames(*dm_.db()));
    auto add = [this, box](const char* name, const char* caption, auto slot) {
        connect(box->addButton(QString::fromUtf8(caption), QLatin1String(name)),
                &QPushButton::clicked, this, slot);
    };
    add("btnSearch", "查询显示", [this] { runQuery(searchFilter()); });
    add("btnVacant", "闲置房", [this] { runQuery(RoomFilter::of(RoomFilter::Mode::Vacant)); });
    add("btnAll", "全部数据", [this] { runQuery(RoomFilter::of(RoomFilter::Mode::All)); });
    box->finish();
    form_->addBrowse(box);
    return box;
}

QLineEdit* TfrmFw::lineField(const QString& column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("field_") + column);
    // Registering under the bare column name is what links the editor to that column of the
    // record.
    fields_.add(column, e);
    return e;
}

QWidget* TfrmFw::numberField(const QString& column, bool money) {
    // MoneyEdit is used as a NumberEdit, so callers may cast either kind back to NumberEdit.
    NumberEdit* e = money ? new MoneyEdit(prompt_, this) : new NumberEdit(prompt_, this);
    e->setObjectName(QStringLiteral("field_") + column);
    e->setMinimumWidth(70);
    fields_.add(column, e);
    return e;
}

QWidget* TfrmFw::buildEquipment() {
    const FieldNames& names = dm_.settings().fields;
    equipment_ = new QGroupBox(QStringLiteral("设备信息"), this);
    equipment_->setObjectName(QStringLiteral("equipmentBox"));
    auto* grid = new QGridLayout(equipment_);
    grid->setVerticalSpacing(2);
    // Twenty equipment slots, each a tick (column from RoomRecords::equipmentColumn) and a count
    // in sbsl1 to sbsl20.
    for (int i = 1; i <= 20; ++i) {
        const QString column = RoomRecords::equipmentColumn(i);
        auto* tick = new QCheckBox(equipmentName(names, i), this);
        tick->setObjectName(QStringLiteral("field_") + column);
        fields_.add(column, tick);
        equipmentBoxes_ << tick;
        auto* count =
            qobject_cast<NumberEdit*>(numberField(QStringLiteral("sbsl%1").arg(i), false));
        count->setMaximumWidth(44);
        // clicked fires only on user clicks, so loading a record does not reset the counts. A tick
        // sets its count to 1 and clearing it sets 0.
        connect(tick, &QCheckBox::clicked, this, [count](bool on) { count->setValue(on ? 1 : 0); });
        // Two columns of ten keep the form within a 768-pixel screen.
        const int row = (i - 1) % 10;
        // Each half takes three grid columns: tick, count and unit label. For example, i = 13
        // gives row 2 and left 3, so the parts sit in columns 3, 4 and 5.
        const int left = (i - 1) / 10 * 3;
        grid->addWidget(tick, row, left);
        grid->addWidget(count, row, left + 1);
        grid->addWidget(new QLabel(QStringLiteral("(个)"), this), row, left + 2);
    }
    form_->addInput(equipment_);
    return equipment_;
}

// Two label-and-box pairs a row keep the form within a 768-pixel screen.
QWidget* TfrmFw::buildInputBox() {
    const FieldNames& names = dm_.settings().fields;
    auto* box = new QGroupBox(QStringLiteral("房屋信息输入框"), this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* outer = new QVBoxLayout(box);
    auto* grid = new QGridLayout;
    int cell = 0;
    // cell counts the placed pairs: the label goes to row cell/2 and column (cell%2)*2, with the
    // editor just right of it. For example, cell 3 goes in row 1, columns 2 and 3.
    auto place = [this, grid, &cell](const QString& label, QWidget* editor) {
        auto* caption = new QLabel(label, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, cell / 2, (cell % 2) * 2);
        grid->addWidget(editor, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    };
    building_ = new QComboBox(this);
    building_->setObjectName(QStringLiteral("field_expand7"));
    fields_.add(QStringLiteral("expand7"), building_);
    // activated fires only when the user picks a building, not when the record is loaded.
    connect(building_, &QComboBox::activated, this, &TfrmFw::buildingLeft);
    place(QStringLiteral("楼栋号："),
          withAddButton(building_, QStringLiteral("btnAddBuilding"), functions::Buildings));
    place(QStringLiteral("房号："), lineField(QStringLiteral("code")));
    place(QStringLiteral("内部编码："), lineField(QStringLiteral("dxze")));
    place(QStringLiteral("面积："), numberField(QStringLiteral("expand1"), false));
    roomType_ = new QComboBox(this);
    roomType_->setObjectName(QStringLiteral("field_expand8"));
    fields_.add(QStringLiteral("expand8"), roomType_);
    place(QStringLiteral("房屋类型："),
          withAddButton(roomType_, QStringLiteral("btnAddRoomType"), functions::RoomTypes));
    auto* rent = new QWidget(this);
    auto* rentRow = new QHBoxLayout(rent);
    rentRow->setContentsMargins(0, 0, 0, 0);
    rentRow->addWidget(numberField(QStringLiteral("expand5"), true), 1);
    perMonth_ = new QLabel(QStringLiteral("（元/月）"), this);
    perMonth_->setObjectName(QStringLiteral("lblPerMonth"));
    rentRow->addWidget(perMonth_);
    QPushButton* steps =
        makeFormButton(this, buttons_, QStringLiteral("btnSteps"), QStringLiteral("递增"));
    connect(steps, &QPushButton::clicked, this, &TfrmFw::editSteps);
    rentRow->addWidget(steps);
    place(QStringLiteral("每月租金："), rent);
    for (int i = 0; i < 4; ++i)
        place(depositName(names, i) + QStringLiteral("："),
              numberField(QStringLiteral("yj%1").arg(i + 1), true));
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("field_expand20"));
    memo->setTabChangesFocus(true);
    // Two text lines plus 12 pixels of frame and margin.
    memo->setFixedHeight(fontMetrics().lineSpacing() * 2 + 12);
    fields_.add(QStringLiteral("expand20"), memo);
    // Rounded up so the memo never shares a half-filled row. Ten pairs placed above give row 5,
    // spanning columns 1 to 3.
    const int memoRow = (cell + 1) / 2;
    auto* memoLabel = new QLabel(QStringLiteral("详细说明："), this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, memoRow, 0);
    grid->addWidget(memo, memoRow, 1, 1, 3);
    outer->addLayout(grid);
    outer->addWidget(buildFees());
    outer->addStretch(1);
    form_->addInput(box);
    return box;
}

// A choice box with the button that adds an entry to its list in the base
// data and comes back with it chosen.
QWidget* TfrmFw::withAddButton(QComboBox* box, const QString& name, int code) {
    auto* cell = new QWidget(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    // The callback is told apart by the box it was made for. Any box other than building_ is
    // treated as the room type box.
    QPushButton* add = makeEntryAddButton(dm_, prompt_, this, code, [this, box](qint64 id) {
        if (box == building_)
            chooseAddedBuilding(id);
        else
            chooseAddedType(id);
    });
    add->setObjectName(name);
    row->addWidget(add);
    return cell;
}

QWidget* TfrmFw::buildFees() {
    const FieldNames& names = dm_.settings().fields;
    auto* fees = new QGroupBox(QStringLiteral("房屋费用"), this);
    fees->setObjectName(QStringLiteral("feeBox"));
    auto* grid = new QGridLayout(fees);
    // Eight fees, two to a row, fill rows 0 to 3, so the unit prices start at row 4.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(names.feeName(i) + QStringLiteral("："), this), i / 2,
                        (i % 2) * 2);
        grid->addWidget(numberField(QLatin1String(kFeeColumns[i]), true), i / 2, (i % 2) * 2 + 1);
    }
    // With multipliers each price has its own row; without, two prices share one.
    const bool multipliers = dm_.settings().login.isSdbl;
    for (int i = 0; i < 4; ++i) {
        // With multipliers, price i takes row 4+i, and its multiplier goes in columns 2 and 3.
        // Without, i = 3 goes to row 5 at column 2.
        const int row = 4 + (multipliers ? i : i / 2);
        const int left = multipliers ? 0 : (i % 2) * 2;
        grid->addWidget(new QLabel(names.meterName(i) + QStringLiteral("单价："), this), row, left);
        grid->addWidget(numberField(QStringLiteral("z%1").arg(i + 1), false), row, left + 1);
        auto* label = new QLabel(QStringLiteral("倍率："), this);
        QWidget* multiplier = numberField(QStringLiteral("bl%1").arg(i + 1), false);
        // Unplaced multiplier widgets are still registered as fields. applySwitches hides them
        // through multipliers_ when the switch is off.
        if (multipliers) {
            grid->addWidget(label, row, 2);
            grid->addWidget(multiplier, row, 3);
        }
        multipliers_ << label << multiplier;
    }
    return fees;
}

QWidget* TfrmFw::buildButtons() {
    // The print index does not follow button order: 0 is the contract, 2 the deposit slip and 1
    // the receipt.
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnCheckIn", "入住", [this] { checkIn(); }},
                              {"btnCheckOut", "退房", [this] { checkOut(); }},
                              {"btnContract", "打印合同", [this] { print(0); }},
                              {"btnDepositSlip", "押金单", [this] { print(2); }},
                              {"btnReceipt", "入住收据", [this] { print(1); }},
                              {"btnStepList", "递增设置", [this] { openStepList(); }},
                              {"btnAdd", "新增房间", [this] { add(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                          });
}

void TfrmFw::setupGrid() {
    using C = ColumnFormat;
    const FieldNames& names = dm_.settings().fields;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // Column layouts are kept per form, grid and operator name, so each operator keeps their own.
    layout_ = std::make_unique<GridLayoutKeeper>(
        *this, *grid_, dm_.layoutDb(),
        LayoutKey{kFormName, QStringLiteral("grid"), dm_.session().operatorName});
    QList<GridColumn> columns = {
        {"expand7", "楼栋号", C::Text, 70},   {"code", "房号", C::Text, 90},
        {"dxze", "编码", C::Text, 60},        {"zkhname", "客户", C::Text, 70},
        {"zjyxq", "有效期", C::Date, 85},     {"yskye", "结余", C::Money, 70},
        {"tp", "特殊标志", C::Text, 80},      {"expand9", "退房日期", C::Date, 85},
        {"expand10", "已入住", C::Check, 50}, {"expand1", "面积", C::Text, 50},
        {"myzj", "每月租金", C::Money, 70},   {"fwlx", "房屋类型", C::Text, 70},
        {"jzlx", "收费类型", C::Text, 70}};
    // The 13 fixed columns are followed by 8 fees, 4 unit prices, 4 deposits and the memo, 30
    // columns in all.
    for (int i = 0; i < 8; ++i)
        columns.append({QLatin1String(kFeeColumns[i]), names.feeName(i), C::Money, 60});
    for (int i = 0; i < 4; ++i)
        columns.append({QStringLiteral("z%1").arg(i + 1),
                        names.meterName(i) + QStringLiteral("单价"), C::Auto, 60});
    for (int i = 0; i < 4; ++i)
        columns.append({QStringLiteral("yj%1").arg(i + 1), depositName(names, i), C::Money, 70});
    columns.append({"expand20", "详细说明", C::Text, 120});
    grid_->setColumns(columns);
    grid_->setFooterCount(QStringLiteral("expand7"));
    grid_->setFooterSum(QStringLiteral("yskye"));
    grid_->setMinimumSize(480, 300);
    // The day is read once here, so the overdue colour keeps using that date while the window
    // stays open.
    const QDate today = dm_.clock().today();
    // Rows with no paid-up-to date are white and rooms not checked in keep the default. A
    // checked-in room is rose once its date is before today and green otherwise.
    grid_->setRowStyle([this, today](int row) {
        const Row room = model_->row(row);
        if (room.text(QStringLiteral("zjyxq")).isEmpty())
            return GridStyle::White;
        if (!room.boolean(QStringLiteral("expand10")))
            return GridStyle::None;
        return room.date(QStringLiteral("zjyxq")) < today ? GridStyle::Rose : GridStyle::MoneyGreen;
    });
    grid_->setCellBackground([this](int row, const QString& field) {
        // A balance above zero is painted red.
        if (field == QLatin1String("yskye") && model_->row(row).number(field) > 0)
            return QColor(Qt::red);
        return QColor();
    });
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, RoomRecords::kCaption);
}

void TfrmFw::setupMenu() {
    menu_ = buildPopupMenu(
        this,
        {
            {"actSettle", "结算租金水电", [this] { settleRoom(); }},
            {"actSupplementaryFee", "中途补交费用", [this] { supplementaryFee(); }},
            {"actDetails", "查看详细情况", [this] { showDetails(); }},
            {"actForcedChange", "强行变更", [this] { openForcedChange(); }},
            {"actSpecialMark", "房屋特殊标志", [this] { openSpecialMark(); }},
            {"actReserve", "订房登记", [this] { reserve(); }},
            {"actOffsetDeposit", "订房订金对冲", [this] { offsetReservationDeposit(); }},
            {"actEditTenant", "修改租户资料", [this] { openForTenant(&Openers::editTenant); }},
            {"actChangeTenant", "更换新的租户", [this] { openForTenant(&Openers::changeTenant); }},
            {"actSwapRoom", "平行换房", [this] { openForTenant(&Openers::swapRoom); }},
            {"actRenumber", "同步更改房号", [this] { openRenumber(); }},
            {"actExport", "Excel导出", [this] { grid_->requestExport(); }},
            {"actColumns", "定义显示字段", [this] { layout_->defineColumns(prompt_); }},
            {"actBatch", "批量新增房间", [this] { openBatch(); }},
        });
    grid_->setPopupMenu(menu_);
    // The same menu serves the grid and the form.
    form_->setPopupMenu(menu_, buttons_.value(QStringLiteral("btnAdd")));
}

void TfrmFw::applySwitches() {
    const LoginIni& login = dm_.settings().login;
    // Stepped rent replaces the per-month label with the step buttons, so exactly one of the two
    // shows.
    buttons_.value(QStringLiteral("btnSteps"))->setVisible(login.isDz);
    buttons_.value(QStringLiteral("btnStepList"))->setVisible(login.isDz);
    perMonth_->setVisible(!login.isDz);
    for (QWidget* w : multipliers_)
        w->setVisible(login.isSdbl);
    equipment_->setVisible(login.isSb);
}

void TfrmFw::reloadChoices() {
    // One building list feeds both the links and the form's choice box.
    const QStringList buildings = buildingCodes(*dm_.db());
    strip_->setBuildings(buildings);
    building_->clear();
    building_->addItems(buildings);
    roomType_->clear();
    try {
        // Room types are the flag=13 rows, with each id kept as item data. If the read fails, the
        // error is shown and the list stays empty.
        for (const Row& type : dm_.db()->select(
                 QStringLiteral("select id, code from baseinfo where flag=13 order by id")))
            roomType_->addItem(type.text(QStringLiteral("code")),
                               type.integer(QStringLiteral("id")));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    roomCompleter_->setEntries(lookups::roomCodes(*dm_.db()));
}

void openRoomWindow(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                    TfrmFw::Openers openers) {
    // Without a database the window is not opened at all.
    if (!dm.db())
        return;
    TfrmFw window(dm, prompt, files, parent, std::move(openers));
    // Runs modally; the window is destroyed when this function returns.
    execCentred(window, parent);
}
