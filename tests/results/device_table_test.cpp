// The device-table writer on a solved run: as many devices side by side as the line width allows
// ((width − 6) / (cell width + 4), the cell width at least 10), the groups below one another; the
// model-parameter tables with their "(*)" marks for defaults the model did not give, and the rows
// the "Include Zero Parameters" and "Include Undefined Parameters" settings leave out.
#include "results/device_table.h"

#include "../common/spice_run.h"
#include "plots/g2d_doc.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

class DeviceTableRun : public spicerun::SpiceRun {
protected:
    // The report of the solved text with the document's settings.
    std::string ReportOf(bool models, bool values)
    {
        std::string text;
        CTextFile stream;
        EXPECT_EQ(stream.OpenString(&text), 0);
        run->reportStream = &stream;
        PrintOperatingPointReport(*run, document, models, values, false);
        run->reportStream = nullptr;
        stream.Close();
        return text;
    }

    CG2DDoc document;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

constexpr const char* kLadder = "Ladder\nV1 N0 0 DC 7\nR1 N0 N1 1K\nR2 N1 N2 1K\nR3 N2 N3 1K\nR4 N3 N4 1K\n"
                                "R5 N4 N5 1K\nR6 N5 N6 1K\nR7 N6 0 1K\nD1 N6 0 DA\nD2 N5 0 DB\n"
                                ".MODEL DA D(IS=1E-14 RS=0)\n.MODEL DB D(IS=2E-14 N=1.5)\n.END\n";

// Seven resistors: cells of at most 10 characters give 5 per group on 80 columns, cells of 15 give 3.
TEST_F(DeviceTableRun, GroupsFollowTheLineWidth)
{
    SetText(kLadder);
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    const struct {
        const char* format;
        int lineWidth;
        size_t groups;   // "Instance:" rows of the resistor table
        const char* lastOfFirstGroup;
    } cases[] = {
        {"3E", 80, 2, "R5"},    // "1.000E03": 10 columns of at least 10 characters, (80 − 6) / 14 = 5
        {"9E", 80, 3, "R3"},    // "1.000000000E03" and signs: (80 − 6) / 19 = 3
        {"3E", 200, 1, "R7"},   // all seven side by side
        {"3E", 20, 7, "R1"},    // never fewer than one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.lineWidth));
        document.numericOutput.otherValuesFormat = c.format;
        run->reportLineWidth = c.lineWidth;
        const std::string report = ReportOf(false, true);
        const size_t table = report.find("Operating Point for Devices of Type Resistor\n");
        ASSERT_NE(table, std::string::npos) << report;
        const size_t end = report.find("Operating Point for Devices of Type", table + 10);
        const std::string resistors = report.substr(table, end == std::string::npos ? std::string::npos : end - table);
        EXPECT_EQ(Count(resistors, "Instance:"), c.groups) << resistors;
        const size_t firstRow = resistors.find("Instance:");
        const std::string line = resistors.substr(firstRow, resistors.find('\n', firstRow) - firstRow);
        EXPECT_EQ(line.substr(line.size() - 3), std::string(" ") + c.lastOfFirstGroup) << resistors;
    }
}

// Twelve nodes with names of up to 6 characters and values of 8: the name column is 8 wide, the
// value column 11, so 80 / (8 + 11 + 3) = 3 entries share a line; the node heading is left-aligned,
// the inductor heading right-aligned.
TEST_F(DeviceTableRun, NodeTablesShareTheLine)
{
    std::string text = "Nodes\nV1 NODE01 0 DC 12\n";
    for (int k = 1; k < 12; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "R%d NODE%02d NODE%02d 1K\n", k, k, k + 1);
        text += line;
    }
    text += "L1 NODE12 0 1M\n.END\n";
    SetText(text);
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    document.numericOutput.otherValuesFormat = "3E";
    run->reportLineWidth = 80;
    const std::string report = ReportOf(false, true);
    const size_t voltages = report.find("DC Operating Point Voltages\n===========================\n");
    ASSERT_NE(voltages, std::string::npos) << report;
    std::istringstream lines(report.substr(voltages));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    // Each entry "%-8s %11s " and the delimiter (a blank) before every entry but a line's first.
    EXPECT_EQ(line, "Node         Voltage  Node         Voltage  Node         Voltage ") << report;
    int rows = 0;
    while (std::getline(lines, line) && !line.empty()) {
        ++rows;
        EXPECT_EQ(line.size(), 3u * 21u + 2u) << line;
    }
    EXPECT_EQ(rows, 4);   // 12 nodes, 3 a line
    EXPECT_NE(report.find("NODE01      1.200E01  NODE02      1.091E01  NODE03      9.818E00 \n"), std::string::npos)
        << report;
    // The inductor's current is the source's 12 V over the eleven resistors.
    EXPECT_NE(report.find("DC Operating Point Inductor Current\n===================================\n"
                          "Inductor     Current \nL1         1.091E-03 \n"),
              std::string::npos)
        << report;
}

// Both diodes in one table: a parameter one of them gives shows, with the other's default marked
// "(*)"; a row of defaults only with "Include Undefined Parameters", of zero values only with
// "Include Zero Parameters".
TEST_F(DeviceTableRun, ModelParameterTablesMarkTheDefaults)
{
    SetText(kLadder);
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    document.numericOutput.otherValuesFormat = "3E";
    const struct {
        int zero, undefined;
        bool showsCjo, showsRs;
    } cases[] = {
        {0, 0, false, false},
        {0, 1, false, false},   // CJO is 0 as well as undefined
        {1, 0, false, true},    // RS=0 given by DA is a zero value
        {1, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zero) + std::to_string(c.undefined));
        document.numericOutput.includeZeroParameters = c.zero;
        document.numericOutput.includeUndefinedParameters = c.undefined;
        const std::string report = ReportOf(true, false);
        ASSERT_NE(report.find("Model parameters for devices of type "), std::string::npos) << report;
        EXPECT_NE(report.find("\nIS "), std::string::npos) << report;
        // N is given by DB: its row always shows, and DA's default there is marked.
        const size_t n = report.find("\nN ");
        ASSERT_NE(n, std::string::npos) << report;
        const std::string row = report.substr(n + 1, report.find('\n', n + 1) - n - 1);
        EXPECT_NE(row.find("1.000E00(*)"), std::string::npos) << row;
        EXPECT_NE(row.find("1.500E00   "), std::string::npos) << row;
        EXPECT_EQ(report.find("\nCJO ") != std::string::npos, c.showsCjo) << report;
        EXPECT_EQ(report.find("\nRS ") != std::string::npos, c.showsRs) << report;
        EXPECT_EQ(Count(report, "(*) Default Parameter\n"), 1u) << report;
    }
}

} // namespace
