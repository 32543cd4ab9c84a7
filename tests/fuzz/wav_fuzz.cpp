// libFuzzer harness over the WAV files of the sources: each input is a file's bytes, its first and
// its last channel read, each read curve looked up at a few points as a source does.
#include "fuzz_setup.h"

#include "models/usrwav_files.h"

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
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CSourceCurve curve;
    CWavFormat format;
    std::string reason;
    if (!ParseWavBytes(bytes, 0, 1.0, curve, format, reason))
        return 0;
    LookUpFuzzCurve(curve);
    if (format.channels > 1) {
        CSourceCurve last;
        if (ParseWavBytes(bytes, format.channels - 1, -2.5, last, format, reason))
            LookUpFuzzCurve(last);
    }
    return 0;
}
