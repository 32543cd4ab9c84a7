// The graphs of a schematic circuit's analysis limits are checked before the first case of its
// run: waveforms drawn into one graph (the same plot group on one page) must agree in plot type,
// log/linear axes and X expression, or the built program refuses the run with the message, before
// any point is written.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace plot_groups_batch_test {

using valuetable::ParseTables;

class PlotGroupsBatch : public ::testing::Test {
protected:
    int Run(const std::string& text)
    {
        std::filesystem::remove(dir / "circuit.TNO");
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }

    TempDir dir;
};

// The fixture's first two waveforms (V(A) and V(B) against T, numeric output) put into plot group 1
// with the extra keys given (an "Options" key in place of the waveform's own), written with the
// fixture's line ends.
std::string WithGraph(const std::string& first, const std::string& second)
{
    std::string circuit = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/kinds/passive.cir");
    const std::string end = circuit.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string options = "Options=OUTPUT";
    size_t at = 0;
    for (const std::string& keys : {first, second}) {
        at = circuit.find(options, at);
        if (at == std::string::npos)
            return {};
        std::string text = "Plt=1" + end;
        bool ownOptions = false;
        for (size_t start = 0; start < keys.size();) {
            const size_t stop = std::min(keys.find('\n', start), keys.size());
            const std::string key = keys.substr(start, stop - start);
            ownOptions = ownOptions || key.rfind("Options=", 0) == 0;
            text += key + end;
            start = stop + 1;
        }
        if (ownOptions)
            circuit.erase(at, options.size() + end.size());
        circuit.insert(at, text);
        at += text.size() + (ownOptions ? 0 : options.size());
    }
    return circuit;
}

TEST_F(PlotGroupsBatch, WaveformsOfOneGraphThatDisagreeStopTheRunWithTheMessage)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        const char* message;   // null: the run goes ahead
    } rows[] = {
        {"agree", "", "", nullptr},
        {"plot type", "", "Chart Type=Polar", "Waveforms in same graph must have the same Plot Type."},
        {"log/linear", "Options=OUTPUT,LINEARX", "", "Waveforms in the same graph must have the same log/linear option."},
        {"X expression", "", "XExp=V(A)", "Different X expressions for the same graph."},
        // On different pages the two waveforms are different graphs.
        {"other page", "", "XExp=V(A)\nPage=Second", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string circuit = WithGraph(row.first, row.second);
        ASSERT_FALSE(circuit.empty());
        const int code = Run(circuit);
        const std::string report = Report();
        if (!row.message) {
            EXPECT_EQ(code, 0) << report;
            EXPECT_FALSE(ParseTables(Text("circuit.TNO")).empty()) << report;
            continue;
        }
        EXPECT_EQ(code, 2) << report;
        EXPECT_NE(report.find(row.message), std::string::npos) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
        EXPECT_TRUE(ParseTables(Text("circuit.TNO")).empty()) << Text("circuit.TNO");
    }
}

} // namespace
