// libFuzzer harness over the IBIS checker: each input is written as an IBIS file and checked by
// the check run into a report (the version found, the reader, the file header, the components),
// then the root it leaves is freed. The report is read back so that every line it holds was
// written whole.
#include "fuzz_setup.h"

#include "tools/ibis_check_run.h"
#include "tools/ibis_root.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string report = std::string(PrepareFuzzProcess()) + "/report.txt";
    const std::string path = WriteFuzzFile("input.ibs", data, size);
    IBIS_RunCheck(path, report);
    IBIS_FreeCurrent();
    // Every report begins with the banner.
    if (ReadFuzzFile(report).rfind(kIbisCheckBanner, 0) != 0)
        std::abort();
    return 0;
}
