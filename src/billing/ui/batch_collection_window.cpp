/*
 * Dialog for ticking unpaid bills and collecting every ticked one in a single run. Each tick is
 * written to the database at once through batch_collection::setMarked, so the lists, markFiltered
 * and collectMarked all work from the same marks. The constructor clears every mark before the
 * first load. Searches, the building strip and the all-data button each run a batch_collection
 * query and keep it in last_. After marking or collecting, rerun reloads that same list, keeping
 * the current bill and the scroll position. Collecting checks permission, asks for confirmation,
 * then runs collectMarked while a progress bar tracks it.
 */
#include "batch_collection_window.h"

#include "building_codes.h"
#include "building_strip.h"
#include "data_grid.h"
#include "grid_reload.h"
#include "guards.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "search_strip.h"
#include "tdm.h"
#include "tick_column.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The field shared by the tick column and its handler.
const QString kCheckField = QStringLiteral("isqdtf");

} // namespace

TfrmPl_sf::TfrmPl_sf(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmPl_sf"));
    setWindowTitle(batch_collection::kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(batch_collection::kNote, this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(buildSearch());
    strip_ = new BuildingStrip(this);
    strip_->setObjectName(QStringLiteral("buildingStrip"));
    // Buildings are read from the database once, when the window is built. Picking one lists that
    // building's bills.
    strip_->setBuildings(buildingCodes(*dm_.db()));
    connect(strip_, &BuildingStrip::buildingChosen, this, [this](const QString& building) {
        runQuery(batch_collection::buildingQuery(building));
    });
    layout->addWidget(strip_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    layout->addWidget(buildBottom());
    setupGrid();

    // The result of clearing every tick is shown before the first load, so the list opens with no
    // bill ticked.
    prompt_.show(batch_collection::clearAll(*dm_.db()));
    runQuery(batch_collection::allQuery());
}

void TfrmPl_sf::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    // The window lives on the stack and is destroyed when execCentred returns.
    TfrmPl_sf window(dm, prompt, parent);
    execCentred(window, parent);
}

QWidget* TfrmPl_sf::buildSearch() {
    auto* box = new SearchStrip(this);
    office_ = box->addEdit(QStringLiteral("楼栋号："), QStringLiteral("searchOffice"));
    room_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    bank_ = new QComboBox(box);
    bank_->setObjectName(QStringLiteral("cmbBank"));
    bank_->addItems({QStringLiteral("全部"), QStringLiteral("银行帐号不为空(即银行托收)"),
                     QStringLiteral("银行帐号为空(即现金租户)")});
    // Index -1 shows the placeholder, and filter() treats it as Bank::Any.
    bank_->setPlaceholderText(QStringLiteral("不处理"));
    bank_->setCurrentIndex(-1);
    box->addLabelled(QStringLiteral("特殊查询："), bank_);
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this,
            [this] { runQuery(batch_collection::listQuery(filter())); });
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, [this] { runQuery(batch_collection::allQuery()); });
    connect(box->addButton(QStringLiteral("选择全部"), QStringLiteral("btnSelectAll")),
            &QPushButton::clicked, this, [this] { markFiltered(true); });
    connect(box->addButton(QStringLiteral("选择取消"), QStringLiteral("btnSelectNone")),
            &QPushButton::clicked, this, [this] { markFiltered(false); });
    box->finish();
    return box;
}

QWidget* TfrmPl_sf::buildBottom() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setValue(0);
    row->addWidget(progress_, 1);
    auto* collect = new QPushButton(QStringLiteral("确定收费"), bar);
    collect->setObjectName(QStringLiteral("btnCollect"));
    // Kept from becoming the dialog's default button, so pressing Enter in a search box does not
    // start a collection.
    collect->setAutoDefault(false);
    connect(collect, &QPushButton::clicked, this, &TfrmPl_sf::collect);
    row->addWidget(collect);
    return bar;
}

void TfrmPl_sf::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{kCheckField, "选择收费", C::Check, 60, GridStyle::MoneyGreen},
                       {"glc", "楼栋号", C::Text, 70},
                       {"fw_code", "房号", C::Text, 80},
                       {"lxr", "客户名称", C::Text, 70},
                       {"thismonth", "结算月份", C::Text, 60},
                       {"jzlx", "收费类型", C::Text, 70},
                       {"cb_update", "开始日期", C::Date, 85},
                       {"zjyxq", "结束日期", C::Date, 85},
                       {"zjyxq_ys", "应收日期", C::Date, 85},
                       {"fwzj", "房租", C::Money, 70},
                       {"up_yskye", "上次结余", C::Money, 70},
                       {"zj", "总计", C::Money, 75},
                       {"ysje", "应收金额", C::Money, 80}});
    // The footer counts rooms and sums rent, total and amount due.
    grid_->setFooterCount(QStringLiteral("fw_code"));
    for (const char* sum : {"fwzj", "zj", "ysje"})
        grid_->setFooterSum(QLatin1String(sum));
    grid_->setMinimumSize(760, 360);
    // Each tick is saved at once, and the result goes back to the tick column. A refusal is shown
    // as a warning.
    connectTickColumn(*grid_, *model_, kCheckField, [this](qint64 id, bool ticked) {
        const Outcome o = batch_collection::setMarked(*dm_.db(), id, ticked);
        if (!o)
            prompt_.warning(o.message);
        return o.ok;
    });
}

batch_collection::Filter TfrmPl_sf::filter() const {
    using batch_collection::Bank;
    // The order must match bank_'s items. For example, index 1 ("银行帐号不为空") maps to WithAccount.
    const Bank banks[] = {Bank::Any, Bank::WithAccount, Bank::WithoutAccount};
    const int chosen = bank_->currentIndex();
    return {office_->text().trimmed(), room_->text().trimmed(),
            chosen < 0 ? Bank::Any : banks[chosen]};
}

void TfrmPl_sf::runQuery(const batch_collection::Query& query) {
    // Kept so that rerun can repeat whatever list is showing.
    last_ = query;
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, query.sql, query.values);
}

void TfrmPl_sf::rerun() {
    // The current id and the scroll position are read before the reload replaces the rows. The
    // bill is reselected only if it is still listed, since a collected bill may drop out.
    const qint64 id = currentRowId(*grid_, *model_);
    const int scrolled = grid_->view()->verticalScrollBar()->value();
    runQuery(last_);
    if (const int row = rowWithId(*model_, id); row >= 0)
        grid_->selectSourceRow(row);
    grid_->view()->verticalScrollBar()->setValue(scrolled);
}

void TfrmPl_sf::markFiltered(bool marked) {
    // When marking fails, the list is left as it was.
    if (Outcome o = batch_collection::markFiltered(*dm_.db(), filter(), marked); !o) {
        prompt_.warning(o.message);
        return;
    }
    rerun();
}

void TfrmPl_sf::collect() {
    // Permission is checked before the question, so an operator without rights is never asked.
    if (Outcome o = guards::mayOperateData(dm_.session()); !o) {
        prompt_.warning(o.message);
        return;
    }
    if (!prompt_.ask(batch_collection::kQuestion))
        return;
    progress_->setValue(0);
    const batch_collection::Collected done = batch_collection::collectMarked(
        *dm_.db(), dm_.session(), dm_.clock(), [this](int count, int total) {
            progress_->setRange(0, total);
            progress_->setValue(count);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // The outcome is shown whether it succeeded or failed, and the list is reloaded in both cases.
    prompt_.show(done.outcome);
    rerun();
}
