// Library index files and the folder walk, run by the built program. A damaged index file of a
// library (cut short, an item past the end of the library, numbers that overflow, a negative line,
// an item that points inside a statement) is checked against its library and rebuilt: the run finds
// its model and the index file is the one a fresh scan writes. A search of the sub-folders that
// stops at its bound says so in the not-found message.
//
// The circuit is the divider V1 = 10 V, R1 = 1k over R2 = 1k with the library's model RMOD (R=2):
// V(OUT) = 10 * 2k / 3k = 6.666667 V; the library's other model (R=5) would give 8.333333 V. The
// folder walk's divider has R2 = {RLOW} from an included file (2k: the same 6.666667 V).
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The numeric output prints seven significant digits.
constexpr double kIndexPrinted = 1e-6;

const char* const kLibrary = "* fixed library\n.MODEL ROTHER RES(R=5)\n* the one used\n.MODEL RMOD RES(R=2)\n";

class LibraryIndexBatch : public testdoubles::AcRunFixture {
protected:
    // The divider with this lower part, run with its index files in the scratch folder's cache; the
    // exit code.
    int RunDivider(const std::string& statements, const std::string& lower = "R2 OUT 0 RMOD 1K")
    {
        circuit = "circuit";
        WriteBytes(dir / "circuit.cir", "Divider\n" + statements + "V1 IN 0 DC 10\nR1 IN OUT 1K\n" + lower +
                                            "\n.DC V1 10 10 1\n.PRINT DC V(OUT)\n.END\n");
        WriteBytes(dir / "runs.bat", "circuit.cir /D\n");
        return testdoubles::RunBatchFile(dir, "runs.bat", "XDG_CACHE_HOME=" + testdoubles::Quoted(dir / "cache") + " ");
    }
    double Out()
    {
        const valuetable::ValueTable table = TableOf("DNO");
        return table.rows.size() == 1 && table.rows[0].size() >= 2 ? table.rows[0][1] : 0.0;
    }
    // The index file of fixed.lib in the cache (NOM.LIB, searched by every run, has its own), or empty.
    std::string IndexFile() const
    {
        std::string found;
        std::error_code error;
        for (fs::directory_iterator it(dir / "cache/ondrix/inx", error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".inx" && it->path().filename().string().rfind("fixed.lib.", 0) == 0)
                found = it->path().string();
        return found;
    }
};

std::string WithInt(std::string bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(LibraryIndexBatch, ADamagedIndexIsRebuiltAndTheModelFound)
{
    WriteBytes(dir / "fixed.lib", kLibrary);
    ASSERT_EQ(RunDivider(".LIB fixed.lib\n"), kExitOk) << Report();
    EXPECT_NEAR(Out(), 20.0 / 3.0, kIndexPrinted * 20.0 / 3.0);
    const std::string indexPath = IndexFile();
    ASSERT_FALSE(indexPath.empty()) << "no index file written";
    const std::string good = ReadBytes(indexPath);
    // The last item (RMOD) ends the file: its offset and length (8 bytes each), then its line (4).
    ASSERT_GT(good.size(), 40u);
    const size_t offsetAt = good.size() - 20;
    const size_t lengthAt = good.size() - 12;
    const size_t lineAt = good.size() - 4;
    const std::string library = kLibrary;
    const uint64_t rmodOffset = library.find(".MODEL RMOD");
    const uint64_t rmodLength = library.size() - rmodOffset;
    ASSERT_EQ(good.substr(offsetAt, 8), WithInt(std::string(8, '\0'), 0, rmodOffset, 8));
    // The item count stands before the first item: its kind (4 bytes), then its name of two length bytes.
    const size_t rotherAt = good.find(std::string("\x06\x00ROTHER", 8));
    ASSERT_NE(rotherAt, std::string::npos);
    const size_t countAt = rotherAt - 8;
    ASSERT_EQ(good.substr(countAt, 8), std::string("\x02\x00\x00\x00\x01\x00\x00\x00", 8));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut inside the last item", good.substr(0, good.size() - 6)},
        {"an offset past the end", WithInt(good, offsetAt, library.size() + 100, 8)},
        {"numbers that overflow", WithInt(WithInt(good, offsetAt, INT64_MAX - 10, 8), lengthAt, INT64_MAX - 10, 8)},
        {"a negative length", WithInt(good, lengthAt, static_cast<uint64_t>(-5), 8)},
        {"a negative line", WithInt(good, lineAt, static_cast<uint32_t>(INT32_MIN), 4)},
        {"a line past the offset", WithInt(good, lineAt, 2'000'000'000u, 4)},
        {"an item inside its statement", WithInt(WithInt(good, offsetAt, rmodOffset + 7, 8), lengthAt, rmodLength - 7, 8)},
        {"an item on the wrong line", WithInt(good, lineAt, 3, 4)},
        {"an item count past the items", WithInt(good, countAt, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(indexPath, c.bytes);
        EXPECT_EQ(RunDivider(".LIB fixed.lib\n"), kExitOk) << Report();
        EXPECT_NEAR(Out(), 20.0 / 3.0, kIndexPrinted * 20.0 / 3.0);
        EXPECT_EQ(Report().find("Cannot access"), std::string::npos) << Report();
        EXPECT_EQ(IndexFile(), indexPath);
        EXPECT_EQ(ReadBytes(indexPath), good) << "the index file was not rebuilt";
    }
}

// A folder of 4,001 sub-folders is wider than the walk's bound: the folder itself and the first 3,999
// sub-folders are looked in, the last two not. An include file and a library are looked for there.
TEST_F(LibraryIndexBatch, AWalkStoppedAtItsBoundSaysSo)
{
    char name[32];
    for (int i = 0; i <= 4000; ++i) {
        std::snprintf(name, sizeof name, "wide/d%04d", i);
        fs::create_directories(dir / name);
    }
    const std::string path = ".PATH MYLIBS \"" + (dir / "wide") + "\"\n";
    const std::string note = "(the search stopped after 4000 folders)";
    const struct {
        const char* file;
        std::string text;
        std::string statement;
        std::string lower;
    } kinds[] = {
        {"divider.inc", ".PARAM RLOW=2K\n", ".INC \"<MYLIBS>divider.inc\"\n", "R2 OUT 0 {RLOW}"},
        {"fixed.lib", kLibrary, ".LIB \"<MYLIBS>fixed.lib\"\n", "R2 OUT 0 RMOD 1K"},
    };
    const struct {
        const char* folder;
        bool found;
    } cases[] = {{"d3998", true}, {"d3999", false}, {"d4000", false}};
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(kind.statement + c.folder);
            const std::string file = dir / (std::string("wide/") + c.folder + "/" + kind.file);
            WriteBytes(file, kind.text);
            const int code = RunDivider(path + kind.statement, kind.lower);
            fs::remove(file);
            if (c.found) {
                EXPECT_EQ(code, kExitOk) << Report();
                EXPECT_NEAR(Out(), 20.0 / 3.0, kIndexPrinted * 20.0 / 3.0);
                EXPECT_EQ(Report().find(note), std::string::npos) << Report();
                continue;
            }
            EXPECT_EQ(code, kExitErrors);
            // The message shows the start of the folders searched: the note comes first.
            EXPECT_NE(Report().find("Searched:\t" + note + "\n"), std::string::npos) << Report();
        }
    }
}

} // namespace
