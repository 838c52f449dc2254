// The client import's staging step: any parsed sheet becomes staged clients,
// each with a name. A crash, a sanitizer report or a hang is a finding.
#include "client_import.h"
#include "staging_fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sheet::Sheet sheet = sheetFromBytes(data, size);
    for (const client_import::StagedRow& row : client_import::stageRows(sheet))
        if (row.name.isEmpty() || row.name != row.name.trimmed())
            abort();
    return 0;
}
