/*
 * Edits the slots of a method list in place, relying on one layout: the codes in use stand packed
 * at the front and a negative code marks a free slot. Adding, removing and reordering change the
 * codes alone and then call the recompute step, which looks the figures up again by code in a
 * separate measured list. That is why a time follows its method when the method moves to another
 * slot.
 */
#include "plots/op_method_edit.h"

#include "circuit/circuit_doc.h"
#include "circuit/op_methods_section.h"
#include "engine/newton.h"
#include "plots/g2d_doc.h"

#include <cstdio>

namespace op_method_edit {

// Wraps to 4294967294. OPMethodLine tests for it before scaling, otherwise a failure would print
// as about 4.29e+06 seconds.
constexpr uint32_t kFailedTime = static_cast<uint32_t>(-2);

} // namespace op_method_edit

using namespace op_method_edit;

COPMethodList* OPMethodListOf(CG2DDoc& doc)
{
    return doc.circuitDocument
               ? doc.circuitDocument->GetOPMethodList(doc.analysisKind, doc.dynamicMode, doc.worstCaseDialogOpen != 0)
               : nullptr;
}

std::string OPMethodText(int code) { return OPMethodName(code); }

int OPMethodCount(const COPMethodList& list)
{
    int count = 0;
    // The bound is tested first, so a full list is not read past its end. Codes 2, 0, -1 count as
    // 2.
    while (count < kOpMethodSlots && list.codes[count] >= 0)
        ++count;
    return count;
}

std::vector<int> OPMethodsAvailable(const COPMethodList& list)
{
    std::vector<int> codes;
    const int used = OPMethodCount(list);
    for (int code = 0; code < kOpMethodSlots; ++code) {
        bool inUse = false;
        for (int slot = 0; slot < used; ++slot)
            inUse = inUse || list.codes[slot] == code;
        if (!inUse)
            codes.push_back(code);
    }
    return codes;
}

void OPMethodRecompute(COPMethodList& list, const COPMethodList& measured)
{
    for (int slot = 0; slot < kOpMethodSlots; ++slot) {
        // Cleared first, so a free slot or a method absent from measured ends at zero. For the
        // same reason measured must be another object than list.
        list.times[slot] = 0;
        list.iterations[slot] = 0;
        if (list.codes[slot] < 0)
            continue;
        for (int at = 0; at < kOpMethodSlots; ++at) {
            if (measured.codes[at] == list.codes[slot]) {
                list.times[slot] = measured.times[at];
                list.iterations[slot] = measured.iterations[at];
                break;
            }
        }
    }
}

void OPMethodSetOrder(COPMethodList& list, const std::vector<int>& codes, const COPMethodList& measured)
{
    for (int slot = 0; slot < kOpMethodSlots; ++slot)
        list.codes[slot] = static_cast<size_t>(slot) < codes.size() ? codes[static_cast<size_t>(slot)] : -1;
    OPMethodRecompute(list, measured);
}

void OPMethodAdd(COPMethodList& list, int code, const COPMethodList& measured)
{
    const int used = OPMethodCount(list);
    if (used >= kOpMethodSlots || code < 0 || code >= kOpMethodSlots)
        return;
    // The index used is the first free slot, so the codes stay packed.
    list.codes[used] = code;
    OPMethodRecompute(list, measured);
}

void OPMethodRemove(COPMethodList& list, int slot, const COPMethodList& measured)
{
    const int used = OPMethodCount(list);
    if (slot < 0 || slot >= used)
        return;
    // Taking slot 0 out of 0, 2, 4 leaves 2, 4. The loop ends one short of the last slot, which is
    // then freed by hand.
    for (int at = slot; at + 1 < kOpMethodSlots; ++at)
        list.codes[at] = list.codes[at + 1];
    list.codes[kOpMethodSlots - 1] = -1;
    OPMethodRecompute(list, measured);
}

void OPMethodDefault(COPMethodList& list) { list = COPMethodList{}; }

std::string OPMethodLine(const COPMethodList& list, int slot)
{
    if (slot < 0 || slot >= kOpMethodSlots || list.codes[slot] < 0)
        return {};
    char time[32];
    // Times are kept in thousandths of a second: 1500 prints as 1.5.
    if (list.times[slot] == kFailedTime)
        std::snprintf(time, sizeof time, "Fail");
    else
        std::snprintf(time, sizeof time, "%g", list.times[slot] * 0.001);
    return std::string(OPMethodName(list.codes[slot])) + "\t" + time + "\t" + std::to_string(list.iterations[slot]);
}
