// The "Node Offsets" section of a circuit file, and the window-side steps of a generation.
#include "netlist/schematic_macros.h"

#include "netlist/run_object.h"
#include "support/section_file.h"
#include "support/status_codes.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <strings.h>

namespace {

// Circuit files up to this version keep the offsets of the run section only.
constexpr uint32_t kLastSingleSectionVersion = 0x8FFFF;
constexpr int kFreeRecord = 86;

} // namespace

// The writes are not checked one by one; the result is the status the file holds at the end.
int WriteNodeOffsets(CThread& run, CSectionFile& file, uint32_t fileVersion)
{
    for (int index = 0; index < run.Circuit().SectionCount(); ++index) {
        // Version 0x8FFFF writes the run section alone, while 0x90000 writes each enabled section.
        if (fileVersion <= kLastSingleSectionVersion && index != run.runSection)
            continue;
        const CCirSection& section = run.Circuit().sections[static_cast<size_t>(index)];
        if (!section.enabled)
            continue;
        bool opened = false;
        // Index 0 is the placeholder that holds no net, so a list that is empty or has only that
        // entry writes nothing.
        for (size_t i = 1; i < section.nodeRecords.size(); ++i) {
            const CNodeRecord& record = section.nodeRecords[i];
            if (record.labelOffsetX == 0 && record.labelOffsetY == 0)
                continue;
            // The heading waits for the first record with an offset, so a section without one
            // leaves no trace. "Section" goes ahead of the offsets because the reader files each
            // offset under the section read last.
            if (!opened) {
                file.WriteSection("Node Offsets");
                file.WriteInt("Section", index);
                file.Write(";Node,Page,GridX,GridY,OffsetX,OffsetY\n");
                opened = true;
            }
            char value[120];
            std::snprintf(value, sizeof value, "%d,%d,%d,%d,%d,%d", record.node, record.page, record.x, record.y,
                          record.labelOffsetX, record.labelOffsetY);
            file.WriteKey("Offset", value, 0);
        }
    }
    return file.status;
}

// Takes one key per call; state carries the section number from a "Section" key to the "Offset"
// keys after it. Unknown keys are passed over without an error.
int ReadNodeOffsetKey(CThread& run, CNodeOffsetReader& state, const char* key, const char* value)
{
    if (!key || !value)
        return kStatusOk;
    if (strcasecmp(key, "SECTION") == 0) {
        state.section = std::atoi(value);
        return kStatusOk;
    }
    if (strcasecmp(key, "OFFSET") != 0)
        return kStatusOk;
    // With no section read (a negative number), the offset goes to the run section, or to section
    // 0 if there is none.
    const int index = state.section >= 0 ? state.section : (run.runSection >= 0 ? run.runSection : 0);
    int fields[6] = {0, 0, 0, 0, 0, 0};
    char tail = 0;
    const int read = std::sscanf(value, "%d,%d,%d,%d,%d,%d%c", &fields[0], &fields[1], &fields[2], &fields[3],
                                 &fields[4], &fields[5], &tail);
    // A record without its offset y is dropped.
    if (read < 6)
        return kStatusOk;
    try {
        // Index 3 with two sections present asks for four.
        if (index >= run.Circuit().SectionCount())
            if (const int status = run.Circuit().ResizeSections(index + 1))
                return status;
        CCirSection& section = run.Circuit().sections[static_cast<size_t>(index)];
        // Without this placeholder the first record would land at index 0, which WriteNodeOffsets
        // skips.
        if (section.nodeRecords.empty())
            section.nodeRecords.emplace_back();   // index 0 holds no net
        CNodeRecord record;
        record.kind = kFreeRecord;
        record.node = fields[0];
        record.page = fields[1];
        record.x = fields[2];
        record.y = fields[3];
        record.labelOffsetX = fields[4];
        record.labelOffsetY = fields[5];
        // Records are appended without a search, so a node listed twice gets two.
        section.nodeRecords.push_back(record);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

