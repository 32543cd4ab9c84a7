// libFuzzer harness over the library index: each input is used twice.
//  - As a library text: indexed by a scan (which writes the index file), then, with the index held
//    in memory forgotten, indexed again from that index file, which must give the same items; the
//    text of each item is read.
//  - As the items of an index file (their count, then each item) behind a header that matches a
//    library of the scratch folder, so that the reader goes past the header: whatever the items
//    are, an index that loads gives items whose texts can be read.
#include "fuzz_setup.h"

#include "models/library_index.h"
#include "support/bin_file.h"
#include "support/file_header.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The items as one text, in order.
std::string ItemsText(const CLibraryIndex& index)
{
    std::string text;
    for (const CLibraryItem& item : index.items)
        text += std::to_string(static_cast<int>(item.kind)) + " " + item.name + " " + item.keyword + " " +
                std::to_string(item.offset) + " " + std::to_string(item.length) + " " + std::to_string(item.line) +
                "\n";
    return text;
}

void ReadEachItem(const std::string& path, const CLibraryIndex& index)
{
    std::string text;
    for (const CLibraryItem& item : index.items)
        ReadLibraryItemText(path, item, text);
}

// A fresh index of the library: neither in memory nor as an index file.
int FreshIndex(const std::string& path, std::shared_ptr<const CLibraryIndex>& index)
{
    ClearLibraryIndexCache();
    std::error_code ignored;
    std::filesystem::remove(LibraryIndexPath(path), ignored);
    return LoadLibraryIndex(path, index);
}

void WriteInt64(CBinFile& file, int64_t value)
{
    const auto bits = static_cast<uint64_t>(value);
    file.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu)));
    file.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

// The library whose index file the items of the input go into, written once.
const std::string& FixedLibrary()
{
    static const std::string path = [] {
        static const char text[] = ".MODEL D1 D(IS=1E-14)\n.SUBCKT AMP IN OUT\nR1 IN OUT 1K\n.ENDS\n.PARAM K=2\n";
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
        return WriteFuzzFile("fixed.lib", bytes, sizeof text - 1);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string library = WriteFuzzFile("input.lib", data, size);
    std::shared_ptr<const CLibraryIndex> scanned;
    if (FreshIndex(library, scanned) == 0 && scanned) {
        ClearLibraryIndexCache();
        std::shared_ptr<const CLibraryIndex> stored;
        if (LoadLibraryIndex(library, stored) != 0 || !stored) {
            std::fprintf(stderr, "ondrix fuzz: the library's index does not load again\n");
            std::abort();
        }
        RequireSameText("library index", ItemsText(*scanned), ItemsText(*stored));
        ReadEachItem(library, *stored);
    }

    const std::string& fixed = FixedLibrary();
    std::shared_ptr<const CLibraryIndex> index;
    if (FreshIndex(fixed, index) != 0 || !index)
        std::abort();
    struct stat info {};
    if (stat(fixed.c_str(), &info) != 0)
        std::abort();
    CBinFile file;
    if (file.OpenWrite(LibraryIndexPath(fixed).c_str()) != 0)
        return 0;
    file.WriteHeader("INX", MakeVersion(10, 0));
    file.WriteString(fixed.c_str());
    WriteInt64(file, static_cast<int64_t>(info.st_size));
    WriteInt64(file, static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec);
    file.Write(data, static_cast<int>(size));
    file.Close();
    ClearLibraryIndexCache();
    if (LoadLibraryIndex(fixed, index) == 0 && index)
        ReadEachItem(fixed, *index);
    return 0;
}
