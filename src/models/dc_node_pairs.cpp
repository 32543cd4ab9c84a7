// The node pairs each device family joins at DC, for the generation's connectivity checks
// (run/node_pairs.h). A conducting pair is a resistance, a junction or a channel; a DC short fixes
// the voltage between its nodes (voltage sources, inductors, controlled voltage outputs, the sense
// branches of current-controlled sources); an open pair only reaches its nodes (capacitors, current
// sources and outputs, controlling inputs). Every junction conducts at DC (a GMIN conductance stands
// across it), so a semiconductor device joins all its nodes; a MOSFET's gate only its own gate node.
#include "run/node_pairs.h"

#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/controlled_sources.h"
#include "models/diode_devices.h"
#include "models/function_sources.h"
#include "models/jfet_devices.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/spice_sources.h"
#include "models/switch_devices.h"

namespace {

// Calls add(device) for every device of the header's list, as the family's device type.
template <class Device, class Add>
int EachDevice(CDeviceHeader& header, Add add)
{
    for (CDeviceInstance* item = header.head; item; item = item->next)
        add(static_cast<Device&>(*item));
    return 0;
}

}  // namespace

int CResistorHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CResistorDevice>(*this, [&](CResistorDevice& d) { pairs.Add(d.n1, d.n2, &d); });
}

int CCapacitorHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CCapacitorDevice>(*this, [&](CCapacitorDevice& d) { pairs.Add(d.n1, d.n2, &d, DcPath::kOpen); });
}

int CInductorHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CInductorDevice>(*this, [&](CInductorDevice& d) { pairs.Add(d.n1, d.n2, &d, DcPath::kShort); });
}

int CDiodeHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CDiodeDevice>(*this, [&](CDiodeDevice& d) {
        const int nodes[] = {d.anode, d.cathode, d.internal};
        pairs.AddAll(nodes, std::size(nodes), &d);
    });
}

int CBipolarHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CBipolarDevice>(*this, [&](CBipolarDevice& d) { pairs.AddAll(d.nodes, kBipolarSlots, &d); });
}

int AddMosNodePairs(CDeviceHeader& header, CNodePairs& pairs)
{
    return EachDevice<CMosDevice>(header, [&](CMosDevice& d) {
        const int channel[] = {d.drain, d.source, d.bulk, d.drainPrime, d.sourcePrime, d.bulkPrime};
        pairs.AddAll(channel, std::size(channel), &d);
        pairs.Add(d.gate, d.gatePrime, &d);
    });
}

int CMosfetHeader::AddNodePairs(CNodePairs& pairs)
{
    return AddMosNodePairs(*this, pairs);
}

int CBSimDeviceHeader::AddNodePairs(CNodePairs& pairs)
{
    return AddMosNodePairs(*this, pairs);
}

int CJfetHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CJfetDevice>(*this, [&](CJfetDevice& d) {
        const int nodes[] = {d.gate, d.drain, d.source, d.drainPrime, d.sourcePrime};
        pairs.AddAll(nodes, std::size(nodes), &d);
    });
}

int CPulseSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CPulseSourceDevice>(*this, [&](CPulseSourceDevice& d) { pairs.Add(d.plus, d.minus, &d, DcPath::kShort); });
}

int CSineSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CSineSourceDevice>(*this, [&](CSineSourceDevice& d) { pairs.Add(d.plus, d.minus, &d, DcPath::kShort); });
}

int CDependentSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CDependentSource>(*this, [&](CDependentSource& d) {
        const bool voltageOutput = d.kind == kCompVofV || d.kind == kCompVofI;
        pairs.Add(d.outputPlus, d.outputMinus, &d, voltageOutput ? DcPath::kShort : DcPath::kOpen);
        pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kOpen);
        if (d.kind == kCompIofI || d.kind == kCompVofI)   // the sense branch between c+ and c-
            pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kShort);
    });
}

int Cspicepolystructhead::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CSpicePolySource>(*this, [&](CSpicePolySource& d) {
        pairs.Add(d.outputPlus, d.outputMinus, &d, d.VoltageOutput() ? DcPath::kShort : DcPath::kOpen);
        if (d.VoltageControlled())
            for (const CSpicePolySource::Input& input : d.inputs)
                pairs.Add(input.first, input.second, &d, DcPath::kOpen);
    });
}

int CFunctionSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CFunctionSourceDevice>(*this, [&](CFunctionSourceDevice& d) {
        pairs.Add(d.plus, d.minus, &d, d.VoltageOutput() ? DcPath::kShort : DcPath::kOpen);
    });
}

int CSpiceSourceHead::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CSpiceSource>(*this, [&](CSpiceSource& d) {
        pairs.Add(d.n1, d.n2, &d, d.voltage ? DcPath::kShort : DcPath::kOpen);
    });
}

int CSHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CSDevice>(*this, [&](CSDevice& d) {
        pairs.Add(d.nodePlus, d.nodeMinus, &d);
        pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kOpen);
    });
}

int CWHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CWDevice>(*this, [&](CWDevice& d) { pairs.Add(d.nodePlus, d.nodeMinus, &d); });
}

int CSwitchHeader::AddNodePairs(CNodePairs& pairs)
{
    return EachDevice<CSwitch>(*this, [&](CSwitch& d) {
        pairs.Add(d.nodeA, d.nodeB, &d);
        pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kOpen);
    });
}
