/*
 * Checks the photo file helpers. baseName and fileName build a name from a person, a code and a
 * time, replacing characters that could leave the folder. save writes a JPEG into an image folder
 * under the data path, creating that folder when needed.
 */
#include "photo_files.h"
#include "temp_data.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {
// A fixed time whose minutes (11) and seconds (12) differ, so their order in the name is visible.
const QDateTime kAt(QDate(2021, 3, 5), QTime(10, 11, 12));
} // namespace

TEST(PhotoFiles, NameCarriesSecondsBeforeMinutes) {
    EXPECT_EQ(photo_files::baseName(" 张三 ", "110"), "张三_110");
    // The literal is split to show the order: the date and hour, then the seconds 12, then the
    // minutes 11.
    EXPECT_EQ(photo_files::fileName("张三_110", kAt), "张三_110_2021030510"
                                                      "12"
                                                      "11.jpg");
}

// Path separators, characters reserved in file names, a bare .. and a newline each become
// underscores.
TEST(PhotoFiles, NamesTypedByTheUserStayInsideTheFolder) {
    const struct {
        QString base;
        QString file;
    } cases[] = {
        {"../../etc/x_1", ".._.._etc_x_1_20210305101211.jpg"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i_20210305101211.jpg"},
        {"..", "___20210305101211.jpg"},
        {QString("a") + QChar(0x0A) + "b", "a_b_20210305101211.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(photo_files::fileName(c.base, kAt), c.file) << c.base.toStdString();
}

TEST(PhotoFiles, SaveCreatesTheImageFolderAndWritesAJpeg) {
    TempData data;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const util::TextResult saved = photo_files::save(picture, data.path(), "张三_110", kAt);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.value, QDir(data.path()).filePath("image/张三_110_20210305101211.jpg"));
    QImageReader reader(saved.value);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(64, 48));
}

TEST(PhotoFiles, NothingToSaveOrNowhereToSave) {
    TempData data;
    // A null image fails without creating the folder.
    EXPECT_FALSE(photo_files::save(QImage(), data.path(), "a", kAt).ok());
    EXPECT_FALSE(QFileInfo::exists(data.file("image")));
    // A file where the folder should be.
    writeBytes(data.file("image"), "x");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const util::TextResult r = photo_files::save(picture, data.path(), "a", kAt);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.value.isEmpty());
}
