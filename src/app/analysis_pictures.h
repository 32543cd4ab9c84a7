// The pictures a batch line asks of its analysis window ("/IA OUTPUT=...") and its print flag
// ("/PA"), done once a run has ended and before its window closes. The window program installs the
// exporter, which draws the analysis as its window does; without one (the batch program loads no
// window library) the requests are reported as not run.
#pragma once
#include <string>

class CG2DDoc;
class CMCDoc;

class CAnalysisPictureExporter {
public:
    virtual ~CAnalysisPictureExporter() = default;
    // Writes the picture of the analysis's window showing the page (an index of its plot pages) to
    // the file, whose extension names the kind (".png", ".svg", ".pdf"). An empty text, or why the
    // file was not written.
    virtual std::string ExportAnalysisPicture(CG2DDoc& analysis, int page, const std::string& path) = 0;
    // Prints the analysis's window on the default printer, or, when no printer is set up, into the
    // PDF file pdfPath. printedTo receives the printer's name or the file; the result is an empty
    // text, or why nothing was printed.
    virtual std::string PrintAnalysis(CG2DDoc& analysis, const std::string& pdfPath, std::string* printedTo) = 0;
    // Writes the picture of a histogram of the analysis ("/IH") with the values it holds, as its
    // window draws it into pictures (the statistics below the graph when the histogram shows its
    // values). An empty text, or why the file was not written.
    virtual std::string ExportHistogramPicture(CMCDoc& histogram, CG2DDoc& analysis, const std::string& path) = 0;
};

// The PDF file that a print of the analysis (its kind) of the circuit goes to when no printer is
// set up: beside the circuit, "<name>_<analysis>.pdf" ("rc_filter_Transient.pdf").
std::string AnalysisPrintFile(const std::string& circuitPath, int analysisKind);

// Installs the exporter (null removes it) and returns the previous one.
CAnalysisPictureExporter* SetAnalysisPictureExporter(CAnalysisPictureExporter* exporter);
// The installed exporter; null when there is none.
CAnalysisPictureExporter* AnalysisPictureExporter();

// Whether a line of the batch file asks for a picture of a window ("/IC", "/IA", "/IP", "/IF",
// "/I3" or "/IH") or for the print of its circuit or analysis windows ("/PC", "/PA", "/P"), as a
// word of its own outside quotes: such a batch runs in the window program.
bool BatchFileAsksForPictures(const std::string& batchPath);
