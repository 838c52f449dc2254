// The batch meter reading's staging step: any parsed sheet becomes plcb rows.
// A crash, a sanitizer report, a hang, or a reading that is not a finite
// number is a finding.
#include "batch_reading.h"
#include "staging_fuzz_input.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sheet::Sheet sheet = sheetFromBytes(data, size);
    for (const QVariantMap& row : batch_reading::stageRows(sheet)) {
        if (row.value("ts").toString().isEmpty())
            abort();
        for (const char* reading : {"rs", "ls", "df", "mq", "rsyl", "lsyl", "ydl", "mqyl"})
            if (!std::isfinite(row.value(reading).toDouble()))
                abort();
    }
    return 0;
}
