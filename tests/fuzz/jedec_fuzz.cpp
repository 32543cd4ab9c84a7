// libFuzzer harness over the JEDEC fuse files of the programmable logic arrays: each input is a
// file's text read into a fuse map, whose terms are then read out as a complemented 16-input,
// 8-output array does; the same bytes are also read as the DATA text of an array.
#include "fuzz_setup.h"

#include "digital/pla.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    digital::CFuseMap map;
    digital::CFuseError error;
    constexpr int kInputs = 16, kOutputs = 8;
    if (digital::ReadJedecText(text, map, error) == 0) {
        const digital::CFuseLayout layout = digital::JedecFuseLayout(kInputs, true, 0, 1, 2, 32);
        std::vector<digital::CPlaTerm> terms;
        for (int output = 0; output < kOutputs; ++output)
            digital::PlaOutputTerms(map, layout, kInputs, output, true, terms);
    }
    digital::CFuseMap dataMap;
    digital::ReadFuseData(text, digital::DefinitionFuseCount(kInputs, kOutputs, true), dataMap, error);
    return 0;
}
