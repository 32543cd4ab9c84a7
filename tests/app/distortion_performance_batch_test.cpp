// The performance check of distortion runs ("/PERFORMANCE" on /HD and /ID batch lines): the tables
// a run writes (circuit.HWNO, circuit.IWNO) are compared with the reference beside them (the same
// name plus ".Perf") at the line's "/TOL"; a reference off by more than the tolerance, one with a
// row too few and a missing one each fail the run.
#include "ac_run_fixture.h"
#include "exit_codes.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The stage with one input level, so that a run stays short.
std::string OneLevel(std::string circuit, const std::string& key, const std::string& value)
{
    const size_t start = circuit.find("\r\n" + key + "=");
    EXPECT_NE(start, std::string::npos) << key;
    const size_t end = circuit.find("\r\n", start + 2);
    circuit.replace(start + 2, end - start - 2, key + "=" + value);
    return circuit;
}

// The text with the word of the named column in the first row after the units line scaled by the
// factor; the old and the new word.
struct ChangedWord {
    std::string text, before, after;
};
ChangedWord ScaleFirstRowWord(const std::string& text, const std::string& name, double factor)
{
    std::istringstream lines(text);
    std::string out, line;
    ChangedWord changed;
    int column = -1;
    int afterNames = -1;   // lines since the names line
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = valuetable::Words(line);
        if (column < 0)
            for (size_t i = 0; i < words.size(); ++i)
                if (words[i] == name) {
                    column = static_cast<int>(i);
                    afterNames = 0;
                }
        if (afterNames >= 0 && ++afterNames == 3 && changed.before.empty()) {
            changed.before = words.at(static_cast<size_t>(column));
            // The number is scaled, its scale letters ("24.9m") kept.
            char* suffix = nullptr;
            const double value = std::strtod(changed.before.c_str(), &suffix);
            char number[64];
            std::snprintf(number, sizeof number, "%.6g%s", factor * value, suffix);
            changed.after = number;
            const size_t at = line.find(" " + changed.before) + 1;
            line.replace(at, changed.before.size(), std::string(changed.before.size() > changed.after.size()
                                                                     ? changed.before.size() - changed.after.size()
                                                                     : 0,
                                                                 ' ') +
                                                         changed.after);
        }
        out += line + "\n";
    }
    changed.text = out;
    return changed;
}

struct PerfCase {
    const char* option;     // "/HD" or "/ID"
    const char* folder;     // the stage's data folder
    const char* circuit;
    const char* levelKey;   // the limits field of the input level
    const char* level;
    const char* tables;     // the extension of the numeric output
    const char* column;     // a column of the tables that the check reads
};

class DistortionPerformanceBatch : public testdoubles::AcRunFixture,
                                   public ::testing::WithParamInterface<PerfCase> {
protected:
    void SetUp() override
    {
        const PerfCase& c = GetParam();
        stage = OneLevel(referencedata::DataText(c.folder, c.circuit), c.levelKey, c.level);
        tables = std::string("circuit.") + c.tables;
        ASSERT_EQ(RunWith(stage, c.option), kExitOk) << Report();
        reference = Text(tables);
        ASSERT_FALSE(reference.empty());
    }
    // Runs the stage with the performance check against the reference text.
    int Check(const std::string& referenceText, const std::string& switches = "")
    {
        WriteBytes(dir / (tables + ".Perf"), referenceText);
        return RunWith(stage, std::string(GetParam().option) + " /PERFORMANCE" + switches);
    }
    std::string stage, tables, reference;
};

// A run whose tables match the reference passes; the reference's title block and limits, which
// stand before the tables, are not compared.
TEST_P(DistortionPerformanceBatch, MatchingReferencePasses)
{
    std::string title = reference;
    title.insert(0, "A title line of another run\n");
    ASSERT_EQ(Check(title), kExitOk) << Report();
    EXPECT_EQ(Report().find("generated an error"), std::string::npos) << Report();
    EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
}

// A value 1 % off fails the run at the default tolerance (1e-3) with the column, its unit and both
// words, and passes with /TOL=0.05; without /PERFORMANCE the reference is not read. A sign
// changed fails at any tolerance.
TEST_P(DistortionPerformanceBatch, ValueBeyondTheToleranceFailsTheRun)
{
    const ChangedWord changed = ScaleFirstRowWord(reference, GetParam().column, 1.01);
    ASSERT_NE(changed.text, reference);
    ASSERT_EQ(Check(changed.text), kExitErrors) << Report();
    const std::string report = Report();
    const size_t at = report.find("circuit.cir generated an error.\n" + std::string(GetParam().column) + "(");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string line = report.substr(at, report.find('\n', report.find('\n', at) + 1) - at);
    EXPECT_NE(line.find(") " + changed.before + " vs " + changed.after), std::string::npos) << line;
    EXPECT_NE(report.find("Total runs with Error/Warnings 1"), std::string::npos) << report;
    // One run line only: "/TOL" is not a transient's "/T".
    ASSERT_EQ(Check(changed.text, " /TOL=0.05"), kExitOk) << Report();
    EXPECT_EQ(Report().find("generated an error"), std::string::npos) << Report();
    EXPECT_EQ(Report().find("circuit.cir   /T "), std::string::npos) << Report();
    WriteBytes(dir / (tables + ".Perf"), changed.text);
    EXPECT_EQ(RunWith(stage, GetParam().option), kExitOk) << Report();
    // Values of opposite signs differ whatever the tolerance.
    const ChangedWord negated = ScaleFirstRowWord(reference, GetParam().column, -1.0);
    ASSERT_EQ(Check(negated.text, " /TOL=10"), kExitErrors) << Report();
    EXPECT_NE(Report().find(") " + negated.before + " vs " + negated.after + "\n"), std::string::npos) << Report();
}

// A reference whose last row is missing, and no reference at all: each is reported and fails the
// run.
TEST_P(DistortionPerformanceBatch, ShortOrMissingReferenceFailsTheRun)
{
    std::string shorter = reference;
    while (!shorter.empty() && shorter.back() == '\n')
        shorter.pop_back();
    shorter.erase(shorter.rfind('\n') + 1);
    ASSERT_EQ(Check(shorter), kExitErrors) << Report();
    EXPECT_NE(Report().find("Files don't match"), std::string::npos) << Report();

    ASSERT_EQ(Check(reference), kExitOk) << Report();
    std::filesystem::remove(dir / (tables + ".Perf"));
    ASSERT_EQ(RunWith(stage, std::string(GetParam().option) + " /PERFORMANCE"), kExitErrors) << Report();
    EXPECT_NE(Report().find(tables + ".Perf"), std::string::npos) << Report();
    EXPECT_NE(Report().find("Total runs with Error/Warnings 1"), std::string::npos) << Report();
}

INSTANTIATE_TEST_SUITE_P(Runs, DistortionPerformanceBatch,
                         ::testing::Values(PerfCase{"/HD", "distortion", "ce_stage.cir", "ISourceAmp", "4m", "HWNO",
                                                    "THDV"},
                                           PerfCase{"/ID", "intermod", "cubic_stage.cir", "F2Level", "50m", "IWNO",
                                                    "VOUT"}),
                         [](const ::testing::TestParamInfo<PerfCase>& info) {
                             return std::string(info.param.tables);
                         });

} // namespace
