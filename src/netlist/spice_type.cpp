/*
 * Settles a text's dialect by trying three sources in order, the run, a tag in the text's last
 * bytes and the program default, and stopping at the first that is not kDialectNone.
 */
#include "netlist/spice_type.h"

#include "support/spice_dialect.h"
#include "support/page_source.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"

#include <cstdio>
#include <string>

int DefaultSpiceType = kDialectNone;

namespace {

constexpr char kSpiceTypeTag[] = ";$SPICETYPE=";
constexpr long kTailBytes = 22;

int TypeOfTail(std::string tail)
{
    const size_t at = UpperCopy(tail).find(kSpiceTypeTag);
    if (at == std::string::npos)
        return kDialectNone;
    // sizeof counts the terminating null, hence the minus 1: the name starts 12 characters past
    // the tag's start. That leaves 10 of the 22 bytes for the name and its line end; anything
    // longer pushes the tag out of the tail, and it is not found.
    std::string name = tail.substr(at + sizeof(kSpiceTypeTag) - 1);
    name = TrimmedCopy(name.substr(0, name.find_first_of("\r\n")));
    return SpiceTypeFromName(name.c_str());
}

// The last 22 bytes of a memory text or of a file stream of more than 21 bytes; "" when there are
// none to read. The stream's position and state are left as they were.
std::string TailOf(const CTextFile& source)
{
    if (source.memText) {
        const int from = source.memLength > kTailBytes ? source.memLength - static_cast<int>(kTailBytes) : 0;
        return std::string(source.memText + from, static_cast<size_t>(source.memLength - from));
    }
    std::FILE* stream = source.stream;
    if (!stream)
        return {};
    const long position = std::ftell(stream);
    if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) {
        std::clearerr(stream);
        return {};
    }
    std::string tail;
    // With fewer than 22 bytes the seek would land before the start, so a 21-byte stream gives an
    // empty tail.
    if (std::ftell(stream) > kTailBytes - 1 && std::fseek(stream, -kTailBytes, SEEK_END) == 0) {
        char bytes[kTailBytes];
        if (std::fread(bytes, 1, sizeof bytes, stream) == sizeof bytes)
            tail.assign(bytes, sizeof bytes);
    }
    std::clearerr(stream);
    std::fseek(stream, position, SEEK_SET);
    return tail;
}

} // namespace

int DetermineSpiceType(const CTextFile& source)
{
    int type = source.run ? source.run->GetSpiceDialect() : kDialectNone;
    if (type == kDialectNone)
        type = TypeOfTail(TailOf(source));
    if (type == kDialectNone)
        type = DefaultSpiceType;
    // Callers never get kDialectNone.
    return type == kDialectNone ? kDialectAmbiguous : type;
}
