// The main loop of a generation (every component element becomes device instances through the
// expander of its kind), the node bookkeeping the driver needs around it, and the installation of
// the driver into the run driver.
#include "netlist/generation_steps.h"

#include "models/dac_devices.h"
#include "models/logic_family.h"

#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_kind_table.h"
#include "run/component_expand.h"
#include "run/device_header.h"
#include "netlist/device_elements.h"
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/section_definitions.h"
#include "netlist/user_break.h"
#include "support/message_delivery.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kEscapeKey = 27;
// Kinds that are expanded elsewhere (macro and subcircuit instances) or carry no device at all
// (blank, ground, jumper, tie).
constexpr int kKindsWithoutDevice[] = {0, 18, 20, 22, 23, 47, 49};

// The families whose devices make a run digital: the converters, the primitives and the displays
// that digital nodes drive.
constexpr int kDigitalFamilies[] = {
    kFamilyAToD,       kFamilyDToA, kFamilyLogic, kFamilyPinDelay, kFamilyFlipFlop,
    kFamilyConstraint, kFamilySevenSeg, kFamilyLed, kFamilyProgrammableLogic, kFamilyAdc,
    kFamilyDac,        kFamilyTrafficLight,
};

bool HasNoDevice(int compKind)
{
    return std::find(std::begin(kKindsWithoutDevice), std::end(kKindsWithoutDevice), compKind) !=
           std::end(kKindsWithoutDevice);
}

// A component that takes part in the run section: not disabled or hidden, and one drawn on a
// page of that section only while the page is in use.
bool TakesPart(const CThread& run, const CCirRecord& element)
{
    return element.kind == kObjComponent && run.IsObjectActive(element, run.runSection);
}

// Parts with digital pins other than the analog-digital interfaces (whose analog pins count).
bool IsDigitalPrimitive(int compKind)
{
    return CompKindPinDomain(compKind) == 1 || compKind == 56 || compKind == 57;
}

// What the floating-node check gathers for one node number.
struct CNodePins {
    int count = 0;             // analog pins by the counting rules
    int oDevicePins = 0;       // pins of O devices
    int otherPins = 0;         // every other analog pin
    CCirRecord* first = nullptr;
    int nodeIndex = -1;
};

constexpr int kKindNDevice = 54;
constexpr int kKindODevice = 55;
// Parts that may hang on a node alone (sources and the like).
constexpr int kSingleConnectionKinds[] = {1, 13, 16, 17, 30, 37, 129, 154};

}  // namespace

int CheckFloatingNodes(CThread& run, int checkOn)
{
    std::vector<CNodePins> perNode(static_cast<size_t>(std::max(run.nodes.highestNumber, 0)) + 1);
    CDeviceElementsKeeping keeping(run.deviceElements);   // the calls are not walked
    for (CCirRecord* element : keeping.Elements().Of(run.Circuit().objectList)) {
        // The kind first: a part without a device is passed over without the page and section tests.
        if (HasNoDevice(element->compKind) || IsDigitalPrimitive(element->compKind) || !TakesPart(run, *element))
            continue;
        const bool oDevice = element->compKind == kKindODevice;
        // The last pin of an N or O device is its digital net.
        const size_t analogPins = element->compKind == kKindNDevice || oDevice
                                      ? (element->pins.empty() ? 0 : element->pins.size() - 1)
                                      : element->pins.size();
        for (size_t pin = 0; pin < analogPins; ++pin) {
            const int index = element->pins[pin].nodeIndex;
            const int number = ElementPinNode(run, *element, static_cast<int>(pin));
            if (number <= 0 || static_cast<size_t>(number) >= perNode.size() ||
                run.nodes.entries[static_cast<size_t>(index)].nodeClass == 1)
                continue;
            CNodePins& pins = perNode[static_cast<size_t>(number)];
            if (!pins.first) {
                pins.first = element;
                pins.nodeIndex = index;
            }
            if (oDevice)
                ++pins.oDevicePins;
            else
                ++pins.otherPins;
            if (oDevice && !checkOn)
                continue;
            const bool twice = element->compKind == 145 || (element->compKind == 146 && pin < 3);
            pins.count += twice ? 2 : 1;
        }
    }
    for (const CNodePins& pins : perNode) {
        if (!pins.first)
            continue;
        // The name is written out for a message only: most of a hierarchy's names are long.
        const auto name = [&] { return run.nodes.entries[static_cast<size_t>(pins.nodeIndex)].Name(); };
        if (checkOn && pins.count == 1 &&
            std::find(std::begin(kSingleConnectionKinds), std::end(kSingleConnectionKinds), pins.first->compKind) ==
                std::end(kSingleConnectionKinds)) {
            WaitDialog(&run, 0, "dNE", nullptr, static_cast<CCirObject*>(pins.first), kMsgOneConnection, name().c_str());
            return kStatusAlreadyReported;
        }
        if (!checkOn && pins.oDevicePins > 0 && pins.otherPins == 0) {
            WaitDialog(&run, 0, "dNE", nullptr, static_cast<CCirObject*>(pins.first), kMsgODeviceAlone, name().c_str());
            return kStatusAlreadyReported;
        }
    }
    return kStatusOk;
}

int CThread::MainGenLoop()
{
    int result = kStatusOk;
    // A macro or subcircuit call (most elements of a hierarchy) was expanded into its level: the
    // walk takes the devices alone, and with them those that the expansions append (read again
    // after each one).
    CDeviceElementsKeeping keeping(deviceElements);
    CDeviceElements& listed = keeping.Elements();
    const std::vector<CCirRecord*>& devices = listed.Of(Circuit().objectList);
    for (size_t next = 0; next < devices.size(); ++next) {
        CCirRecord* element = devices[next];
        if (!TakesPart(*this, *element))
            continue;
        // A schematic's other sections (macro sections among them) are not part of this netlist.
        if (documentKind == kDocSchematic && element->level == 1 && runSection >= 0 &&
            element->section != runSection)
            continue;
        // A digital primitive line's elements carry kind 0 and the primitive's definition, a drawn
        // primitive its kind and the definition its line would have; the digital side builds both
        // after this loop (CLogicHeader::SetUpDigital).
        const bool digitalKind = element->compKind == 0 || IsDrawnDigitalPrimitive(*element);
        if (const CDigitalDef* digital = digitalKind ? DigitalDefOf(element) : nullptr) {
            if (DigitalSideInstalled())
                continue;
            if (digital->type == "DAC")
                RefuseDacWithoutDigitalStates(*this, *element);
            else
                ReportElementError(this, element, kMsgPrimitiveNotSimulated, digital->type.c_str());
            if (result == kStatusOk)
                result = kStatusAlreadyReported;
            if (MessageCounter - generationMessageBase > kMaxGenerationMessages)
                return result;
            continue;
        }
        if (HasNoDevice(element->compKind))
            continue;
        // The interfaces between analog and digital nodes belong to the digital side too.
        if ((element->compKind == kCompKindDigitalInput || element->compKind == kCompKindDigitalOutput) &&
            DigitalSideInstalled())
            continue;
        if (CheckUserBreak(100) == kEscapeKey)
            return kStatusStoppedByUser;
        int status = kStatusOk;
        if (const ComponentExpander expand = GetComponentExpander(element->compKind)) {
            status = expand(*this, *element);
            listed.Of(Circuit().objectList);
        } else {
            WaitDialog(this, 0, "dNE", nullptr, static_cast<CCirObject*>(element), kMsgKindNotSimulated);
            status = kStatusAlreadyReported;
        }
        if (status == kStatusOk)
            continue;
        if (result == kStatusOk)
            result = status;
        if (status == kStatusOutOfMemory || status == kStatusStoppedByUser)
            return status;
        if (MessageCounter - generationMessageBase > kMaxGenerationMessages)
            return result;
    }
    return result;
}

int CThread::CountAnalogNodes() const
{
    std::vector<bool> seen(static_cast<size_t>(std::max(nodes.highestNumber, 0)) + 1, false);
    int count = 0;
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (entry.number <= 0 || entry.nodeClass == 1)
            continue;
        if (static_cast<size_t>(entry.number) >= seen.size())
            seen.resize(static_cast<size_t>(entry.number) + 1, false);
        if (!seen[static_cast<size_t>(entry.number)]) {
            seen[static_cast<size_t>(entry.number)] = true;
            ++count;
        }
    }
    return count;
}

void CThread::UpdateDigitalDeviceMark()
{
    hasDigitalDevices = DigitalNodeCount() > 0 ? 1 : 0;
    if (deviceFamilies.loadOrderCount < kDeviceFamilyCount)
        return;
    for (const int family : kDigitalFamilies)
        if (deviceFamilies[family].head)
            hasDigitalDevices = 1;
}

void InstallNetlistGeneration()
{
    SetCircuitTextReader([](CThread* run, int flags) { return run->ReadCircuitText(flags); });
}
