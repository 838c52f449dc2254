// luanqishe-xls-reader ROWS COLUMNS CELL_CHARS FILE
// Reads the first worksheet of an .xls file and writes it to standard output
// as a frame (xls_protocol.cpp). It runs apart from the program because
// libfreexl can crash or run away on a damaged file: whatever happens here,
// the program only sees a failed read.
#include "sheet_parts.h"

#include <QFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

enum ExitCode { kRead = 0, kUsage = 2, kNoLimits = 3, kNoOutput = 4 };

#ifdef Q_OS_UNIX
constexpr rlim_t kCpuSeconds = 20;

bool lowerLimit(int resource, rlim_t value) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    // Never raises a limit the user has set lower.
    for (const rlim_t set : {limit.rlim_cur, limit.rlim_max})
        if (set != RLIM_INFINITY && set < value)
            value = set;
    limit.rlim_cur = value;
    return setrlimit(resource, &limit) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
#define LQS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LQS_ADDRESS_SANITIZER 1
#endif
#endif

bool limitSelf() {
    bool ok = lowerLimit(RLIMIT_CPU, kCpuSeconds) && lowerLimit(RLIMIT_CORE, 0);
#ifndef LQS_ADDRESS_SANITIZER
    // The address sanitizer of the fuzz build reserves terabytes up front.
    constexpr rlim_t kAddressSpaceBytes = rlim_t(2) << 30;
    ok = ok && lowerLimit(RLIMIT_AS, kAddressSpaceBytes);
#endif
    return ok;
}
#else
bool limitSelf() {
    return true;
}
#endif

bool writeAll(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(bytes.constData(), 1, bytes.size(), stdout) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!limitSelf())
        return kNoLimits;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    QString path;
    sheet::Limits limits;
    if (!sheet::detail::parseXlsReaderArguments(arguments, path, limits)) {
        std::fputs("usage: luanqishe-xls-reader ROWS COLUMNS CELL_CHARS FILE\n", stderr);
        return kUsage;
    }
    const sheet::Sheet sheet = sheet::detail::readXlsWithFreexl(path, limits);
    return writeAll(sheet::detail::encodeXlsFrame(sheet)) ? kRead : kNoOutput;
}
