/*
 * Tests the file helpers in util inside a TempData folder. It covers splitting a path into name
 * and extension, renaming that leaves an existing target alone, and copying that picks a free
 * numbered name instead of replacing. Each helper returns a result with ok(), value and error, and
 * the error text is checked where the test spells it out.
 */
#include "util/file_util.h"

#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(FileNames, SplitNameAndExtension) {
    const struct {
        const char* path;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/data/backup/fw.jbk", "fw.jbk", ".jbk"},
        {"image\\001.jpg", "001.jpg", ".jpg"},
        {"c:\\dir.d\\file", "file", ""},
        {"archive.tar.gz", "archive.tar.gz", ".gz"},
        {"/home/u/.profile", ".profile", ".profile"},
        {"备份/租房.mdb", "租房.mdb", ".mdb"},
    };
    for (const auto& c : cases) {
        const auto name = util::fileNameOf(QString::fromUtf8(c.path));
        EXPECT_TRUE(name.ok()) << c.path;
        EXPECT_EQ(name.value, QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(util::fileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext))
            << c.path;
    }
    // A path that is empty or ends in a separator has no name, and the error message embeds the
    // path as given.
    for (const char* bad : {"", "/data/", "c:\\dir\\"}) {
        const auto name = util::fileNameOf(QString::fromLatin1(bad));
        EXPECT_EQ(name.error, QStringLiteral("文件路径") + QString::fromLatin1(bad) +
                                  QStringLiteral("错误，无法得到改路径下的文件名！"));
    }
}

TEST(RenameFile, RenamesAndNeverReplaces) {
    TempData data;
    writeBytes(data.file("fw.mdb"), "db");
    const auto renamed = util::renameFile(data.file("fw.mdb"), data.file("fw.jbk"));
    EXPECT_TRUE(renamed.ok());
    EXPECT_EQ(readBytes(data.file("fw.jbk")), "db");
    EXPECT_FALSE(QFile::exists(data.file("fw.mdb")));

    writeBytes(data.file("other"), "keep");
    // The target exists, so the rename fails, reports both paths joined by " To " and leaves the
    // target's bytes in place.
    const auto refused = util::renameFile(data.file("fw.jbk"), data.file("other"));
    EXPECT_EQ(refused.error,
              util::kRenameFailed + data.file("fw.jbk") + " To " + data.file("other"));
    EXPECT_EQ(readBytes(data.file("other")), "keep");

    const auto missing = util::renameFile(data.file("absent"), data.file("x"));
    EXPECT_EQ(missing.error, util::kRenameFailed + data.file("absent") + " To " + data.file("x"));
}

TEST(CopyFile, PicksAFreeNameInsteadOfReplacing) {
    TempData data;
    // The bytes include a NUL and 0xFF, so the copy is checked byte for byte.
    const QByteArray bytes("\x00\x01\xFFjet", 6);
    writeBytes(data.file("fw.mdb"), bytes);
    QDir().mkpath(data.file("backup"));

    const auto first = util::copyFile(data.file("fw.mdb"), data.file("backup/fw.mdb"));
    const auto second = util::copyFile(data.file("fw.mdb"), data.file("backup/fw.mdb"));
    // Each copy to a taken name gets " (2)", " (3)" and so on before the extension. A folder as
    // target means the source's name inside that folder, so this third copy becomes fw (3).mdb.
    // Copying a file onto itself yields fw (2).mdb beside it.
    const auto third = util::copyFile(data.file("fw.mdb"), data.file("backup"));
    const auto noExt = util::copyFile(data.file("fw.mdb"), data.file("fw.mdb"));
    ASSERT_TRUE(first.ok() && second.ok() && third.ok() && noExt.ok());
    EXPECT_EQ(first.value, data.file("backup/fw.mdb"));
    EXPECT_EQ(second.value, data.file("backup/fw (2).mdb"));
    EXPECT_EQ(third.value, data.file("backup/fw (3).mdb"));
    EXPECT_EQ(noExt.value, data.file("fw (2).mdb"));
    for (const auto* r : {&first, &second, &third, &noExt})
        EXPECT_EQ(readBytes(r->value), bytes);

    writeBytes(data.file("notes"), "n");
    writeBytes(data.file("copy"), "old");
    const auto plain = util::copyFile(data.file("notes"), data.file("copy"));
    // Without an extension the number goes at the end of the name, and the existing file keeps its
    // content.
    EXPECT_EQ(plain.value, data.file("copy (2)"));
    EXPECT_EQ(readBytes(data.file("copy")), "old");
}

TEST(CopyFile, FailsWithoutASourceOrAWritableTarget) {
    TempData data;
    EXPECT_FALSE(util::copyFile(data.file("absent"), data.file("x")).ok());
    // A folder as source fails, as does a target whose folder does not exist. A failed copy leaves
    // value empty.
    EXPECT_FALSE(util::copyFile(data.path(), data.file("x")).ok());
    writeBytes(data.file("a"), "a");
    const auto r = util::copyFile(data.file("a"), data.file("no/such/folder/a"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.value, QString());
}

} // namespace
