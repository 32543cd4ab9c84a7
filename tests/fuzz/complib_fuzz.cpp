// libFuzzer harness over the component library file: each input is read as a library (the text or
// the binary form), its text in the writer's form is written and read again, and that library's
// text must be the same.
#include "fuzz_setup.h"

#include "components/comp_lib_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("input.cmp", data, size);
    CCompLibFile library;
    CCompLibFault fault;
    if (ReadComponentFile(library, path, &fault) != 0)
        return 0;
    const std::string first = ComponentLibraryText(library);
    const std::string written = WriteFuzzFile("written.cmp", reinterpret_cast<const uint8_t*>(first.data()),
                                              first.size());
    CCompLibFile again;
    const int status = ReadComponentFile(again, written, &fault);
    if (status != 0) {
        std::fprintf(stderr, "ondrix fuzz: the written library does not read again (%d, line %d: %s)\n", status,
                     fault.line, fault.reason.c_str());
        std::abort();
    }
    RequireSameText("component library", first, ComponentLibraryText(again));
    return 0;
}
