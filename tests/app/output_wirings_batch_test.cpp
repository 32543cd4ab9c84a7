// The names of the files a batch run writes for an analysis, as the built program makes them: the
// circuit's name with the analysis letters and "NO" in place of its extension (a transient gives
// .TNO, a DC sweep .DNO), or the "/NOF" name of the batch line, which keeps an extension it has and
// otherwise gets the same letters.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using valuetable::ParseTables;
using valuetable::ValueTable;

class OutputWirings : public ::testing::Test {
protected:
    // Copies the divider fixture under the name (a path relative to the scratch folder) and runs
    // the batch line "<name> <switches>"; the program's exit code.
    int Run(const std::string& name, const std::string& switches)
    {
        fs::create_directories(fs::path(dir / name).parent_path());
        fs::copy_file(std::string(ONDRIX_TEST_DATA) + "/wout/divider.cir", dir / name,
                      fs::copy_options::overwrite_existing);
        WriteBytes(dir / "runs.bat", name + " " + switches + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Shown() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The files of the scratch folder and its subfolders that the run wrote, the batch file, the
    // report, the circuit and the captured streams aside.
    std::vector<std::string> Written(const std::string& circuit) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), dir.Path()).string();
            if (name != "runs.bat" && name != "runs.DOC" && name != circuit && name != "stdout.txt" &&
                name != "stderr.txt" && name.rfind("root/", 0) != 0)
                names.push_back(name);
        }
        return names;
    }

    TempDir dir;
};

// Each batch line writes exactly one numeric output, under the expected name, and it holds the
// divider's value: V(OUT) = 3/4 V(IN) (4 V in the transient, 0..8 V in the sweep).
TEST_F(OutputWirings, TheNumericOutputTakesTheNameOfItsAnalysisAndBatchLine)
{
    const struct {
        const char* circuit;
        const char* switches;
        const char* output;
        bool sweep;
    } cases[] = {
        {"divider.cir", "/T", "divider.TNO", false},
        {"divider.cir", "/D", "divider.DNO", true},
        // A circuit's extension of any kind gives way to the letters, and a '.' in a folder name is
        // no extension.
        {"divider.ckt", "/T", "divider.TNO", false},
        {"v1.2/divider.cir", "/D", "v1.2/divider.DNO", true},
        // "/NOF" without an extension takes the letters of the analysis; with one it stays as given.
        {"divider.cir", "/T /NOF \"result\"", "result.TNO", false},
        {"divider.cir", "/D /NOF \"result\"", "result.DNO", true},
        {"divider.cir", "/T /NOF \"result.txt\"", "result.txt", false},
        {"divider.cir", "/D /NOF \"out.d/result\"", "out.d/result.DNO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.circuit) + " " + c.switches);
        fs::create_directories(dir / "out.d");
        ASSERT_EQ(Run(c.circuit, c.switches), 0) << Shown();
        EXPECT_EQ(Written(c.circuit), std::vector<std::string>{c.output}) << Shown();

        const std::vector<ValueTable> tables = ParseTables(Text(c.output));
        ASSERT_EQ(tables.size(), 1u) << Text(c.output);
        const std::vector<double> out = tables[0].Values("V(OUT)");
        ASSERT_FALSE(out.empty()) << Text(c.output);
        if (c.sweep) {
            const std::vector<double> in = tables[0].Values("V1");
            ASSERT_EQ(in.size(), 5u) << Text(c.output);
            for (size_t i = 0; i < in.size(); ++i) {
                EXPECT_NEAR(in[i], 2.0 * static_cast<double>(i), 1e-12);
                EXPECT_NEAR(out[i], 0.75 * in[i], 1e-9);
            }
        } else {
            for (double value : out)
                EXPECT_NEAR(value, 3.0, 1e-9);
        }
        fs::remove(dir / c.output);
        fs::remove(dir / c.circuit);
    }
}

} // namespace
