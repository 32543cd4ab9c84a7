// Circuit files of releases IV and V (versions 4.00 and 5.00 to 5.03): a positional text in which a
// fixed sequence of parts, most of them headed by a banner line ":**** name ****", holds values that
// are known only by their place.
//
// The reader turns such a file into the text of a keyword-section file of the oldest keyword
// version (5.20), which the keyword reader then reads like any other: the circuit (objects, their
// attributes, grid texts), the schematic pages named as older files leave them unnamed ("Page 1"
// ..., the text page "Text"), the text page, and for the transient, AC and DC analyses their range
// fields, their old run-option words, their plot rows and the transient stepping. Window, font,
// colour, Monte Carlo, Fourier and optimizer settings are read past: a headless run has none.
//
// Release IV files are converted on the way: their Short components become wires, every other
// component is built from its one-line text (part name and value), part names that do not start
// with the letter of their kind or repeat an earlier one are renamed, temperature coefficients and
// tolerances of inductors and capacitors go to a .MODEL line of the text page, and plot expressions
// made of node numbers become voltage expressions ("2+4" becomes "v(2)+v(4)").
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t kRelease4Version = 0x40000;        // "4.00", release IV
constexpr uint32_t kFirstRelease5Version = 0x50000;   // "5.00"
constexpr uint32_t kLastPositionalVersion = 0x50003;  // "5.03", the last positional version
constexpr int kMaxPositionalPages = 999;                // the drawing pages a positional file holds
constexpr int kMsgPositionalTooManyPages = 31543;       // a circuit of more pages, not written

// Where a positional file cannot be read: the part it lies in (its banner's name; "header" before
// the first banner), the line (from 1) and the reason.
struct CPositionalFault {
    std::string part;
    int line = 0;
    std::string reason;
};

// Reads the content of a positional circuit file of the version (4.00 or 5.00 to 5.03) from its
// first line on. 0 with the keyword text; 15009 with the fault filled. With the read flag 0x2
// (kReadPositionsAsGiven) component orientations outside 0 to 7 are taken as given.
int ConvertPositionalCircuit(const std::string& content, uint32_t version, int flags, std::string* keywordText,
                             CPositionalFault* fault);

class CCTDoc;

// The document's circuit as the text of a positional file of version 5.03: the header, the fonts
// list (the program's face table), the drawn objects of the run section (buses left out; the
// attributes as WriteOldVersionFile says), then the body: grid texts, the range fields, option
// words and plot rows of the transient, AC and DC analyses, the transient stepping from the
// carried analysis sections, the schematic pages, and the text pages' texts joined into the one
// text page. Windows, fonts, colours, Monte Carlo, Fourier and optimizer settings, which a headless
// run has none of, are written as defaults. The body is written by the routine that reads it.
// drawingPages (when given) gets the number of drawing pages the text holds.
std::string WritePositionalCircuit(const CCTDoc& doc, long* drawingPages = nullptr);

// Saves the document's circuit as a positional file of version 5.03 (the "OX5 Version 1"
// translation) at the path: through a temporary file in the same folder that replaces the file
// only when it is complete, the previous file becoming the backup. Of the attributes, the slider
// and optional-pin attributes are left out; RESISTANCE, INDUCTANCE and CAPACITANCE are written as
// VALUE; a Macro part's FILE is written as VALUE with its "Param:" values in parentheses
// ("AMP(1K,10)") and the "Param:" attributes are left out; COLOR_REF is written as COLOR_INDEX with
// the palette index of its colour; line breaks of values become blanks. The document stays as it
// is, its changed mark too. 0, or 15055 after a message naming the file and the reason (a circuit
// of more drawing pages than the format holds is not written: 31543).
int WriteOldVersionFile(CCTDoc& doc, const std::string& path);

// A release IV plot expression in current terms: "db(3)" and "db(3-5)" become "db(v(3))" and
// "db(v(3,5))"; a node list such as "2" or "2+4-1" becomes "v(2)+v(4)-v(1)"; anything else stays.
std::string ConvertRelease4Expression(const std::string& expression);

// Derivative calls of old expressions: "d(" (also "D (") at the start of a name becomes "del(".
std::string ConvertOldDerivativeCalls(const std::string& text);
