/*
 * Tests the INI helpers in util: readIni and writeIni for one key, writeIniKeys for several, and
 * replaceFileContent with temporaryNameFor, through which writes pass. Files are written as UTF-8
 * while older GBK files are still read. Untouched lines keep their bytes, and text that cannot
 * live on one line is refused before the file changes.
 */
#include "util/ini_file.h"

#include "temp_data.h"
#include "util/atomic_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, RoundTripsChineseTextAsPlainUtf8) {
    TempData data;
    const QString ini = data.file("login.ini");
    ASSERT_TRUE(util::writeIni(ini, "login1", "glc", QStringLiteral("总公司")));
    ASSERT_TRUE(util::writeIni(ini, "login1", "qxcb", "1"));
    ASSERT_TRUE(util::writeIni(ini, "Ffield", "yjname1", QStringLiteral("水电押金, 钥匙")));

    EXPECT_EQ(util::readIni(ini, "login1", "glc"), QStringLiteral("总公司"));
    EXPECT_EQ(util::readIni(ini, "login1", "qxcb"), "1");
    EXPECT_EQ(util::readIni(ini, "Ffield", "yjname1"), QStringLiteral("水电押金, 钥匙"));
    // A new section is appended after a blank line, and no byte-order mark is written.
    EXPECT_EQ(readBytes(ini), QStringLiteral("[login1]\nglc=总公司\nqxcb=1\n\n"
                                             "[Ffield]\nyjname1=水电押金, 钥匙\n")
                                  .toUtf8());
}

TEST(IniFile, KeepsValuesVerbatim) {
    TempData data;
    const QString ini = data.file("fields.ini");
    // Spaces at either end, quotes, =, @, %, an empty value and backslashes all read back exactly
    // as written.
    const QString values[] = {" 1", "1 ", "\"quoted\"", "a=b", "@at", "50%", "", "C:\\data\\x"};
    for (const QString& value : values) {
        ASSERT_TRUE(util::writeIni(ini, "s", "k", value)) << value.toStdString();
        EXPECT_EQ(util::readIni(ini, "s", "k"), value);
    }
}

TEST(IniFile, ChangesOneValueAndKeepsEveryOtherLine) {
    TempData data;
    const QString ini = data.file("login.ini");
    writeBytes(ini,
               "; settings\r\n[login1]\r\nGLC = 分部\r\nwww=x\r\n\r\n; next\r\n[other]\r\na=1\r\n");

    // Section and key match in any case. The stored key keeps its spelling GLC and the text up to
    // =, and only what follows is replaced, dropping the old leading space. A new key goes after
    // the section's last entry, before its blank line and comment, and CRLF line ends are kept.
    ASSERT_TRUE(util::writeIni(ini, "LOGIN1", "glc", QStringLiteral("总公司")));
    ASSERT_TRUE(util::writeIni(ini, "login1", "isdz", "1"));
    ASSERT_TRUE(util::writeIni(ini, "other", "b", "2"));
    EXPECT_EQ(readBytes(ini), QStringLiteral("; settings\r\n[login1]\r\nGLC =总公司\r\nwww=x\r\n"
                                             "isdz=1\r\n\r\n; next\r\n[other]\r\na=1\r\nb=2\r\n")
                                  .toUtf8());
}

TEST(IniFile, ReadsOnlyTheNamedSectionAndSkipsMalformedLines) {
    TempData data;
    const QString ini = data.file("x.ini");
    writeBytes(ini,
               "\xEF\xBB\xBF"
               "top=0\n[a]\ngarbage line\n;k=comment\n#k=comment\n[broken\nk= first\nk=second\n"
               "[b]\nk=other\n");
    // The byte-order mark is skipped, and top=0 before any section belongs to none. Garbage and
    // comment lines are ignored, and "[broken" opens no section, so later keys stay in [a]. Of two
    // k keys, the first wins, leading space included.
    EXPECT_EQ(util::readIni(ini, "a", "k"), " first");
    EXPECT_EQ(util::readIni(ini, "b", "k"), "other");
    EXPECT_EQ(util::readIni(ini, "a", "top"), "");
    EXPECT_EQ(util::readIni(ini, "c", "k"), "");
    EXPECT_EQ(util::readIni(ini, "a", "missing"), "");

    ASSERT_TRUE(util::writeIni(ini, "a", "k", "new"));
    // The write leaves the mark and every line before the key unchanged.
    EXPECT_TRUE(readBytes(ini).startsWith("\xEF\xBB\xBF"
                                          "top=0\n[a]\ngarbage line\n"));
    EXPECT_EQ(util::readIni(ini, "a", "k"), "new");
}

TEST(IniFile, MissingFileReadsEmptyAndWriteCreatesFolders) {
    TempData data;
    // A missing file reads as empty text, and writing creates the folders a and b on the way.
    EXPECT_EQ(util::readIni(data.file("none.ini"), "s", "k"), QString());
    const QString deep = data.file("a/b/c.ini");
    ASSERT_TRUE(util::writeIni(deep, "s", "k", "v"));
    EXPECT_EQ(util::readIni(deep, "s", "k"), "v");
}

TEST(IniFile, RefusesWhatCannotBeStoredOnOneLine) {
    TempData data;
    const QString ini = data.file("x.ini");
    // Line breaks in a value are refused, as is a key that is empty, holds = or starts with ;, and
    // a section that is empty or holds a line break. None of these writes creates the file.
    EXPECT_FALSE(util::writeIni(ini, "s", "k", "two\nlines"));
    EXPECT_FALSE(util::writeIni(ini, "s", "k", "cr\r"));
    EXPECT_FALSE(util::writeIni(ini, "s", "a=b", "v"));
    EXPECT_FALSE(util::writeIni(ini, "s", "", "v"));
    EXPECT_FALSE(util::writeIni(ini, "s", ";k", "v"));
    EXPECT_FALSE(util::writeIni(ini, "", "k", "v"));
    EXPECT_FALSE(util::writeIni(ini, "s\n[t]", "k", "v"));
    EXPECT_FALSE(QFile::exists(ini));
    // A folder where the file should be cannot be written.
    EXPECT_FALSE(util::writeIni(data.path(), "s", "k", "v"));
}

TEST(IniFile, ReadsOldGbkFilesAndRewritesThemAsUtf8) {
    TempData data;
    const QString ini = data.file("old.ini");
    // "[login1]\nglc=总公司\n" in GBK
    writeBytes(ini, "[login1]\nglc=\xD7\xDC\xB9\xAB\xCB\xBE\n");
    // The bytes are not valid UTF-8 and are read as GBK. The next write converts the whole file to
    // UTF-8.
    EXPECT_EQ(util::readIni(ini, "login1", "glc"), QStringLiteral("总公司"));
    ASSERT_TRUE(util::writeIni(ini, "login1", "qxcb", "1"));
    EXPECT_EQ(readBytes(ini), QStringLiteral("[login1]\nglc=总公司\nqxcb=1\n").toUtf8());
}

TEST(IniFile, SeveralKeysGoInOneWriteOrNotAtAll) {
    TempData data;
    const QString ini = data.file("login.ini");
    writeBytes(ini, "[login1]\nqxcb=1\n");
    // With true as the last argument, existing keys keep their values and only missing ones are
    // added, so qxcb stays 1. Without it, the next call replaces qxcb.
    ASSERT_TRUE(util::writeIniKeys(ini, "login1", {{"qxcb", "0"}, {"is_sb", "0"}}, true));
    EXPECT_EQ(readBytes(ini), "[login1]\nqxcb=1\nis_sb=0\n");
    ASSERT_TRUE(util::writeIniKeys(ini, "login1", {{"qxcb", "0"}, {"is_dz", "1"}}));
    EXPECT_EQ(readBytes(ini), "[login1]\nqxcb=0\nis_sb=0\nis_dz=1\n");
    // One value that cannot be stored, and none is.
    EXPECT_FALSE(util::writeIniKeys(ini, "login1", {{"www", "x"}, {"glc", "a\nb"}}));
    EXPECT_EQ(readBytes(ini), "[login1]\nqxcb=0\nis_sb=0\nis_dz=1\n");
}

// A write goes through a temporary file of ours (the next start removes
// one a killed run left) and leaves none behind, whether it succeeds or not.
TEST(IniFile, AWriteLeavesTheOldOrTheNewFileAndNoTemporary) {
    TempData data;
    const QString ini = data.file("fields.ini");
    ASSERT_TRUE(util::writeIni(ini, "Ffield", "rs", QStringLiteral("热水")));
    ASSERT_TRUE(util::writeIni(ini, "Ffield", "ls", QStringLiteral("冷水")));
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fields.ini"});

    const QString temp = util::temporaryNameFor(ini);
    EXPECT_TRUE(temp.startsWith(ini + ".")) << temp.toStdString();
    EXPECT_TRUE(temp.endsWith(util::kTemporaryMark)) << temp.toStdString();

    // A folder in the way of the rename: the write fails and cleans up.
    const QString blocked = data.file("blocked.ini");
    // A non-empty folder with the target's name makes the final rename fail.
    QDir().mkpath(blocked + "/inside");
    EXPECT_FALSE(util::replaceFileContent(blocked, "[s]\nk=v\n"));
    // The listing includes hidden files, so any leftover temporary carrying the mark would show up
    // here.
    EXPECT_EQ(QDir(data.path()).entryList({"*" + util::kTemporaryMark}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST(IniFile, WriteErrorTextIsTheOneUsersKnow) {
    EXPECT_EQ(util::kIniWriteError, QStringLiteral("写InI文件错误，请查看输入信息是否正确！"));
}

TEST(SwitchRule, OnlyExactlyOneIsOn) {
    EXPECT_TRUE(util::isSwitchOn("1"));
    // Only the exact text 1 switches on. Spaces, a leading zero, other numbers and words are all
    // off.
    for (const char* off : {"", "0", " 1", "1 ", "01", "true", "yes", "2"})
        EXPECT_FALSE(util::isSwitchOn(QString::fromLatin1(off))) << off;
}

} // namespace
