// The pictures a batch line asks of its schematic ("/IC OUTPUT=...") and its print flag ("/PC"),
// done once the circuit is open and before its analyses run. The window program installs the
// exporter, which draws the page as the schematic window does; without one (the batch program
// loads no window library) the requests are reported as not run.
#pragma once
#include <string>

class CCTDoc;

class CCircuitPictureExporter {
public:
    virtual ~CCircuitPictureExporter() = default;
    // Writes the picture of one drawing page (section and page indexes of the circuit) to the
    // file, whose extension names the kind (".png", ".svg", ".pdf"): the page's extent at full
    // size. An empty text, or why the file was not written.
    virtual std::string ExportCircuitPicture(CCTDoc& circuit, int section, int page, const std::string& path) = 0;
    // Prints the drawing pages marked for printing, each at its print scale and cut into printer
    // sheets, on the default printer, or, when no printer is set up, into the PDF file pdfPath.
    // printedTo receives the printer's name or the file; the result is an empty text, or why
    // nothing was printed.
    virtual std::string PrintCircuit(CCTDoc& circuit, const std::string& pdfPath, std::string* printedTo) = 0;
};

// The PDF file that a print of the circuit goes to when no printer is set up: beside the circuit,
// "<name>_Circuit.pdf" ("loop_gain_Circuit.pdf").
std::string CircuitPrintFile(const std::string& circuitPath);

// Installs the exporter (null removes it) and returns the previous one.
CCircuitPictureExporter* SetCircuitPictureExporter(CCircuitPictureExporter* exporter);
// The installed exporter; null when there is none.
CCircuitPictureExporter* CircuitPictureExporter();
