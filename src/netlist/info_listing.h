// The Info page of a circuit: a read-only inventory of the circuit as the last netlist generation
// saw it, rebuilt by the run object after each generation (CThread::ListCircuitInfo) and followed by
// the statistics of the last run (CThread::WriteRunStatistics).
//
// The listing, in order: a warning line, the program facts, one block per circuit level (head line
// with the level's origin, its symbols, .ARRAY and .VAR items, models and .MEASURE statements), the
// component counts, the warnings attached to components, the files the circuit uses, the node counts
// and the generation notes. The circuit document's switches (circuit/listing_settings.h) choose the
// parts. Every line ends with CR LF; entries are indented by four blanks.
#pragma once
#include <string>
#include <vector>

class CThread;

// Texts of the listing.
constexpr int kMsgInfoWarning = 10595;          // "*** Warning any changes made to this page ..."
constexpr int kMsgInfoUsed = 10596;             // " is 'Used'"
constexpr int kMsgInfoNotUsed = 10597;          // " is 'Not Used'"
constexpr int kMsgInfoOnPage = 10598;           // " on page '%s'"
constexpr int kMsgInfoFoundInOnPage = 10599;    // " found in '%s' on page '%s'"
constexpr int kMsgInfoFromPage = 10600;         // " from page '%s'"
constexpr int kMsgInfoFoundIn = 10601;          // " found in '%s'"
constexpr int kMsgInfoInterfaceAdded = 10602;   // "Automatically added for the A to D interface."
constexpr int kMsgInfoInterfaceBetween = 10603; // "%sA/D interface added between %s and new node %s ..."
constexpr int kMsgInfoMainFoundIn = 10604;      // "Main found in '%s'"
constexpr int kMsgInfoIncluded = 10605;         // "'%s' included"
constexpr int kMsgInfoPartCalls = 10606;        // "Part '%s' called from '%s' calls %s '%s'"
constexpr int kMsgInfoNotFound = 10607;         // "Not Found"
constexpr int kMsgInfoComponents = 10608;       // "Components:"
constexpr int kMsgInfoFilesUsed = 10609;        // "Files Used:"
constexpr int kMsgInfoAnalogNodes = 10610;      // "Analog Nodes = %d"
constexpr int kMsgInfoDigitalNodes = 10611;     // "Digital Nodes = %d"
constexpr int kMsgInfoPassedValue = 10612;      // "Passed Value"
constexpr int kMsgInfoSystem = 10613;           // "System:"
constexpr int kMsgInfoDataPoints = 10614;       // "Data Points:"
constexpr int kMsgInfoTimings = 10615;          // "Timings:"
constexpr int kMsgInfoWarnings = 10616;         // "Warnings:"

// The attribute that carries a warning attached to a component.
constexpr int kAttrWarning = 128;   // " WARNING"
constexpr int kAttrFsv = 113;       // "FSV": a data file of a resistor, inductor or capacitor

// The text the Info page receives when its listing ran out of memory.
inline constexpr const char kInfoOutOfMemory[] = "Out of Memory";

// The measurement library read with every analysis.
inline constexpr const char kMeasureLibraryName[] = "MEASURE.LIB";

// What the listing asks of the application shell, the analysis windows and the circuit window. The
// application installs one at start-up (the headless shell answers for a program without windows);
// a listing stops the program with a message while none is installed.
class CInfoListingSource {
public:
    virtual ~CInfoListingSource() = default;
    // A command script or an automatic run is in progress (the program-wide automation flags).
    virtual bool AutomationActive() const = 0;
    // A component parameter change is being applied to the circuit.
    virtual bool AttributeChangeActive() const = 0;
    // Lines of the program facts, the component counts, the run timings, the node and iteration
    // counts and the data-point counts.
    virtual void ProgramStatistics(std::vector<std::string>& lines) = 0;
    virtual void ComponentStatistics(const CThread& run, std::vector<std::string>& lines) = 0;
    virtual void TimeStatistics(std::vector<std::string>& lines) = 0;
    virtual void NodeStatistics(const CThread& run, std::vector<std::string>& lines) = 0;
    virtual void WaveformStatistics(std::vector<std::string>& lines) = 0;
    // The level the circuit window shows (1 when no window says otherwise).
    virtual int ShownLevel(const CThread& run) = 0;
    // The messages of the runs, gathered when an analysis finishes its runs.
    virtual std::string RunMessages() = 0;
};
// Installs the source (null removes it) and returns the previous one; InfoListingSource() stops the
// program with a message while none is installed.
CInfoListingSource* SetInfoListingSource(CInfoListingSource* source);
CInfoListingSource& InfoListingSource();
bool InfoListingSourceInstalled();

// Appends the table text of the id, formatted with the arguments, to text. The arguments are the
// format's own (texts as const char*, numbers as int); a user's text is only ever an argument.
void AppendResourceFormat(std::string& text, int id, ...);
// The same with the table text itself (FindMessageText of its id; nothing is appended for null), for
// a writer that formats one text many times: the Info listing's head line of every level.
void AppendTextFormat(std::string& text, const char* format, ...);
