#pragma once

#include "clock.h"
#include "data_grid.h"
#include "scripted_prompt.h"
#include "server_template.h"
#include "tdm.h"
#include "temp_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Window tests: a connected data module logged in as "system" with every right, and a
// scripted prompt that fails the test on a question it was not told about. With
// LUANQISHE_TEST_PG the data lives on the server.
struct GuiTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    std::unique_ptr<TDM> dm;
    ScriptedPrompt prompt;

    void SetUp() override {
        data.pointAtServer(connectedTemplate());
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
        Session& s = dm->session();
        s.operatorName = QStringLiteral("system");
        for (const QString& r : rightColumns())
            s.rights.insert(r);
        prompt.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    Database& db() { return *dm->db(); }

    template <typename T> static T* find(QWidget& w, const char* name) {
        T* child = w.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    static void click(QWidget& w, const char* name) {
        if (auto* b = find<QAbstractButton>(w, name))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Replaces the box's text the way an input method commits Chinese text.
    static void type(QWidget& w, const char* name, const QString& text) {
        if (auto* e = find<QLineEdit>(w, name)) {
            e->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(e, &commit);
        }
    }
    static DataGrid& grid(QWidget& w) { return *find<DataGrid>(w, "grid"); }
    // The texts of a grid column as shown, top to bottom.
    static QStringList column(QWidget& w, int visual) {
        QTableView* view = grid(w).view();
        QStringList out;
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, logical).data().toString();
        return out;
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }

    // The window of type T on screen: the modal one, else a visible top-level one.
    template <typename T> static T* shownWindow() {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            return w;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible())
                return w;
        return nullptr;
    }
    enum class Then { Leave, Close };
    // Answers the window of type T that the code under test is about to show:
    // `step` runs on it once its event loop turns; with Then::Close it is
    // closed afterwards unless the step closed it. A window that never shows
    // fails the test.
    template <typename T>
    static void whenShown(std::function<void(T&)> step, Then then = Then::Leave) {
        QTimer::singleShot(0, [step, then] {
            T* w = shownWindow<T>();
            ASSERT_TRUE(w) << "no window of the expected kind";
            step(*w);
            if (then == Then::Close && w->isVisible())
                w->close();
        });
    }
};
