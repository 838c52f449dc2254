// The browsing windows, the overview and the batch printing over a data
// folder (luanqishe-cli demo makes one), for looking at them under a real
// display: browser_demo DIR cb|money|rz|tf|fwsb|czrz|client1|dysfd|dytzd
// [out.png] shows the window and, given a file, saves a picture of it and exits.
#include "batch_print_window.h"
#include "browser_windows.h"
#include "clock.h"
#include "message_box_prompt.h"
#include "overview_window.h"
#include "scripted_file_dialogs.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <memory>

namespace {

// Maps the window argument to a dialog. Any name not matched above opens the batch printing
// window, dysfd included. Only dytzd selects the notice kind instead of the sheet.
std::unique_ptr<QDialog> windowFor(const QString& name, TDM& dm, Prompt& prompt,
                                   FileDialogs& files) {
    if (name == QLatin1String("cb"))
        return std::make_unique<TfrmQry_cb>(dm, prompt);
    if (name == QLatin1String("money"))
        return std::make_unique<TfrmQry_money>(dm, prompt, files);
    if (name == QLatin1String("rz"))
        return std::make_unique<TfrmQry_rz>(dm, prompt);
    if (name == QLatin1String("tf"))
        return std::make_unique<TfrmQry_tf>(dm, prompt);
    if (name == QLatin1String("fwsb"))
        return std::make_unique<TfrmQry_fwsb>(dm, prompt);
    if (name == QLatin1String("czrz"))
        return std::make_unique<TfrmQry_czrz>(dm, prompt);
    if (name == QLatin1String("client1"))
        return std::make_unique<TfrmClient1>(dm, prompt);
    return std::make_unique<TfrmPl_dysfd>(
        dm, prompt, files,
        name == QLatin1String("dytzd") ? batch_prints::Kind::Notice : batch_prints::Kind::Sheet);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // Too few arguments exit with code 2 and print no message.
    if (argc < 3)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    SystemClock clock;
    TDM dm(dir, clock);
    // A data folder that fails to connect exits with code 1 before any window is created.
    if (!dm.connect())
        return 1;
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    // Every right is granted, so the window shows whatever it offers to a fully entitled operator.
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    // Prompts appear as real message boxes, while file dialogs are scripted.
    MessageBoxPrompt prompt;
    ScriptedFileDialogs files;
    const std::unique_ptr<QDialog> window = windowFor(name, dm, prompt, files);
    // The window is sized to its contents before it is shown, so the saved picture has that size.
    window->adjustSize();
    window->show();
    if (!out.isEmpty())
        QTimer::singleShot(800, window.get(), [&window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    return QApplication::exec();
}
