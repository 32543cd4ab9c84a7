/*
 * Builds the statistics text of a Monte Carlo histogram and writes it to a file. The text starts
 * with the analysis's numeric output title, then gives the run count, the summary statistics and
 * one line per value. The writer first finds the path, refuses an empty histogram, and only then
 * opens the file and asks for the text. Failures are shown to the user on the spot, so a caller
 * only has to check the returned status.
 */
#include "plots/mc_statistics.h"

#include "circuit/output_file_name.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "plots/num_out_header.h"
#include "plots/text_macros.h"
#include "results/numeric_output.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>

namespace {

// The text centred in a line of the width, ending in a line break.
std::string CentredInLine(const std::string& text, int width)
{
    // A text longer than the line gives a negative difference; the clamp to 0 keeps the size_t
    // cast from turning it into a huge count. "12 Runs" in a width of 80 gets (80 - 7) / 2 = 36
    // spaces.
    const int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
    return std::string(static_cast<size_t>(pad), ' ') + text + "\n";
}

} // namespace

std::string MonteCarloStatisticsText(const CMCDoc& histogram, const CG2DDoc& analysis)
{
    const int width = NumOutLineWidth(analysis);
    std::string text = FormatPrintTitle(analysis.numericOutput.headerTemplates, width, analysis, true, false);
    const int runs = histogram.count;
    text += CentredInLine(std::to_string(runs) + " Runs", width);
    text += "\n\n";
    text += CentredInLine("Summary", width);
    text += " " + TrimmedCopy(histogram.expression) + "\n";
    double low = 0.0, mean = 0.0, high = 0.0, sigma = 0.0;
    int count = 0;
    histogram.GetStatistics(low, &mean, high, &sigma, count);
    text += " Low=" + histogram.FormatValue(0, low) + " Mean=" + histogram.FormatValue(0, mean) +
            " High=" + histogram.FormatValue(0, high) + " Standard Deviation=" + histogram.FormatValue(0, sigma) + "\n";
    text += "\n\n";
    text += CentredInLine("Individual run statistics", width);
    // With 120 runs digits is 3, so run 7 is written as " 7  " and then the separator, which keeps
    // the values starting in one column.
    const int digits = static_cast<int>(std::to_string(runs).size());
    const char separator = analysis.numericOutput.delimiter ? analysis.numericOutput.delimiter : ' ';
    for (int i = 1; i <= runs; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, " %-*d%c", digits, i, separator);
        const std::string label = TrimmedCopy(FormatPlotText(analysis, nullptr, false, false, histogram.CaseOf(i)));
        text += number + histogram.FormatValue(0, histogram.Value(i)) + " " + label + "\n";
    }
    return text;
}

int WriteMonteCarloStatistics(const CMCDoc& histogram, const CG2DDoc& analysis, std::string& path)
{
    // Set before any check, so the caller has the path even when the write is refused.
    path = FindCircuitFileName(analysis.circuitDocument, analysis.analysisKind, "MC", false);
    if (histogram.count < 1) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s",
                   ("The histogram of '" + TrimmedCopy(histogram.expression) +
                    "' has no values: run the analysis with Monte Carlo on.")
                       .c_str());
        return kStatusAlreadyReported;
    }
    CTextFile stream;
    if (const int opened = stream.OpenOutput(path.c_str())) {
        WaitDialog(nullptr, 0, "E", opened, path.c_str());
        return kStatusAlreadyReported;
    }
    stream.Write(MonteCarloStatisticsText(histogram, analysis).c_str());
    // Taken before Close so that a write error is reported in preference to the result of closing.
    const int written = stream.status;
    const int closed = stream.Close();
    if (const int failure = written ? written : closed) {
        WaitDialog(nullptr, 0, "E", failure, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}
