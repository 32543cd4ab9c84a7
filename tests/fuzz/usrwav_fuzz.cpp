// libFuzzer harness over the user waveform files (.USR) of the sources: each input is a file's
// text, its first waveform and the one named "V(OUT)" read, each read curve looked up at a few
// points as a source does.
#include "fuzz_setup.h"

#include "models/usrwav_files.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadFuzzCurves(data, size, ParseUserWaveformText);
    return 0;
}
