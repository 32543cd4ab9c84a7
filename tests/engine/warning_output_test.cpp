// Where a .WARNING hit goes in a transient run through the analysis document: the numeric output's
// "Warnings" section only while the document writes a numeric output ("Include Numeric Output"),
// the error window whenever the program has one, and the batch report of a batch run in every
// case, so that the hit reads the same with or without a numeric output or an error window.
#include "../common/spice_run.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "support/main_frame.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordingReport : public CBatchReportSink {
public:
    void LogMessage(CWnd*, const char* title, const char* text) override
    {
        lines.push_back(std::string(title) + " " + text);
    }
    std::vector<std::string> lines;
};

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string lines = text.str();
    std::erase(lines, '\r');
    return lines;
}

class WarningOutput : public spicerun::SpiceTransientRun<> {};

// V(IN) ramps 1 V in 1 ms: the warning holds from 0.5 ms on and fires once, at the first accepted
// point there (steps of at most 1 us).
TEST_F(WarningOutput, AHitObeysIncludeNumericOutputWithOrWithoutAnErrorWindow)
{
    const std::string text = "ramp\nV1 IN 0 PWL(0 0 1m 1)\nR1 IN 0 1k\n.TRAN 10u 1m 0 1u\n"
                             ".PRINT TRAN V(IN)\n.WARNING \"half\" V(IN)>0.5\n.END\n";
    struct Case {
        int includeNumericOutput;
        bool errorWindow;
    };
    const Case cases[] = {{1, true}, {1, false}, {0, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "include " << c.includeNumericOutput << " window "
                                        << c.errorWindow);
        ASSERT_NO_FATAL_FAILURE(Load(text));
        analysis.numericOutput.includeNumericOutput = c.includeNumericOutput;
        const std::string outputName = analysis.GetNumericOutputName();
        std::filesystem::remove(outputName);
        env.presenter.errors.clear();
        RecordingReport report;
        CBatchReportSink* previousSink = SetBatchReportSink(&report);
        CMainFrame* frame = GetMainFrame();
        if (!c.errorWindow)
            SetMainFrame(nullptr);
        const int status = analysis.Transient();
        SetMainFrame(frame);
        SetBatchReportSink(previousSink);
        analysis.CloseNumericOutput();
        ASSERT_EQ(status, kStatusOk) << Messages();

        // The batch report: the hit, once, in every case.
        std::vector<std::string> hits;
        for (const std::string& line : report.lines)
            if (line.find("half at T=") != std::string::npos)
                hits.push_back(line);
        ASSERT_EQ(hits.size(), 1u);
        const size_t at = hits[0].find("T=");
        const double t = std::stod(hits[0].substr(at + 2));
        EXPECT_GE(t, 0.5e-3 - 2e-8);
        EXPECT_LE(t, 0.5e-3 + 1.01e-6);

        // The numeric output: its "Warnings" section only while it is written at all.
        const std::string output = FileText(outputName);
        const size_t section = output.find("\nWarnings\n========\nhalf at T=");
        if (c.includeNumericOutput)
            EXPECT_NE(section, std::string::npos) << output;
        else
            EXPECT_EQ(output.find("half"), std::string::npos) << output;

        // The error window: the heading and the same line whenever there is one.
        std::vector<std::string> errors;
        for (const CErrorEntry& entry : env.presenter.errors)
            errors.push_back(entry.text);
        if (c.errorWindow) {
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_EQ(errors[0], "\nWarnings\n========");
            EXPECT_EQ(errors[1].rfind("half at T=", 0), 0u) << errors[1];
            // The report's line is the caption word and the window's line.
            const std::string shown = errors[1].substr(0, errors[1].find_last_not_of('\n') + 1);
            EXPECT_EQ(hits[0], "Warning " + shown);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

} // namespace
