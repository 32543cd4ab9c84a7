// The Transformer component: two inductors, their coupling and a resistor that ties the windings
// together (models/core_devices.h).
#include "models/core_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <new>
#include <string>

namespace {

// The text before the first comma outside parentheses and braces (trimmed) and the rest after it;
// the whole text when there is no such comma.
std::string CutField(std::string& text)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{')
            ++depth;
        else if ((c == ')' || c == '}') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0) {
            std::string field = TrimmedCopy(text.substr(0, i).c_str());
            text = text.substr(i + 1);
            return field;
        }
    }
    std::string field = TrimmedCopy(text.c_str());
    text.clear();
    return field;
}

} // namespace

int ExpandTransformer(CThread& run, CCirRecord& element)
{
    int pins[4] = {};
    for (int i = 0; i < 4; ++i) {
        pins[i] = ElementPinNode(run, element, i);
        if (pins[i] < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    }
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    double henries[2] = {0.0, 0.0};
    for (double& value : henries) {
        const std::string field = CutField(text);
        if (field.empty())
            return ReportElementError(&run, &element, kStatusMissingParameter);
        if (!EvaluateValueToken(run, field, element.section, element.level, value))
            return ReportElementError(&run, &element, kMsgIllegalValue, field.c_str());
    }
    const std::string coupling = TrimmedCopy(text.c_str());
    if (coupling.empty())
        return ReportElementError(&run, &element, kStatusMissingParameter);

    auto* k = new (std::nothrow) CMutualInductorDevice;
    if (!k)
        return kStatusOutOfMemory;
    AddCouplingDevice(run, element, *k, kFamilyMutualInductor);
    k->transformer = true;

    const int plusOutput = pins[0], minusOutput = pins[1], plusInput = pins[2], minusInput = pins[3];
    CInductorDevice* primary = run.deviceFamilies.inductor.NewDevice(plusInput, minusInput, henries[0], k->name + ".LP");
    CInductorDevice* secondary =
        run.deviceFamilies.inductor.NewDevice(plusOutput, minusOutput, henries[1], k->name + ".LS");
    if (!primary || !secondary)
        return kStatusOutOfMemory;
    primary->component = secondary->component = &element;
    k->inductorNames = {primary->Name(), secondary->Name()};
    k->inductors = {primary, secondary};
    k->couplingText = coupling;
    k->constantCoupling = coupling[0] != '{';
    if (!EvaluateValueToken(run, coupling, element.section, element.level, k->coupling))
        return ReportElementError(&run, &element, kMsgIllegalValue, coupling.c_str());
    k->value = k->coupling;
    CResistorDevice* tie =
        run.deviceFamilies.resistor.NewDevice(plusInput, plusOutput, CouplingTieResistance(run), k->name + ".R");
    if (!tie)
        return kStatusOutOfMemory;
    tie->noise = false;
    tie->component = &element;
    return kStatusOk;
}

void InstallCoreExpanders()
{
    SetComponentExpander(kCompTransformer, ExpandTransformer);
}
