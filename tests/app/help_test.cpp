/*
 * Checks the help topic table and the help window that shows it. Every topic needs a unique key, a
 * title and a body. The window opens on the page asked for and is reused for later requests. The
 * login dialog's help link must ask for a topic that exists.
 */
#include "clock.h"
#include "help_topics.h"
#include "help_window.h"
#include "login_dialog.h"
#include "scripted_prompt.h"
#include "tdm.h"
#include "temp_data.h"

#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTextBrowser>
#include <gtest/gtest.h>

TEST(Help, EveryPageHasAUniqueKeyATitleAndText) {
    QSet<QString> keys;
    for (const HelpTopic& t : help::topics()) {
        EXPECT_FALSE(t.title.isEmpty()) << t.key.toStdString();
        // The html body must be longer than 80 characters, so a page with almost no text fails.
        EXPECT_GT(t.html.size(), 80) << t.key.toStdString();
        keys.insert(t.key);
    }
    // Duplicate keys collapse in the set, so a set smaller than the topic list means two topics
    // share a key.
    EXPECT_EQ(keys.size(), static_cast<int>(help::topics().size()));
    for (const QString& key : {help::kLogin, help::kSettings, help::kBackup, help::kSettlement,
                               help::kSupplementary, help::kMasterData})
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
}

TEST(Help, OpensAtThePageAskedForAndFallsBackToTheFirst) {
    HelpWindow* w = showHelp(nullptr, help::kSettings);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentTopic(), help::kSettings);
    const QString text = w->findChild<QTextBrowser*>("txtPage")->toPlainText();
    EXPECT_TRUE(text.contains("基本设置"));
    EXPECT_TRUE(text.contains("保存后程序会退出"));

    // The window already open moves to the new page.
    EXPECT_EQ(showHelp(nullptr, help::kBackup), w);
    EXPECT_EQ(w->currentTopic(), help::kBackup);
    // An unknown key does not fail; the same window falls back to the first topic in the table.
    showHelp(nullptr, "no-such-page");
    EXPECT_EQ(w->currentTopic(), help::topics().front().key);
    w->close();
}

TEST(Help, TheLoginDialogAsksForTheLoginPage) {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    ScriptedPrompt prompt;
    TDM dm(data.path(), clock);
    TLoadForm login(dm, prompt);
    QSignalSpy asked(&login, &TLoadForm::helpRequested);
    // Emitting the label's linkActivated signal runs the same path as a click on its link. The spy
    // then holds the single topic key the dialog asked for.
    emit login.findChild<QLabel*>("lblHelp")->linkActivated("help");
    ASSERT_EQ(asked.count(), 1);
    const QString topic = asked.first().first().toString();
    EXPECT_EQ(help::topic(topic).key, topic);
}
