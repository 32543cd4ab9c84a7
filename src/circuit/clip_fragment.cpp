/*
 * Turns selected items into circuit-file section lines and back by way of real circuit files.
 * Copies of the items go into a scratch document, the file writer saves it, and the wanted
 * sections are picked out of the text. Reading does the reverse: the lines are put into the file
 * of an empty circuit, which is then loaded. Pasting reads the fragment first and starts the paste
 * only once it has proved to hold items.
 */
#include "circuit/clip_fragment.h"

#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "netlist/node_numbering.h"
#include "plots/dynamic_settings.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

namespace clip_fragment {

// The sections of a circuit file that a fragment carries.
constexpr const char* kFragmentSections[] = {"CompDef", "ShapeDef", "TitleBlockDef", "Comp", "Attr",
                                             "Wire",    "Bus",      "Object",        "Grid Text", "Flag"};

// Blanks around the brackets and a trailing carriage return are ignored, so " [Comp]\r" gives
// "Comp". On false the name is left as it was, which lets callers keep one variable across lines.
bool HeaderOf(const std::string& line, std::string* name)
{
    size_t from = line.find_first_not_of(" \t");
    size_t to = line.find_last_not_of(" \t\r");
    if (from == std::string::npos || line[from] != '[' || line[to] != ']' || to <= from)
        return false;
    *name = line.substr(from + 1, to - from - 1);
    return true;
}

bool IsFragmentSection(const std::string& name)
{
    for (const char* section : kFragmentSections)
        if (strcasecmp(name.c_str(), section) == 0)
            return true;
    return false;
}

// A temporary file of this run's own, removed when it goes.
class CScratchFile {
public:
    CScratchFile()
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        // The process id and the object's own address keep apart the files of other running
        // processes and of other live objects in this one. Without a temporary folder the current
        // one is used.
        path = (error ? std::filesystem::path(".") : folder) /
               ("ondrix-fragment-" + std::to_string(getpid()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)) + ".cir");
    }
    ~CScratchFile()
    {
        // The error_code overloads do not throw, so a file that was never written is no problem
        // here. The backup name is removed too, as the path may have been written more than once.
        std::error_code error;
        std::filesystem::remove(path, error);
        std::filesystem::remove(BackupFileName(path.string()), error);
    }
    // Two copies would share one path, and the first to go would delete the other's file.
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;
    bool Read(std::string* text) const
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return true;
    }
    std::filesystem::path path;
};

std::unique_ptr<CCirDoc> NewScratchDocument()
{
    // The nothrow form gives null instead of throwing, so failed allocation and a half-built
    // document end in the same message. Callers answer null with kStatusAlreadyReported to avoid a
    // second one.
    std::unique_ptr<CCirDoc> doc(new (std::nothrow) CCirDoc);
    if (!doc || doc->createStatus != kStatusOk || !doc->GetThread()) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return nullptr;
    }
    return doc;
}

} // namespace clip_fragment

int FragmentLinesOfItems(const CPageItems& items, std::vector<std::string>* lines)
{
    using namespace clip_fragment;
    lines->clear();
    if (items.Empty())
        return kStatusOk;
    std::unique_ptr<CCirDoc> scratch = NewScratchDocument();
    if (!scratch)
        return kStatusAlreadyReported;
    // The shift is a whole number of grid units. With a unit of 8 and a left edge at 27, 27 / 8 is
    // 3 and dx is -24, so the edge lands at 3 and keeps its offset within the grid square.
    const CItemsExtent extent = ExtentOfItems(items);
    // The corner on a grid point: the copies keep their places on the grid.
    const int dx = -(extent.left / kSchematicGridUnit) * kSchematicGridUnit;
    const int dy = -(extent.top / kSchematicGridUnit) * kSchematicGridUnit;
    try {
        for (const CCirRecord* object : items.objects) {
            CCirRecord& copy = scratch->circuit.AppendCopy(*object);
            // The id is cleared here and StampObjectIds numbers the copies once all are in the
            // scratch circuit.
            copy.objectId = 0;
            copy.section = 0;
            copy.page = 0;
            copy.RemoveTempAttrs();
            if (const int status = ShiftObject(copy, dx, dy))
                return status;
        }
        for (const CCirText* text : items.texts) {
            CCirText& copy = scratch->circuit.AppendCopy(*text);
            copy.section = 0;
            copy.page = 0;
            copy.x += dx;
            copy.y += dy;
            copy.flags &= ~kTextDynamicBanner;
        }
    } catch (const std::bad_alloc&) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    scratch->circuit.StampObjectIds();
    CScratchFile file;
    if (const int status = WriteCircuitFile(*scratch, file.path.string()))
        return status;
    std::string text;
    if (!file.Read(&text)) {
        WaitDialog(nullptr, 0, "E", kStatusFileNotFound, file.path.string().c_str());
        return kStatusAlreadyReported;
    }
    bool keep = false;
    std::string name;
    // The choice made at a header holds for the lines up to the next header; lines before the
    // first header are dropped.
    for (std::string& line : FileLines(text)) {
        if (HeaderOf(line, &name))
            keep = IsFragmentSection(name);
        if (keep && line.find_first_not_of(" \t") != std::string::npos)
            lines->push_back(std::move(line));
    }
    return kStatusOk;
}

int ReadFragmentLines(const std::vector<std::string>& lines, std::unique_ptr<CCTDoc>* circuit)
{
    using namespace clip_fragment;
    // Cleared first and set only after a successful read, so on any failure the caller holds null.
    circuit->reset();
    // The fragment's sections go after the "Main" section of an empty circuit's file.
    std::unique_ptr<CCirDoc> empty = NewScratchDocument();
    if (!empty)
        return kStatusAlreadyReported;
    CScratchFile file;
    if (const int status = WriteCircuitFile(*empty, file.path.string()))
        return status;
    std::string skeleton;
    if (!file.Read(&skeleton)) {
        WaitDialog(nullptr, 0, "E", kStatusFileNotFound, file.path.string().c_str());
        return kStatusAlreadyReported;
    }
    std::string text;
    bool placed = false;
    std::string name;
    const auto placeFragment = [&] {
        std::string fragmentSection;
        bool keep = false;
        // The lines are filtered again on the way in, so a "Main" section among them, for
        // instance, is left out and cannot clash with the skeleton's own.
        for (const std::string& line : lines) {
            if (HeaderOf(line, &fragmentSection)) {
                keep = IsFragmentSection(fragmentSection);
                if (keep)
                    text += "\n";
            }
            if (keep)
                text += line + "\n";
        }
        text += "\n";
        placed = true;
    };
    bool inMain = false;
    // The fragment goes in just before the header that follows "Main": [Main], a, [Next], b
    // becomes [Main], a, fragment, [Next], b.
    for (const std::string& line : FileLines(skeleton)) {
        if (HeaderOf(line, &name)) {
            if (inMain && !placed)
                placeFragment();
            inMain = strcasecmp(name.c_str(), "Main") == 0;
        }
        text += line + "\n";
    }
    // Reached when "Main" is the last section or is absent: the fragment then goes at the end.
    if (!placed)
        placeFragment();
    if (const int status = WriteWholeFile(file.path.string().c_str(), text)) {
        WaitDialog(nullptr, 0, "E", status, file.path.string().c_str());
        return kStatusAlreadyReported;
    }
    // Loaded into a fresh document, not the one that supplied the skeleton.
    std::unique_ptr<CCirDoc> fragment = NewScratchDocument();
    if (!fragment)
        return kStatusAlreadyReported;
    const int read = ReadCircuitFile(*fragment, file.path.string(), kReadQuiet | kReadPositionsAsGiven);
    if (read == kStatusOk)
        *circuit = std::move(fragment);
    return read;
}

int PasteFragmentLines(CCTDoc& doc, int section, int page, int gridX, int gridY, const std::vector<std::string>& lines,
                       const std::string& entryName, CPageItems* pasted)
{
    // Emptied before any check, so a refused paste leaves no earlier selection in it.
    if (pasted)
        *pasted = {};
    const std::string refusal = "The circuit of the clipboard list entry \"" + entryName + "\" ";
    std::unique_ptr<CCTDoc> fragment;
    // An already reported status passes straight through; the other failures have been silent so
    // far and get their message here, naming the entry.
    const int read = ReadFragmentLines(lines, &fragment);
    if (read == kStatusAlreadyReported)
        return read;
    if (read == kStatusComponentsMissing)
        return RefuseEdit(doc, refusal + "cannot be read: it names parts that no component library holds, nothing was "
                                         "pasted.");
    if (read != kStatusOk)
        return RefuseEdit(doc, refusal + "cannot be read: its sections are damaged, nothing was pasted.");
    // Sections can read well and still hold no item, for example a lone "CompDef".
    if (!fragment->circuit.objectList.head && !fragment->circuit.gridTextList.head)
        return RefuseEdit(doc, refusal + "holds no parts, wires or texts: nothing was pasted.");
    return PasteCircuitItems(doc, section, page, gridX, gridY, fragment->circuit, kPasteFromListAction, pasted);
}
