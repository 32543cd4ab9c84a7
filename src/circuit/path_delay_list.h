// The path-delay list of a schematic circuit as its window shows it: the netlist of a section
// generated for path analysis (no analysis runs), the digital paths of the circuit, of one part or
// between two parts (digital/path_report.h), their rows as the list shows them, and for each path
// what the schematic highlights: the drawn parts of its devices and the wires (and bus wires) that
// join, on each page, an output pin of one part to the pin of the next part on that net.
//
// While a list exists the circuit's main run holds the tables built for it; they are released when
// the list goes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCTDoc;
class CCirRecord;
class CNumFormat;
class CThread;
namespace digital {
class CPathDelayList;
struct CDigitalPath;
}

// One row of the list: "No." ("%4.4d"), "Path" (the part names each with a blank), "LH-Delay",
// "HL-Delay" (the number format's texts).
struct CPathListRow {
    std::string number;
    std::string path;
    std::string lowToHigh;
    std::string highToLow;
};

// Whether a part is one the modes Point to End Paths and Point to Point Paths take: a gate, a
// part of a digital primitive's kind.
bool IsPathGate(const CCirRecord& part);

class CSchematicPathList {
public:
    CSchematicPathList();
    ~CSchematicPathList();
    CSchematicPathList(const CSchematicPathList&) = delete;
    CSchematicPathList& operator=(const CSchematicPathList&) = delete;

    // Two parts that lie in different sections give no list (1, nothing reported). Otherwise the
    // netlist of the parts' section (without parts the section given) is generated for path analysis
    // and the list built: every path (first null), the paths of the first part,
    // or those of the first cut after the second. 0, or 15055 after the message (a generation error,
    // an unknown or analog part, no path); the run's tables are then released again.
    int Build(CCTDoc& doc, int section, const CCirRecord* first, const CCirRecord* second, const CNumFormat& format);

    const std::vector<CPathListRow>& Rows() const { return rows_; }
    CCTDoc* Document() const { return doc_; }
    int Section() const { return section_; }
    // The parts the list was built for (null: every path).
    const CCirRecord* First() const { return first_; }
    const CCirRecord* Second() const { return second_; }

    // What the schematic highlights for the row: the drawn parts of its devices, and for every
    // consecutive pair and every output node of the first, the wires of the page that join that
    // node's pin on the first part to its pin on the second (a depth-first walk from one pin's
    // place to the other's over the wires and, into a bus at one of its lines and out of the buses
    // of its group at the lines of that name, the bus wires; each place visited once). Empty for a
    // row out of range.
    std::unordered_set<const void*> HighlightOf(size_t row) const;
    // The drawn part of a device of the row's path at position (0 the start); null when the path
    // has no drawn part there.
    const CCirRecord* PartOf(size_t row, size_t position) const;

private:
    void Release();
    const CCirRecord* DrawnPart(const std::string& deviceName) const;
    // The places of the part's pins bound to the digital node.
    std::vector<std::pair<int32_t, int32_t>> PinPlacesOnNode(const CCirRecord& part, int32_t node) const;

    CCTDoc* doc_ = nullptr;
    CThread* run_ = nullptr;
    int section_ = -1;
    const CCirRecord* first_ = nullptr;
    const CCirRecord* second_ = nullptr;
    std::unique_ptr<digital::CPathDelayList> list_;
    std::vector<CPathListRow> rows_;
};
