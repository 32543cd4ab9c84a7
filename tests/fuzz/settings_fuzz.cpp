// libFuzzer harness over the settings file: each input is loaded over the defaults and the settings
// written; loaded over the defaults again, the written file must give the same file once more.
#include "fuzz_setup.h"

#include "app/window_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("input.dat", data, size);
    const std::string folder = PrepareFuzzProcess();
    SetDefaultSettings();
    LoadSettingsFile(path);
    const std::string written = folder + "/written.dat";
    if (WriteSettingsFile(written) == 0) {
        SetDefaultSettings();
        LoadSettingsFile(written);
        const std::string again = folder + "/again.dat";
        if (WriteSettingsFile(again) == 0)
            RequireSameText("settings file", ReadFuzzFile(written), ReadFuzzFile(again));
    }
    return 0;
}
