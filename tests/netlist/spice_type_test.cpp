// The SPICE type of a text source that does not know it yet.
#include "netlist/spice_type.h"

#include "../common/temp_dir.h"
#include "netlist/spice_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class DefaultSpiceTypeScope {
public:
    explicit DefaultSpiceTypeScope(int type) : saved_(DefaultSpiceType) { DefaultSpiceType = type; }
    ~DefaultSpiceTypeScope() { DefaultSpiceType = saved_; }
    DefaultSpiceTypeScope(const DefaultSpiceTypeScope&) = delete;
    DefaultSpiceTypeScope& operator=(const DefaultSpiceTypeScope&) = delete;

private:
    int saved_;
};

// A file's type comes from the comment at its end; reading then starts at its first line all the same.
TEST(DetermineSpiceType, FileStreamTailNamesTheTypeAndTheStreamStaysWhereItWas)
{
    struct Case {
        const char* text;
        int defaultType;
        int type;
    };
    const Case cases[] = {
        {"title\r\nR1 1 0 1K\r\n;$SpiceType=HSPICE\r\n", kDialectNone, kDialectHSpice},
        {"title\nR1 1 0 1K\n;$SpiceType=spice3", kDialectNone, kDialectSpice3},
        {"title\r\nR1 1 0 1K\r\n", kDialectPSpice, kDialectPSpice},   // no comment: the default
        {"title\r\nR1 1 0 1K\r\n", kDialectNone, kDialectAmbiguous},  // no default either
        {"t\r\n", kDialectNone, kDialectAmbiguous},                     // too short to hold a comment
    };
    TempDir folder;
    for (const Case& c : cases) {
        const std::string path = folder / "typed.cir";
        std::ofstream(path, std::ios::binary) << c.text;
        DefaultSpiceTypeScope scope(c.defaultType);
        CTextFile source;
        ASSERT_EQ(source.OpenInput(path.c_str()), 0);
        char* line = nullptr;
        ASSERT_EQ(ReadSourceLine(&source, &line, nullptr), kStatusOk) << c.text;
        EXPECT_EQ(source.spiceType, c.type) << c.text;
        EXPECT_STREQ(line, c.text[1] == '\r' ? "T" : "TITLE") << c.text;
        str_free(&line);
        source.Close();
    }
}

TEST(DetermineSpiceType, MemoryTextTailNamesTheType)
{
    // The comment must lie within the last 22 bytes.
    const char text[] = "title\r\nR1 1 0 1K\r\n;$SpiceType=PSPICE\r\n";
    const char tooLong[] = "title\r\nR1 1 0 1K\r\n;$SpiceType=ONDXSPICE\r\n";
    CTextFile source;
    source.memText = text;
    source.memLength = static_cast<int>(sizeof text - 1);
    EXPECT_EQ(DetermineSpiceType(source), kDialectPSpice);
    source.memText = tooLong;
    source.memLength = static_cast<int>(sizeof tooLong - 1);
    EXPECT_EQ(DetermineSpiceType(source), kDialectAmbiguous);
    source.memText = nullptr;
}

} // namespace
