/*
 * Converts the column delimiter between its choice and its character, and builds the macro help,
 * the framed sample and the line width for the header. The framing itself comes from
 * FormatPrintTitle, and the functions keep no state between calls.
 */
#include "plots/num_out_header.h"

#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "results/numeric_output.h"

char DelimiterFromRadio(int choice, const std::string& otherText)
{
    switch (choice) {
    case kDelimiterTab:
        return '\t';
    case kDelimiterSemicolon:
        return ';';
    case kDelimiterComma:
        return ',';
    case kDelimiterOther:
        return otherText.empty() ? ' ' : otherText[0];
    default:
        return ' ';
    }
}

// Not a strict inverse of DelimiterFromRadio: "Other" with the text ";" gives ';', which comes
// back as kDelimiterSemicolon, and "Other" with no text comes back as kDelimiterSpace.
int DelimiterRadio(char delimiter)
{
    switch (delimiter) {
    case '\t':
        return kDelimiterTab;
    case ';':
        return kDelimiterSemicolon;
    case ',':
        return kDelimiterComma;
    case ' ':
        return kDelimiterSpace;
    default:
        return kDelimiterOther;
    }
}

std::string NumOutHeaderHelp()
{
    static const char* const kColumns[4][2] = {
        {"$NAME\tThis prints the circuit name.", "$OX\tThis prints the version of Ondrix."},
        {"$NAMEEXT\tThis prints the circuit name with its extension.", "$USER\tThis prints the user's name."},
        {"$DATE\tThis prints the current date.", "$COMPANY\tThis prints the user's company."},
        {"$TIME\tThis prints the current time.", "$ANALYSIS\tThis prints the analysis type."},
    };
    std::string help;
    for (int line = 0; line < 4; ++line) {
        if (line > 0)
            help += "\r\n";
        help += std::string(kColumns[line][0]) + "\t" + kColumns[line][1];
    }
    return help;
}

std::string NumOutHeaderSample(const std::string (&templates)[3], int lineWidth, const CG2DDoc& document)
{
    const std::string title = FormatPrintTitle(templates, lineWidth, document, false, true);
    std::string sample;
    // Expects bare '\n' line ends: "a\n" becomes "a\r\n", while a title already holding "\r\n"
    // would get a second '\r'.
    for (char c : title) {
        if (c == '\n')
            sample += '\r';
        sample += c;
    }
    return sample;
}

int NumOutLineWidth(const CG2DDoc& document)
{
    // A document without a circuit document and a circuit document without a run both end at the
    // default width.
    const CThread* run = document.circuitDocument ? document.circuitDocument->GetThread() : nullptr;
    return run ? run->reportLineWidth : 80;
}
