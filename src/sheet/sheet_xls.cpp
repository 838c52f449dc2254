/*
 * Reads an .xls by running a separate reader program and decoding the frame it writes to standard
 * output. readXls finds the program and hands it to readXlsInChild. That function starts it with
 * the limits and path as arguments, gathers its output under a deadline and a size cap, and turns
 * each way the child can fail into a NotSpreadsheet sheet with a detail line. Only output from a
 * child that exits normally with code 0 reaches decodeXlsFrame.
 */
#include "sheet_parts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace sheet::detail {

namespace {

#ifdef Q_OS_WIN
const QString kReaderName = QStringLiteral("luanqishe-xls-reader.exe");
#else
const QString kReaderName = QStringLiteral("luanqishe-xls-reader");
#endif

Sheet refused(const QString& detail) {
    Sheet sheet;
    sheet.error = Error::NotSpreadsheet;
    sheet.detail = detail;
    return sheet;
}

// Negative remaining times are clamped to 0, so the waits below never receive a negative timeout.
int msecsLeft(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

// Collects the reader's output until it ends, refusing more than a frame
// within the limits can hold; empty `problem` when it ended by itself.
QByteArray collectOutput(QProcess& child, qint64 maxBytes, int timeoutMs, QString& problem) {
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    while (child.state() != QProcess::NotRunning) {
        // waitForReadyRead also returns false when the child's output closes, not only on timeout;
        // waiting for it to finish here lets the loop end instead of spinning.
        if (!child.waitForReadyRead(msecsLeft(deadline)) && child.state() != QProcess::NotRunning)
            child.waitForFinished(msecsLeft(deadline)); // it closed its output
        output += child.readAllStandardOutput();
        // The size is checked after each read, so no more than one read beyond maxBytes is held
        // before the child is killed.
        if (output.size() > maxBytes)
            problem = QStringLiteral("xls reader wrote more than a sheet within the limits");
        else if (child.state() != QProcess::NotRunning && deadline.hasExpired())
            problem = QStringLiteral("xls reader timed out after %1 ms").arg(timeoutMs);
        if (!problem.isEmpty()) {
            // The child is killed and reaped before returning, and any partial output is dropped.
            child.kill();
            child.waitForFinished();
            return {};
        }
    }
    // Picks up bytes that arrived between the last read and the child's exit.
    return output + child.readAllStandardOutput();
}

} // namespace

QString findXlsReader() {
    // A nonempty LUANQISHE_XLS_READER is returned as is; if it names nothing runnable, that shows
    // up as a start failure in readXlsInChild.
    const QString named = qEnvironmentVariable("LUANQISHE_XLS_READER");
    if (!named.isEmpty())
        return named;
    // applicationDirPath needs an application object, so without one no reader is found.
    if (!QCoreApplication::instance())
        return {};
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kReaderName);
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

Sheet readXls(const QString& path, const Limits& limits) {
    const QString reader = findXlsReader();
    if (reader.isEmpty())
        return refused(
            QStringLiteral("xls reader %1 not found beside the program").arg(kReaderName));
    return readXlsInChild(reader, path, limits, kXlsReaderTimeoutMs);
}

Sheet readXlsInChild(const QString& reader, const QString& path, const Limits& limits,
                     int timeoutMs) {
    QProcess child;
    child.setProgram(reader);
    child.setArguments(xlsReaderArguments(path, limits));
    // Input comes from the null device and standard error is discarded, so standard output carries
    // only the frame.
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(timeoutMs))
        return refused(
            QStringLiteral("xls reader %1 did not start: %2").arg(reader, child.errorString()));
    QString problem;
    const QByteArray output = collectOutput(child, maxXlsFrameBytes(limits), timeoutMs, problem);
    if (!problem.isEmpty())
        return refused(problem);
    if (child.exitStatus() == QProcess::CrashExit)
        return refused(QStringLiteral("xls reader crashed (signal %1)").arg(child.exitCode()));
    if (child.exitCode() != 0)
        return refused(QStringLiteral("xls reader failed with exit code %1").arg(child.exitCode()));
    // The frame is checked again against the parent's own limits.
    return decodeXlsFrame(output, limits);
}

} // namespace sheet::detail
