// The home page's five list pages.
#include "home_page.h"

#include "clock.h"
#include "data_grid.h"
#include "database.h"
#include "date_edit.h"
#include "db_error.h"
#include "deposit_names.h"
#include "grid_export.h"
#include "home_lists.h"
#include "query_model.h"
#include "tdm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using C = ColumnFormat;

// For each of four meters, a pair of columns: the previous reading and the current one.
QList<GridColumn> meterColumns() {
    return {{"rsyl", "热水前刻度", C::Number}, {"rs", "热水现刻度", C::Number},
            {"lsyl", "冷水前刻度", C::Number}, {"ls", "冷水现刻度", C::Number},
            {"ydl", "电表前刻度", C::Number},  {"df", "电表现刻度", C::Number},
            {"mqyl", "煤气前刻度", C::Number}, {"mq", "煤气现刻度", C::Number}};
}

// read selects the already-read list. The unread list adds the rent validity date and a check
// column.
QList<GridColumn> reminderColumns(bool read) {
    QList<GridColumn> cols = {{"ts", "抄表月份", C::Text, 70},
                              {"glc", "楼栋号", C::Text, 80},
                              {"fw_code", "房号", C::Text, 80},
                              {"zkhname", "客户名称", C::Text, 80}};
    cols += meterColumns();
    cols += {{"jfdate", "结算时间", C::Number, 60},
             {"startdate", "合同开始日期", C::Date, 90},
             {"kh_id", "房屋序号", C::Number, 60}};
    if (!read)
        cols += {{"zjyxq", "租金有效期", C::Date, 90}, {"is_cb", "选择", C::Check, 40}};
    return cols;
}

} // namespace

// The grid and its model are registered under the same name, which grid(), load() and
// applyFieldCaptions use to find them. The model's parent is the grid.
DataGrid* TfrmMain_tp::makeGrid(QWidget* page, const QString& name) {
    auto* grid = new DataGrid(page);
    grid->setObjectName(name);
    auto* model = new QueryModel(grid);
    grid->setModel(model);
    grids_.insert(name, grid);
    models_.insert(name, model);
    return grid;
}

// "导出" buttons and popup items export what the grid shows.
void TfrmMain_tp::addExport(QWidget* page, DataGrid* grid, QLayout* layout, const QString& caption,
                            const QString& menuItem, const QString& shortcut) {
    // Export is wired to the grid with the menu item text; the button and the popup item both only
    // call requestExport.
    connectGridExport(dm_, prompt_, *grid, menuItem);
    if (!caption.isEmpty()) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(grid->objectName() + QStringLiteral("Export"));
        connect(b, &QPushButton::clicked, grid, &DataGrid::requestExport);
        layout->addWidget(b);
    }
    // The popup menu belongs to the grid. The shortcut is added to the page with a
    // widget-with-children context, so it works only while focus is inside that page; this keeps
    // Ctrl+A here and Ctrl+D on the contracts page apart.
    auto* menu = new QMenu(grid);
    QAction* item = menu->addAction(menuItem);
    if (!shortcut.isEmpty()) {
        item->setShortcut(QKeySequence(shortcut));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(item);
    }
    connect(item, &QAction::triggered, grid, &DataGrid::requestExport);
    grid->setPopupMenu(menu);
}

QWidget* TfrmMain_tp::buildVacantPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    DataGrid* grid = makeGrid(page, QStringLiteral("gridVacant"));
    v->addWidget(grid);
    // Must follow makeGrid, since applyFieldCaptions finds the grid by name and does nothing
    // without it.
    applyFieldCaptions();
    // The footer counts the code column after the columns are set; it counts vacant rooms.
    grid->setFooterCount(QStringLiteral("code"), QStringLiteral("空房数："));
    return page;
}

// The deposit and fee captions follow fields.ini.
void TfrmMain_tp::applyFieldCaptions() {
    DataGrid* grid = grids_.value(QStringLiteral("gridVacant"));
    if (!grid)
        return;
    const FieldNames& names = dm_.settings().fields;
    QList<GridColumn> cols = {
        {"expand7", "楼栋号", C::Text, 70},     {"code", "房号", C::Text, 80},
        {"fwlx_code", "房屋类型", C::Text, 80}, {"expand1", "面积", C::Number, 50},
        {"expand2", "租金单价", C::Money, 70},  {"expand5", "每月租金", C::Money, 80}};
    // Four deposit columns, yj1 to yj4, captioned by depositName for indexes 0 to 3.
    for (int i = 0; i < 4; ++i)
        cols.append({QStringLiteral("yj%1").arg(i + 1), depositName(names, i), C::Money, 70});
    // Eight fee fields, captioned by feeName for indexes 0 to 7 in this order.
    const QString feeFields[8] = {"expand13", "expand14", "field1", "field2",
                                  "field3",   "field4",   "field5", "field6"};
    for (int i = 0; i < 8; ++i)
        cols.append({feeFields[i], names.feeName(i), C::Money, 60});
    cols.append({"expand20", "设备及其他详细说明", C::Text, 200});
    grid->setColumns(cols);
}

QWidget* TfrmMain_tp::buildCheckinsPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // Builds one half: a bold title, a from–to date pair, a query button bound to run, and the
    // grid. from and to are passed by reference so the member pointers receive the new editors.
    auto half = [this, page, v](const QString& title, const QString& name, DateEdit*& from,
                                DateEdit*& to, const QString& button, void (TfrmMain_tp::*run)()) {
        auto* bar = new QHBoxLayout;
        auto* caption = new QLabel(title, page);
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        bar->addWidget(caption);
        bar->addSpacing(24);
        from = new DateEdit(dm_.clock(), page);
        from->setObjectName(name + QStringLiteral("From"));
        to = new DateEdit(dm_.clock(), page);
        to->setObjectName(name + QStringLiteral("To"));
        bar->addWidget(new QLabel(QStringLiteral("从"), page));
        bar->addWidget(from);
        bar->addWidget(new QLabel(QStringLiteral("到"), page));
        bar->addWidget(to);
        auto* b = new QPushButton(button, page);
        b->setObjectName(name + QStringLiteral("Query"));
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
        bar->addStretch();
        v->addLayout(bar);
        DataGrid* grid = makeGrid(page, name);
        v->addWidget(grid, 1);
        return grid;
    };
    DataGrid* in = half(QStringLiteral("入住"), QStringLiteral("gridCheckins"), checkinFrom_,
                        checkinTo_, QStringLiteral("入住查询显示"), &TfrmMain_tp::loadCheckins);
    in->setColumns({{"glc", "楼栋号", C::Text, 80},
                    {"fw_code", "房号", C::Text, 80},
                    {"zkhname", "客户名称", C::Text, 80},
                    {"lxdh", "联系电话", C::Text, 100},
                    {"jzlx", "收费类型", C::Text, 80},
                    {"startdate", "合同开始日期", C::Date, 90},
                    {"enddate", "合同结束日期", C::Date, 90},
                    {"fwzj", "房屋租金", C::Money, 80},
                    {"sbyj", "押金", C::Money, 80},
                    {"hj", "实收金额", C::Money, 80}});
    // Footers count rooms and sum the amount received.
    in->setFooterCount(QStringLiteral("fw_code"), QStringLiteral("房间数："));
    in->setFooterSum(QStringLiteral("hj"));
    DataGrid* out = half(QStringLiteral("退房"), QStringLiteral("gridCheckouts"), checkoutFrom_,
                         checkoutTo_, QStringLiteral("退房查询显示"), &TfrmMain_tp::loadCheckouts);
    out->setColumns({{"glc", "楼栋号", C::Text, 80},
                     {"fw_code", "房号", C::Text, 80},
                     {"lxr", "客户名称", C::Text, 80},
                     {"lxdh", "联系电话", C::Text, 100},
                     {"jzlx", "收费类型", C::Text, 80},
                     {"tfdate", "退房日期", C::Date, 90},
                     {"yj", "押金", C::Money, 80},
                     {"tfje", "退款金额", C::Money, 80}});
    // The check-out half sums the refunded amount instead.
    out->setFooterCount(QStringLiteral("fw_code"), QStringLiteral("房间数："));
    out->setFooterSum(QStringLiteral("tfje"));
    return page;
}

QWidget* TfrmMain_tp::buildArrearsPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    DataGrid* grid = makeGrid(page, QStringLiteral("gridArrears"));
    grid->setColumns({{"glc", "楼栋号", C::Text, 80},
                      {"fw_code", "房号", C::Text, 80},
                      {"zjyxq", "租金有效期", C::Date, 90},
                      {"zkhname", "客户名称", C::Text, 80},
                      {"lxdh", "联系电话", C::Text, 100},
                      {"jzlx", "收费类型", C::Text, 80},
                      {"ts", "欠费天数", C::Number, 70}});
    grid->setFooterCount(QStringLiteral("fw_code"), QStringLiteral("欠费数："));
    v->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    addExport(page, grid, bar, QStringLiteral("导出"), QStringLiteral("欠费报警导出"),
              QStringLiteral("Ctrl+A"));
    v->addLayout(bar);
    return page;
}

QWidget* TfrmMain_tp::buildRentDuePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    reminderBusy_ = new QProgressBar(page);
    reminderBusy_->setObjectName(QStringLiteral("reminderBusy"));
    reminderBusy_->setRange(0, 0); // no steps to count: one pass over every room
    reminderBusy_->setMaximumWidth(240);
    reminderBusy_->setFormat(QStringLiteral("正在计算收租提醒……"));
    reminderBusy_->hide();
    // The unread half is built first, so it sits on top, and only its header carries the busy bar.
    // Both halves put their export into the shared bottom bar.
    for (const bool read : {false, true}) {
        auto* title = new QLabel(read ? QStringLiteral("已抄表") : QStringLiteral("未抄表"), page);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto* head = new QHBoxLayout;
        head->addWidget(title);
        if (!read)
            head->addWidget(reminderBusy_);
        head->addStretch();
        v->addLayout(head);
        DataGrid* grid =
            makeGrid(page, read ? QStringLiteral("gridRead") : QStringLiteral("gridUnread"));
        grid->setColumns(reminderColumns(read));
        grid->setFooterCount(QStringLiteral("fw_code"), QStringLiteral("房间数："));
        // An empty caption adds no button, so the two grids export only through their popups,
        // which share a text and have no shortcut.
        addExport(page, grid, bar, {}, QStringLiteral("导出收租提醒数据"), {});
        v->addWidget(grid, 1);
    }
    v->addLayout(bar);
    return page;
}

QWidget* TfrmMain_tp::buildContractsPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    DataGrid* grid = makeGrid(page, QStringLiteral("gridContracts"));
    grid->setColumns({{"glc", "楼栋号", C::Text, 80},
                      {"fw_code", "房号", C::Text, 80},
                      {"zkhname", "客户名称", C::Text, 80},
                      {"lxdh", "联系电话", C::Text, 100},
                      {"zpq", "租赁期(月)", C::Number, 70},
                      {"sbyj", "押金", C::Money, 80},
                      {"fwzj", "房屋租金", C::Money, 80},
                      {"jfdate", "结算时间", C::Number, 60},
                      {"enddate", "合同结束日期", C::Date, 90},
                      {"cy", "到期天差", C::Number, 70},
                      {"startdate", "合同开始日期", C::Date, 90}});
    grid->setFooterCount(QStringLiteral("fw_code"), QStringLiteral("房间数："));
    v->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    addExport(page, grid, bar, QStringLiteral("导出"), QStringLiteral("合同到期报警导出"),
              QStringLiteral("Ctrl+D"));
    v->addLayout(bar);
    return page;
}

// A failing query leaves its list empty; the failure is in the log.
void TfrmMain_tp::load(const QString& grid, const QString& sql, const QVariantList& values) {
    QueryModel* model = models_.value(grid);
    // A missing database or an unknown grid name leaves the list as it was.
    if (!dm_.db() || !model)
        return;
    loadQuery(*dm_.db(), *model, sql, values);
    // After loading, the first row is selected when there is one.
    if (model->rowCount() > 0)
        grids_.value(grid)->selectSourceRow(0);
}

void TfrmMain_tp::loadVacant() {
    const home::Query q = home::vacantRooms();
    load(QStringLiteral("gridVacant"), q.sql, q.values);
}

// The boxes show the month so far; the lists hold the whole month, so a
// check-in entered ahead of its day is seen too.
void TfrmMain_tp::loadMonthsMoves() {
    const QDate today = dm_.clock().today();
    const QDate first(today.year(), today.month(), 1);
    // Last day of the month. For example, on the 17th of a 30-day month the boxes show the 1st to
    // the 17th, while the lists cover the 1st to the 30th.
    const QDate last = first.addMonths(1).addDays(-1);
    // The date boxes are used only by the query buttons (loadCheckins, loadCheckouts); this load
    // uses first and last.
    for (DateEdit* from : {checkinFrom_, checkoutFrom_})
        from->setValue(first);
    for (DateEdit* to : {checkinTo_, checkoutTo_})
        to->setValue(today);
    const home::Query in = home::checkins(first, last);
    load(QStringLiteral("gridCheckins"), in.sql, in.values);
    const home::Query out = home::checkouts(first, last);
    load(QStringLiteral("gridCheckouts"), out.sql, out.values);
}

void TfrmMain_tp::loadCheckins() {
    const home::Query q = home::checkins(checkinFrom_->value(), checkinTo_->value());
    load(QStringLiteral("gridCheckins"), q.sql, q.values);
}

void TfrmMain_tp::loadCheckouts() {
    const home::Query q = home::checkouts(checkoutFrom_->value(), checkoutTo_->value());
    load(QStringLiteral("gridCheckouts"), q.sql, q.values);
}

void TfrmMain_tp::loadArrears() {
    if (!dm_.db())
        return;
    // The query is built for the open database's dialect and today's date.
    const home::Query q = home::arrears(dm_.db()->dialect(), dm_.clock().today());
    load(QStringLiteral("gridArrears"), q.sql, q.values);
}

void TfrmMain_tp::loadContracts() {
    if (!dm_.db())
        return;
    // The setting dm_.settings().cs.mq is passed on unchanged to the query.
    const home::Query q =
        home::contractsEnding(dm_.db()->dialect(), dm_.clock().today(), dm_.settings().cs.mq);
    load(QStringLiteral("gridContracts"), q.sql, q.values);
}

void TfrmMain_tp::loadRentDue() {
    if (!dm_.db())
        return;
    reminderBusy_->show();
    // Lets the busy bar paint before the blocking pass, while user input waits until the pass is
    // over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        // Fills the work table that both reminder queries read, so it must run before the loads
        // below.
        home::buildRentReminder(*dm_.db(), dm_.settings(), dm_.clock().today());
    } catch (const DbError&) {
        // Logged; the lists show what the work table holds.
    }
    // Runs after a caught DbError as well, so the bar never stays shown.
    reminderBusy_->hide();
    for (const bool read : {false, true}) {
        const home::Query q = home::rentReminder(read);
        load(read ? QStringLiteral("gridRead") : QStringLiteral("gridUnread"), q.sql, q.values);
    }
}
