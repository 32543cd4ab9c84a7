// The numeric outputs of the bundled batch, byte for byte as the reference files keep them (the
// line of the main header with the date and time aside), and the rows of a schematic circuit's
// analysis that plot without printing: a batch run leaves them out of its output as if they were
// not there.
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace example_outputs_test {

namespace fs = std::filesystem;

// The lines of the file's bytes (line ends kept), without the header line that holds the run's date
// and time.
std::vector<std::string> LinesWithoutDate(const std::string& bytes)
{
    static const std::regex date(R"(\d+/\d+/\d+ \d+:\d\d:\d\d [AP]M)");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
        if (!std::regex_search(line, date))
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExampleOutputs : public ::testing::Test {
protected:
    void Copy(const char* name) { fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / name, dir / name); }
    std::string Output(const std::string& name) const { return Bytes(dir / name); }
    TempDir dir;
};

TEST_F(ExampleOutputs, TheBundledBatchWritesTheReferenceOutputs)
{
    for (const char* name : {"rc_filter.cir", "rectifier.cir", "transistor_curves.cir", "loop_gain.cir",
                             "mixed_signal.cir", "runs.bat"})
        Copy(name);
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << testdoubles::ReadText(dir, "stderr.txt");
    for (const char* name : {"rc_filter.TNO", "rc_filter.ANO", "rectifier.TNO", "transistor_curves.DNO",
                             "loop_gain.SNO", "mixed_signal.TNO"}) {
        const std::string reference = Bytes(fs::path(ONDRIX_TEST_DATA) / "example_outputs" / (std::string(name) + ".ref"));
        ASSERT_FALSE(reference.empty()) << name;
        const std::string output = Output(name);
        EXPECT_EQ(LinesWithoutDate(output), LinesWithoutDate(reference)) << name;
    }
}

// The loop's AC phase row with its plot group and no OUTPUT: the batch's AC output is that of the
// circuit without the row; with OUTPUT the row prints its column.
TEST_F(ExampleOutputs, ARowThatOnlyPlotsLeavesTheBatchOutputAsWithoutIt)
{
    const std::string circuit = Bytes(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir");
    const std::string row = "[WaveForm]\r\nAnalysis=AC\r\nPlt=2\r\nXExp=F\r\nYExp=PH(V(X))\r\nOptions=OUTPUT,LINEARY\r\n\r\n";
    const size_t at = circuit.find(row);
    ASSERT_NE(at, std::string::npos);
    auto acOutput = [&](const std::string& replacement) {
        std::string text = circuit;
        text.replace(at, row.size(), replacement);
        std::ofstream(dir / "loop_gain.cir", std::ios::binary) << text;
        std::ofstream(dir / "run.bat") << "loop_gain.cir /A\n";
        std::error_code error;
        fs::remove(dir / "loop_gain.ANO", error);
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "run.bat"), 0) << testdoubles::ReadText(dir, "stderr.txt");
        return LinesWithoutDate(Output("loop_gain.ANO"));
    };
    const std::vector<std::string> without = acOutput("");
    ASSERT_GT(without.size(), 140u);
    const std::vector<std::string> plotted =
        acOutput("[WaveForm]\r\nAnalysis=AC\r\nPlt=1\r\nXExp=F\r\nYExp=PH(V(X))\r\n\r\n");
    EXPECT_EQ(plotted, without);
    const std::vector<std::string> printed =
        acOutput("[WaveForm]\r\nAnalysis=AC\r\nPlt=1\r\nXExp=F\r\nYExp=PH(V(X))\r\nOptions=OUTPUT\r\n\r\n");
    EXPECT_NE(printed, without);
    std::string all;
    for (const std::string& line : printed)
        all += line;
    EXPECT_NE(all.find("PH(V(X))"), std::string::npos);
}

} // namespace example_outputs_test
