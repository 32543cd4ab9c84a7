// libFuzzer harness over the stimulus files of the FSTIM generators: each input is a file's text, read
// once and repeated, its times read by the program's number reader, and its columns bound to pins
// of the signal names it declares.
#include "fuzz_setup.h"

#include "digital/file_stimulus.h"
#include "support/number_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const digital::StimTimeReader readTime = [](const std::string& time, double& value, std::string& message) {
        int error = 0;
        value = StrToValue(time.c_str(), &error, nullptr, nullptr);
        if (error)
            message = "not a number";
        return error == 0;
    };
    for (const int64_t repeat : {int64_t{1}, int64_t{3}}) {
        digital::CStimFile file;
        digital::CStimFileError error;
        if (digital::ParseStimulusFile(text, repeat, readTime, file, error) != 0)
            return 0;
        std::vector<std::string> pins(file.names.rbegin(), file.names.rend());
        pins.push_back("NO_SUCH_SIGNAL");
        digital::MapStimulusPins(pins, file, error);
    }
    return 0;
}
