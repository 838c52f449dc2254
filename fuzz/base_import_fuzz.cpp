// The base-data import's staging step: any parsed sheet becomes drb lines or
// stops at a date error. A crash, a sanitizer report, a hang, or a line that
// breaks the staging's promises (30 columns, dates valid or null, the
// building copied into glc) is a finding.
#include "base_import.h"
#include "staging_fuzz_input.h"

#include <QDate>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sheet::Sheet sheet = sheetFromBytes(data, size);
    const base_import::Staging staging = base_import::stageSheet(sheet);
    if (staging.lines.size() > static_cast<size_t>(base_import::kLastSheetRow))
        abort();
    for (const QVariantMap& line : staging.lines) {
        if (line.size() != base_import::sheetFields().size() + 2)
            abort();
        if (line.value("expand7").toString().trimmed().isEmpty() ||
            line.value("glc") != line.value("expand7"))
            abort();
        for (const char* date : {"zjyxq", "startdate", "enddate"})
            if (const QVariant v = line.value(date); !v.isNull() && !v.toDate().isValid())
                abort();
    }
    return 0;
}
