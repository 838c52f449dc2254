#include "app_setup.h"
#include "deposit_names.h"
#include "dispatcher.h"
#include "function_codes.h"
#include "gui_test.h"
#include "home_page.h"
#include "main_window.h"
#include "modal.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

const QRect kLaptop(0, 0, 1366, 768);

// What a window showed of itself while it was open.
struct Seen {
    bool opened = false;
    QString title;
    QRect frame;
    QRect maximised;
    QStringList headers; // every shown column caption of every grid
};

// Captions of the columns shown in the window's grids and lists.
QStringList shownHeaders(const QWidget& window) {
    QStringList out;
    for (const QHeaderView* h : window.findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || h->isHidden() || !h->model())
            continue;
        for (int s = 0; s < h->count(); ++s)
            if (!h->isSectionHidden(s))
                out << h->model()->headerData(s, Qt::Horizontal).toString();
    }
    return out;
}

QStringList bareColumnNames(const QStringList& headers) {
    static const QRegularExpression columnName(QStringLiteral("^[A-Za-z_]+[0-9]*$"));
    return headers.filter(columnName);
}

Seen look(QWidget& window) {
    Seen seen{true, window.windowTitle(), window.frameGeometry(), {}, shownHeaders(window)};
    window.showMaximized();
    QApplication::processEvents();
    seen.maximised = window.frameGeometry();
    return seen;
}

// Runs `open`, which shows a modal window and returns when it is closed; the
// window is looked at and closed as soon as it is up.
Seen seeModal(const std::function<void()>& open) {
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        poll.stop();
        seen = look(*window);
        window->reject();
    });
    poll.start();
    open();
    return seen;
}

struct WindowFitTest : GuiTest {
    std::unique_ptr<TfrmMain> main;

    static void SetUpTestSuite() {
        // The program's own font: window sizes depend on it.
        configureApplication(*qApp);
    }
    // The main window after a login, maximised, with its home page.
    void startMain() {
        main = std::make_unique<TfrmMain>(*dm, prompt);
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        main->showMaximized();
        main->enterSession({});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    // Every function with a window of its own (not the home page, not 退出).
    static std::vector<FunctionEntry> windowFunctions() {
        std::vector<FunctionEntry> out;
        for (const FunctionEntry& e : functions::table())
            if (e.code != functions::HomePage && e.code != functions::Close)
                out.push_back(e);
        return out;
    }
    Seen dispatch(const FunctionEntry& e) {
        return seeModal([&] { main->dispatcher().dispatch(e.action); });
    }
    // The windows opened outside the dispatcher: the toolbar's receivable
    // table and the home page's own buttons.
    std::vector<std::pair<QString, std::function<void()>>> otherWindows() {
        std::vector<std::pair<QString, std::function<void()>>> out;
        out.emplace_back("应收已收表", [this] { main->action("receivable")->trigger(); });
        for (const char* caption : {"房屋信息强行变更", "中途补交费用", "短信平台",
                                    "★系统错误智能识别【建议经常点击查看】★"})
            out.emplace_back(QString::fromUtf8(caption), [this, caption] {
                emit main->homePage()->windowRequested(QString::fromUtf8(caption));
            });
        return out;
    }
    // The home page's pages, each computed as it is chosen.
    QStringList homePageHeaders() {
        TfrmMain_tp* home = main->homePage();
        QStringList headers;
        for (int p = TfrmMain_tp::Workflow; p <= TfrmMain_tp::Charts; ++p) {
            home->showPage(static_cast<TfrmMain_tp::Page>(p));
            headers += shownHeaders(*home);
        }
        return headers;
    }
};

TEST_F(WindowFitTest, TheMainWindowAndEveryHomePageFitTheScreen) {
    startMain();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kLaptop);
    EXPECT_TRUE(kLaptop.contains(main->frameGeometry()))
        << main->frameGeometry().width() << "x" << main->frameGeometry().height();
    const QSize room = main->findChild<QMdiArea*>()->viewport()->size();
    TfrmMain_tp* home = main->homePage();
    for (int p = TfrmMain_tp::Workflow; p <= TfrmMain_tp::Charts; ++p) {
        SCOPED_TRACE(p);
        home->showPage(static_cast<TfrmMain_tp::Page>(p));
        const QSize needed = home->minimumSizeHint();
        EXPECT_EQ(needed.boundedTo(room), needed) << needed.width() << "x" << needed.height();
    }
}

TEST_F(WindowFitTest, EveryWindowFitsTheScreenCarriesItsTitleAndNamesItsColumns) {
    startMain();
    for (const FunctionEntry& e : windowFunctions()) {
        SCOPED_TRACE(e.action.toStdString() + " " + e.title.toStdString());
        const Seen seen = dispatch(e);
        ASSERT_TRUE(seen.opened) << prompt.lastText().toStdString();
        EXPECT_TRUE(kLaptop.contains(seen.frame))
            << seen.frame.width() << "x" << seen.frame.height();
        EXPECT_TRUE(kLaptop.contains(seen.maximised))
            << seen.maximised.width() << "x" << seen.maximised.height();
        // The about box and the basic settings keep captions of their own.
        if (e.code != functions::About && e.code != functions::BasicSettings) {
            EXPECT_EQ(seen.title, e.title);
        }
        EXPECT_EQ(bareColumnNames(seen.headers), QStringList());
    }
    for (const auto& [name, open] : otherWindows()) {
        SCOPED_TRACE(name.toStdString());
        const Seen seen = seeModal(open);
        ASSERT_TRUE(seen.opened) << prompt.lastText().toStdString();
        EXPECT_TRUE(kLaptop.contains(seen.frame))
            << seen.frame.width() << "x" << seen.frame.height();
        EXPECT_TRUE(kLaptop.contains(seen.maximised));
        EXPECT_EQ(bareColumnNames(seen.headers), QStringList());
    }
    EXPECT_EQ(bareColumnNames(homePageHeaders()), QStringList());
    EXPECT_TRUE(kLaptop.contains(main->frameGeometry()));
}

// With every fee item and deposit named in fields.ini, no grid keeps a built-in name.
TEST_F(WindowFitTest, FeeAndDepositColumnsTakeTheirNamesFromFieldsIni) {
    FieldNames& names = dm->settings().fields;
    QStringList builtIn = {"押金1", "押金2", "押金3", "押金4"};
    for (int i = 0; i < 8; ++i) {
        builtIn << FieldNames::builtInFee(i);
        names.fee[i] = QStringLiteral("费用%1").arg(i);
    }
    for (int i = 0; i < 4; ++i) {
        builtIn << depositName(FieldNames{}, i);
        names.deposit[i] = QStringLiteral("押金名%1").arg(i);
    }
    startMain();
    auto builtInOf = [&builtIn](const QStringList& headers) {
        QStringList out;
        for (const QString& h : headers)
            if (builtIn.contains(h))
                out << h;
        return out;
    };
    for (const FunctionEntry& e : windowFunctions()) {
        SCOPED_TRACE(e.action.toStdString());
        EXPECT_EQ(builtInOf(dispatch(e).headers), QStringList());
    }
    for (const auto& [name, open] : otherWindows()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(builtInOf(seeModal(open).headers), QStringList());
    }
    EXPECT_EQ(builtInOf(homePageHeaders()), QStringList());
}

// A window opened from a dispatched one, not through the dispatcher, keeps its
// own caption; one dispatched from it takes its function's title.
TEST_F(WindowFitTest, OnlyTheDispatchedWindowTakesTheFunctionTitle) {
    startMain();
    Dispatcher d(*dm, prompt);
    QStringList titles;
    auto showOwn = [&titles, this](const QString& own, const std::function<void()>& inside) {
        QDialog w(main.get());
        w.setWindowTitle(own);
        QTimer::singleShot(0, &w, [&] {
            titles << w.windowTitle();
            inside();
            w.reject();
        });
        execCentred(w, main.get());
    };
    d.registerWindow(functions::MonthlyReading, [&] {
        showOwn("每月结算", [&] {
            showOwn("水电刻度输入窗体", [] {});
            d.dispatch("act_plcb");
        });
    });
    d.registerWindow(functions::BatchReading, [&] { showOwn("批量抄表处理", [] {}); });
    d.registerWindow(
        functions::About, [&] { showOwn("关于...", [] {}); }, true, Dispatcher::Caption::Own);
    d.dispatch("act_sf_cb");
    d.dispatch("act_help_about");
    EXPECT_EQ(titles, QStringList({"每月抄表", "水电刻度输入窗体", "批量抄表", "关于..."}));
}

} // namespace
