/*
 * Turns the text lines of "OPMethods" sections into the document's method lists and back. Reading
 * fills the list named by the "Analysis" key, giving each method the next free place, so line
 * order is the order of trial. Writing takes its values from the lists alone and consults the kept
 * sections only to learn which lists the file held. Both directions share one name table, so a
 * name that is written can be read again.
 */
#include "circuit/op_methods_section.h"

#include "circuit/cir_file.h"
#include "engine/newton.h"
#include "support/text_copy.h"

#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace {

// The index is the method's code, as held in a list's codes, so reordering the names would change
// what stored codes mean.
constexpr const char* kMethodNames[] = {"Standard Newton-Raphson", "Source Stepping",
                                        "Diagonal Gmin Stepping", "Junction Gmin Stepping",
                                        "Pseudo Transient"};
static_assert(std::size(kMethodNames) == kOpMethodSlots);

// The list's name in the "Analysis" key: the analysis kinds, then the two dynamic modes.
std::string ListName(int index)
{
    if (index == 6)
        return "DynamicAC";
    if (index == 7)
        return "DynamicDC";
    return AnalysisKindName(index);
}

// An old "Distortion" section lands in list 3 and is written back under the name ListName gives
// for 3.
int ListIndexFromName(const std::string& name)
{
    for (int index = 0; index < CCTDoc::kAnalysisKinds; ++index)
        if (strcasecmp(ListName(index).c_str(), name.c_str()) == 0)
            return index;
    // Older files name the harmonic distortion kind "Distortion".
    if (strcasecmp(name.c_str(), "Distortion") == 0)
        return 3;
    return -1;
}

} // namespace

int OPMethodCodeFromName(const std::string& text)
{
    for (int code = 0; code < kOpMethodSlots; ++code)
        if (strcasecmp(kMethodNames[code], text.c_str()) == 0)
            return code;
    return -1;
}

const char* OPMethodName(int code)
{
    return code >= 0 && code < kOpMethodSlots ? kMethodNames[code] : "";
}

void ApplyOPMethodsSection(CCTDoc& doc, const CKeptSection& section)
{
    // Null until a known "Analysis" key is met, and again after an unknown one; method lines are
    // skipped meanwhile.
    COPMethodList* list = nullptr;
    int used = 0;
    for (const std::string& line : section.lines) {
        const size_t equal = line.find('=');
        const std::string key = TrimmedCopy(line.substr(0, equal), " \t");
        const std::string value =
            equal == std::string::npos ? std::string() : TrimmedCopy(line.substr(equal + 1), " \t");
        if (strcasecmp(key.c_str(), "Analysis") == 0) {
            const int index = ListIndexFromName(value);
            list = index >= 0 ? &doc.opMethodLists[static_cast<size_t>(index)] : nullptr;
            used = 0;
            // Emptying the whole list first means that methods the section omits stay out of the
            // order, with -1 as the unused code.
            if (list)
                *list = COPMethodList{{-1, -1, -1, -1, -1}, {}, {}};
            continue;
        }
        const int code = OPMethodCodeFromName(key);
        if (!list || code < 0 || used >= kOpMethodSlots)
            continue;
        // The first line of a repeated method wins; a later one takes no place.
        bool taken = false;
        for (int slot = 0; slot < used; ++slot)
            taken = taken || list->codes[slot] == code;
        if (taken)
            continue;
        list->codes[used] = code;
        // As the first method, "Source Stepping=5,12" gives codes[0] = 1, times[0] = 5 and
        // iterations[0] = 12. Without a comma the iterations are 0, and without a value both stay
        // 0 from the reset. A time of -2 wraps in the unsigned field, and the signed cast on
        // writing restores it.
        if (!value.empty()) {
            const size_t comma = value.find(',');
            list->times[used] = static_cast<uint32_t>(std::atoi(value.c_str()));
            list->iterations[used] =
                comma == std::string::npos ? 0 : std::atoi(value.c_str() + comma + 1);
        }
        ++used;
    }
}

namespace {

// The list index a kept section names, -1 for none.
int SectionListIndex(const CKeptSection& section)
{
    for (const std::string& line : section.lines) {
        std::string key, value;
        if (SplitKeyLine(line, &key, &value) && strcasecmp(key.c_str(), "Analysis") == 0)
            return ListIndexFromName(value);
    }
    return -1;
}

// Recorded times or iterations also count as a change, so a tested list in default order is still
// written.
bool IsDefaultList(const COPMethodList& list)
{
    const COPMethodList fresh;
    for (int i = 0; i < kOpMethodSlots; ++i)
        if (list.codes[i] != fresh.codes[i] || list.times[i] != 0 || list.iterations[i] != 0)
            return false;
    return true;
}

} // namespace

std::vector<CKeptSection> MakeOPMethodsSections(const CCTDoc& doc, int slot)
{
    std::vector<CKeptSection> sections;
    bool read[CCTDoc::kAnalysisKinds] = {};
    for (const CKeptSection& kept : doc.circuitFile.keptSections)
        if (strcasecmp(kept.name.c_str(), "OPMethods") == 0)
            if (const int index = SectionListIndex(kept); index >= 0)
                read[index] = true;
    for (int index = 0; index < CCTDoc::kAnalysisKinds; ++index) {
        const COPMethodList& list = doc.opMethodLists[static_cast<size_t>(index)];
        // A list the file did not hold is written once it is no longer the default one.
        if (!read[index] && IsDefaultList(list))
            continue;
        CKeptSection section;
        section.slot = slot;
        section.name = "OPMethods";
        section.lines.push_back("Analysis=" + ListName(index));
        for (int i = 0; i < kOpMethodSlots; ++i) {
            const int code = list.codes[i];
            // Unused places hold -1 and give no line.
            if (code < 0 || code >= kOpMethodSlots)
                continue;
            // A method that failed in the test keeps its time -2.
            section.lines.push_back(std::string(kMethodNames[code]) + "=" +
                                    std::to_string(static_cast<int32_t>(list.times[i])) + "," +
                                    std::to_string(list.iterations[i]));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}
