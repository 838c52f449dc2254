/*
 * Builds the home page as tabs: the workflow page here and the list and chart pages from their own
 * builders. Choosing a tab runs pageChosen, which reloads that page's data; showPage reloads even
 * when the tab is already current. A one-second timer updates the clock, and the lunar label once
 * per day. The counter labels are kept in counters_ by the page they open, and eventFilter turns a
 * click on one into showPage. Buttons either call the Dispatcher or emit windowRequested, and
 * applyRights enables them from rightOf_.
 */
#include "home_page.h"

#include "bar_chart.h"
#include "clock.h"
#include "dispatcher.h"
#include "help_topics.h"
#include "help_window.h"
#include "tdm.h"
#include "util/lunar_date.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TfrmMain_tp::TfrmMain_tp(TDM& dm, Dispatcher& dispatcher, Prompt& prompt, QWidget* parent)
    : QWidget(parent), dm_(dm), dispatcher_(dispatcher), prompt_(prompt) {
    setObjectName(QStringLiteral("frmMain_tp"));
    setWindowTitle(QStringLiteral("主页..."));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(buildWorkflowPage(), QStringLiteral("业务流程"));
    pages_->addTab(buildVacantPage(), QStringLiteral("空房报警"));
    pages_->addTab(buildCheckinsPage(), QStringLiteral("入住退房"));
    pages_->addTab(buildArrearsPage(), QStringLiteral("欠费报警"));
    pages_->addTab(buildRentDuePage(), QStringLiteral("收租提醒"));
    pages_->addTab(buildContractsPage(), QStringLiteral("合同到期"));
    pages_->addTab(buildChartsPage(), QStringLiteral("经营图表"));
    layout->addWidget(pages_);
    // Connected only after every tab exists, so building the tabs loads no data.
    connect(pages_, &QTabWidget::currentChanged, this, &TfrmMain_tp::pageChosen);
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, &TfrmMain_tp::tick);
    clockTimer_->start(1000);
    // One tick now, so the clock and lunar labels have text before the first timeout.
    tick();
}

void TfrmMain_tp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The captions are read from the settings again at every show.
    applyFieldCaptions();
    calendar_->setSelectedDate(dm_.clock().today());
    // If the workflow tab is already current, currentChanged does not fire, so this call does not
    // refresh the counters.
    pages_->setCurrentIndex(Workflow);
}

void TfrmMain_tp::showPage(Page page) {
    // setCurrentIndex emits nothing when the index does not change, so the current page is
    // computed directly.
    if (pages_->currentIndex() == page)
        pageChosen(page);
    else
        pages_->setCurrentIndex(page);
}

void TfrmMain_tp::pageChosen(int index) {
    switch (index) {
    case Workflow:
        refreshCounters();
        break;
    case Vacant:
        loadVacant();
        break;
    case CheckinsOuts:
        loadMonthsMoves();
        break;
    case Arrears:
        loadArrears();
        break;
    case RentDue:
        loadRentDue();
        break;
    case Contracts:
        loadContracts();
        break;
    case Charts:
        loadCharts();
        break;
    // Covers an index with no page, such as -1 when no tab is current.
    default:
        break;
    }
}

void TfrmMain_tp::addButton(QWidget* page, QGridLayout* grid, int row, int col,
                            const QString& caption, const QString& action, const QString& right) {
    auto* b = new QPushButton(caption, page);
    // The object name is "btn_" plus the action, or plus the caption when there is no action; for
    // example btn_act_sf, or btn_中途补交费用.
    b->setObjectName(QStringLiteral("btn_") + (action.isEmpty() ? caption : action));
    b->setMinimumSize(140, 44);
    // A button without an action opens its window outside the dispatcher, named by its caption.
    if (action.isEmpty())
        connect(b, &QPushButton::clicked, this, [this, caption] { emit windowRequested(caption); });
    else
        connect(b, &QPushButton::clicked, this, [this, action] { dispatcher_.dispatch(action); });
    grid->addWidget(b, row, col);
    // Buttons are found by caption. Only buttons with a right go into rightOf_, so applyRights
    // never touches the others and they stay enabled.
    buttons_.insert(caption, b);
    if (!right.isEmpty())
        rightOf_.insert(caption, right);
}

QWidget* TfrmMain_tp::buildFlowBox(QWidget* page) {
    auto* flow = new QGroupBox(QStringLiteral("日常业务"), page);
    auto* g = new QGridLayout(flow);
    g->setHorizontalSpacing(18);
    g->setVerticalSpacing(12);
    // Flow notes are navy labels in the same grid as the buttons they explain.
    auto note = [flow, g](int row, int col, const QString& text) {
        auto* l = new QLabel(text, flow);
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
        g->addWidget(l, row, col);
    };
    note(0, 0, QStringLiteral("有人租房，在这里\n入住登记并打印单据"));
    addButton(flow, g, 1, 0, QStringLiteral("房屋信息"), "act_client_fw", "isby24");
    note(0, 1, QStringLiteral("入住后，到下个月要\n计算租金及水电费了  →"));
    addButton(flow, g, 1, 1, QStringLiteral("每月抄表"), "act_sf_cb", {});
    note(0, 2, QStringLiteral("收到住户的房费了\n到租户交钱点收费  →"));
    addButton(flow, g, 1, 2, QStringLiteral("租户交钱"), "act_sf", "isby29");
    note(2, 0, QStringLiteral("如不退房，则继续每月抄表\n如果退房，进入房屋信息功能点退房处理"));
    note(2, 1, QStringLiteral("非每月抄表、租户交钱、入住、退房外的\n其他中途发生的收费情况"));
    addButton(flow, g, 3, 1, QStringLiteral("中途补交费用"), {}, "isby28");
    return flow;
}

QWidget* TfrmMain_tp::buildCounterBox(QWidget* page) {
    auto* box = new QGroupBox(QStringLiteral("提醒"), page);
    auto* c = new QHBoxLayout(box);
    c->setSpacing(48);
    // Each counter filters its own events through this page, so eventFilter sees its clicks. It is
    // stored under the Page it opens, and that key becomes the target page.
    auto counter = [this, box, c](const char* name, Page opens) {
        auto* l = new QLabel(box);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 2);
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        c->addWidget(l);
        counters_.insert(opens, l);
    };
    // Each counter opens the list it counts.
    counter("lblArrears", Arrears);
    counter("lblContracts", Contracts);
    counter("lblDue", RentDue);
    counter("lblVacant", Vacant);
    c->addStretch();
    return box;
}

QWidget* TfrmMain_tp::buildClockBox(QWidget* page) {
    auto* box = new QGroupBox(QStringLiteral("今天"), page);
    auto* v = new QVBoxLayout(box);
    clock_ = new QLabel(box);
    clock_->setObjectName(QStringLiteral("lblClock"));
    QFont f = clock_->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    clock_->setFont(f);
    clock_->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
    lunar_ = new QLabel(box);
    lunar_->setObjectName(QStringLiteral("lblLunar"));
    QFont lf = lunar_->font();
    lf.setPointSize(lf.pointSize() + 2);
    lunar_->setFont(lf);
    lunar_->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    calendar_ = new QCalendarWidget(box);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Selecting a date shows its lunar month and day as the tooltip; an empty result clears the
    // tooltip.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        const QString text = util::lunarMonthDay(calendar_->selectedDate());
        calendar_->setToolTip(text.isEmpty() ? QString() : QStringLiteral("农历") + text);
    });
    v->addWidget(clock_);
    v->addWidget(lunar_);
    v->addWidget(calendar_);
    return box;
}

QWidget* TfrmMain_tp::buildWorkflowPage() {
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* outer = new QVBoxLayout;
    columns->addLayout(outer, 1);
    outer->addWidget(buildFlowBox(page));

    auto* base = new QGroupBox(QStringLiteral("基础资料与其他"), page);
    auto* b = new QGridLayout(base);
    b->setHorizontalSpacing(18);
    b->setVerticalSpacing(12);
    addButton(base, b, 0, 0, QStringLiteral("房屋楼栋"), "act_base_add", "isby25");
    addButton(base, b, 0, 1, QStringLiteral("客户资料"), "act_client_lr", "isby23");
    addButton(base, b, 0, 2, QStringLiteral("订房登记"), "act_df", "isby30");
    addButton(base, b, 0, 3, QStringLiteral("信息综合查询"), "act_client_fh", "isby31");
    addButton(base, b, 1, 0, QStringLiteral("其他收入"), "act_other_sbpc", "is_field1");
    addButton(base, b, 1, 1, QStringLiteral("其他支出"), "act_other_wh", "is_field2");
    addButton(base, b, 1, 2, QStringLiteral("房屋信息强行变更"), {}, "isby33");
    addButton(base, b, 1, 3, QStringLiteral("短信平台"), {}, "isby34");
    outer->addWidget(base);
    outer->addWidget(buildCounterBox(page));

    auto* tail = new QHBoxLayout;
    auto* errors = new QPushButton(QStringLiteral("★系统错误智能识别【建议经常点击查看】★"), page);
    errors->setObjectName(QStringLiteral("btnCwfx"));
    // The window is requested by the button's own text.
    connect(errors, &QPushButton::clicked, this,
            [this, errors] { emit windowRequested(errors->text()); });
    tail->addWidget(errors);
    tail->addStretch();
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">查看帮助</a>"), page);
    help->setObjectName(QStringLiteral("lblHelp"));
    connect(help, &QLabel::linkActivated, this, [this] { showHelp(this, help::kStart); });
    tail->addWidget(help);
    outer->addLayout(tail);
    outer->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(buildClockBox(page));
    side->addStretch();
    columns->addLayout(side);
    // Runs after buildCounterBox has filled counters_, because showCounters looks up all four
    // labels. A default HomeCounters gives them text before the first refresh.
    showCounters({});
    return page;
}

bool TfrmMain_tp::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release on a counter is acted on, and it is consumed (returns true); every
    // other event goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (auto it = counters_.cbegin(); it != counters_.cend(); ++it)
            if (it.value() == watched) {
                showPage(static_cast<Page>(it.key()));
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain_tp::tick() {
    const QDateTime now = dm_.clock().now();
    clock_->setText(QLocale(QLocale::Chinese, QLocale::China)
                        .toString(now, QStringLiteral("yyyy-MM-dd dddd hh:mm:ss")));
    // The lunar date is worked out only when the day changes. lunarDay_ starts as a null date, so
    // the first tick always computes it.
    if (now.date() == lunarDay_)
        return;
    lunarDay_ = now.date();
    const QString lunar = util::lunarMonthDay(lunarDay_);
    // An empty lunar result leaves the label blank instead of showing the prefix alone.
    lunar_->setText(lunar.isEmpty() ? QString() : QStringLiteral("农历") + lunar);
}

void TfrmMain_tp::showCounters(const HomeCounters& c) {
    // Each counter label is looked up by the page it opens.
    counters_.value(Arrears)->setText(QStringLiteral("欠费报警：%1").arg(c.arrears));
    counters_.value(Contracts)->setText(QStringLiteral("合同到期：%1").arg(c.contractsEnding));
    counters_.value(RentDue)->setText(QStringLiteral("收租提醒：%1").arg(c.rentDue));
    counters_.value(Vacant)->setText(QStringLiteral("空房数：%1").arg(c.vacant));
}

void TfrmMain_tp::applyRights() {
    for (auto it = rightOf_.cbegin(); it != rightOf_.cend(); ++it)
        if (QPushButton* b = buttons_.value(it.key()))
            b->setEnabled(dm_.session().has(it.value()));
}

void TfrmMain_tp::refreshCounters() {
    // Without a database the counters keep their last values. Otherwise the login housekeeping
    // runs again and its result fills them.
    if (dm_.db())
        showCounters(runLoginHousekeeping(*dm_.db(), dm_.settings(), dm_.clock().today()));
}

BarChart* TfrmMain_tp::chart(const QString& name) const {
    // Null until buildChartsPage has run, or when no chart has that object name.
    return chartsPage_ ? chartsPage_->findChild<BarChart*>(name) : nullptr;
}
