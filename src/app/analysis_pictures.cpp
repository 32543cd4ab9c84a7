/*
 * Holds the one exporter slot that callers fill and query, names the PDF for a print, and scans a
 * batch file for switches that need a window. The three parts are independent, but the exporter
 * must be installed before a lookup can return it.
 */
#include "app/analysis_pictures.h"

#include "support/core_services.h"
#include "support/value_text.h"

#include <strings.h>

#include <filesystem>
#include <fstream>

namespace {

CServiceSlot<CAnalysisPictureExporter> g_exporter("analysis pictures");

constexpr const char* kWindowSwitches[] = {"/IC", "/IA", "/IP", "/IF", "/I3", "/IH", "/PC", "/PA", "/P"};

} // namespace

CAnalysisPictureExporter* SetAnalysisPictureExporter(CAnalysisPictureExporter* exporter)
{
    return g_exporter.Install(exporter);
}

CAnalysisPictureExporter* AnalysisPictureExporter()
{
    return g_exporter.Installed() ? &g_exporter.Get() : nullptr;
}

std::string AnalysisPrintFile(const std::string& circuitPath, int analysisKind)
{
    const std::filesystem::path circuit(circuitPath);
    std::string name = circuit.stem().string() + "_" + AnalysisDisplayName(analysisKind);
    // Spaces change in the file name only, never in the folder: "/my dir/rc 1.cir" with
    // "Transient" gives "/my dir/rc_1_Transient.pdf".
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return (circuit.parent_path() / (name + ".pdf")).string();
}

bool BatchFileAsksForPictures(const std::string& batchPath)
{
    // A file that can't be opened yields no lines, so the answer is false.
    std::ifstream in(batchPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        bool quoted = false;
        std::string word;
        // A word ends at a blank (or a tab) outside quotes; the line's end ends the last one.
        for (size_t i = 0; i <= line.size(); ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (c == '"')
                quoted = !quoted;
            // Binary mode can leave a '\r' from CRLF endings, which would otherwise stick to the
            // last word.
            if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
                for (const char* name : kWindowSwitches)
                    if (strcasecmp(word.c_str(), name) == 0)
                        return true;
                word.clear();
            } else {
                // Quote marks stay in the word, so a quoted "/IA" doesn't match.
                word += c;
            }
        }
    }
    return false;
}
