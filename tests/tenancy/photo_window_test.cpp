/*
 * Tests the photo window on a machine without a camera, feeding pictures through scripted file
 * dialogs. It checks what is saved under the data folder and what is recorded in the session. The
 * pictures are solid colours, so a saved JPEG can be checked by a single pixel.
 */
#include "gui_test.h"
#include "photo_window.h"
#include "scripted_file_dialogs.h"
#include "still_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// Machines under test have no camera: the window says so, and a picture
// file stands in for the grab.
struct PhotoWindowTest : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        // Any failure the scripted dialogs report fails the test.
        files.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    std::unique_ptr<TfrmPz> open() {
        auto w = std::make_unique<TfrmPz>(*dm, prompt, files, "张三_110");
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Events are processed once, so the camera start, which runs after the window is up, has
        // happened before the test looks.
        QCoreApplication::processEvents(); // the camera starts once the window is up
        return w;
    }
    QString picture(const QString& name, Qt::GlobalColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = data.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The same file name that photo_files_test expects for this base name at the fixed time.
    QString expectedPath() const {
        return QDir(data.path()).filePath("image/张三_110_20210305101211.jpg");
    }
};

} // namespace

TEST_F(PhotoWindowTest, WithoutACameraAPictureFileIsSavedIntoANewImageFolder) {
    // A stale path is set to show that showing the window clears it.
    dm->session().lastPhotoPath = "old.jpg";
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "拍照");
    EXPECT_FALSE(w->hasCamera());
    EXPECT_EQ(prompt.texts(), QStringList({"No capture driver selected"}));
    EXPECT_TRUE(dm->session().lastPhotoPath.isEmpty()) << "cleared at each showing";
    // Without a camera, grabbing fails with a message and the format button does nothing.
    click(*w, "btnGrab");
    EXPECT_EQ(prompt.lastText(), "拍摄照片失败");
    click(*w, "btnFormat"); // nothing to set without a camera

    // A second picture replaces the first; only the last is saved.
    files.queueAnswer(picture("first.png", Qt::red));
    // Each btnFromFile click consumes one queued path, and the second picture replaces the first.
    click(*w, "btnFromFile");
    files.queueAnswer(picture("second.png", Qt::blue));
    click(*w, "btnFromFile");
    // The image folder appears only on save.
    ASSERT_FALSE(QFileInfo::exists(data.file("image")));
    click(*w, "btnSave");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->savedPath(), expectedPath());
    EXPECT_EQ(dm->session().lastPhotoPath, expectedPath());
    const QImage saved(expectedPath());
    ASSERT_FALSE(saved.isNull());
    // JPEG is lossy, so blue is checked against a threshold rather than exactly.
    EXPECT_GT(qBlue(saved.pixel(20, 15)), 200);
    // Only the no-driver and grab-failure messages were shown.
    EXPECT_EQ(prompt.texts().size(), 2);
}

TEST_F(PhotoWindowTest, NothingIsSavedBeforeAPictureOrWithoutTheRight) {
    auto w = open();
    click(*w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "没有照片可以保存，请先拍照");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->savedPath().isEmpty());

    files.queueAnswer(data.file("missing.png"));
    // A path to a missing file is refused with a message.
    click(*w, "btnFromFile");
    EXPECT_EQ(prompt.lastText(), "无法读取该图片文件");

    // Without expand17 in the rights, saving is refused and no file is written.
    dm->session().rights.remove("expand17");
    files.queueAnswer(picture("p.png", Qt::red));
    click(*w, "btnFromFile");
    click(*w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "你没数据操作权力，不能操作数据！");
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));

    // Quitting rejects the dialog and leaves both paths empty.
    click(*w, "btnQuit");
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(w->savedPath().isEmpty());
    EXPECT_TRUE(dm->session().lastPhotoPath.isEmpty());
}
