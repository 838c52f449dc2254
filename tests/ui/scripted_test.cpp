#include "qt_print.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

TEST(ScriptedPromptTest, RecordsInOrderAndAnswersFromTheQueue) {
    ScriptedPrompt prompt;
    prompt.queueAnswers({true, false});
    prompt.info(QStringLiteral("审核成功！"));
    EXPECT_TRUE(prompt.ask(QStringLiteral("是否要删除该房屋类型")));
    prompt.show(Outcome::failure(QStringLiteral("你没数据操作权力，不能操作数据！")));
    // A success outcome adds no text, which is why only four texts are logged.
    prompt.show(Outcome::success());
    EXPECT_FALSE(prompt.ask(QStringLiteral("是否要对冲该定金金额")));

    EXPECT_EQ(prompt.texts(),
              (QStringList{"审核成功！", "是否要删除该房屋类型", "你没数据操作权力，不能操作数据！",
                           "是否要对冲该定金金额"}));
    // The failure outcome is logged as a warning.
    EXPECT_EQ(prompt.entries()[2].kind, ScriptedPrompt::Kind::Warning);
    EXPECT_EQ(prompt.pendingAnswers(), 0);
    EXPECT_TRUE(prompt.failures().isEmpty());
}

TEST(ScriptedPromptTest, AQuestionWithoutAnAnswerFailsLoudlyAndReadsAsNo) {
    ScriptedPrompt prompt;
    QStringList handled;
    prompt.setFailureHandler([&](const QString& f) { handled << f; });
    // With no queued answer the question reads as no, and the failure text goes both to failures
    // and to the handler.
    EXPECT_FALSE(prompt.ask(QStringLiteral("是否要删除该操作员")));
    EXPECT_EQ(prompt.failures(), QStringList{"unexpected question: 是否要删除该操作员"});
    EXPECT_EQ(handled, prompt.failures());
}

TEST(ScriptedFileDialogsTest, AnswersRequestsAndReportsUnexpectedOnes) {
    ScriptedFileDialogs files;
    files.queueAnswer(QStringLiteral("/tmp/a.xlsx"));
    files.queueAnswer(QString()); // the user cancels
    EXPECT_EQ(files.saveFile(QStringLiteral("导出"), QStringLiteral("Excel (*.xlsx)")),
              QStringLiteral("/tmp/a.xlsx"));
    // openFile takes the second queued answer, the empty cancel, even though the first went to a
    // save dialog.
    EXPECT_EQ(files.openFile(QStringLiteral("导入"), QStringLiteral("Excel (*.xlsx)")), QString());
    EXPECT_TRUE(files.failures().isEmpty());
    // The queue is empty by now, so chooseFolder returns an empty string and records a failure,
    // yet its request is still logged.
    EXPECT_EQ(files.chooseFolder(QStringLiteral("备份目录")), QString());
    ASSERT_EQ(files.requests().size(), 3);
    EXPECT_EQ(files.requests()[0].kind, ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(files.requests()[2].kind, ScriptedFileDialogs::Kind::Folder);
    EXPECT_EQ(files.failures(), QStringList{"unexpected file dialog: 备份目录"});
}
