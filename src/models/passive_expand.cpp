// The expanders of the Resistor, Inductor, Capacitor and K component kinds: an element of the netlist
// becomes its device, with the parasitics its model gives as devices of their own.
#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/device_support.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "models/core_devices.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cctype>
#include <cstring>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The CHARGE (capacitor) or FLUX (inductor) item of an element, the program's own dialect: null
// without one. A charge without a value beside it takes the value 0 until its slope is derived.
std::unique_ptr<CChargeExpression> ReadChargeItem(CThread& run, CCirRecord& element, int compKind, int attribute,
                                                  bool& valueGiven)
{
    const CCompKindRow* row = FindCompKindRow(compKind);
    valueGiven = !TrimmedCopy(element.GetAttrValue(CirAttr(row ? row->ValueAttribute() : kAttrValue)).c_str()).empty();
    const std::string text = ExpressionText(ElementAttributeExpression(run, element, attribute));
    if (text.empty())
        return nullptr;
    auto expression = std::make_unique<CChargeExpression>();
    expression->text = text;
    return expression;
}

// What the value text of an R, L or C element gives: the value token and the keyword items.
struct CPassiveText {
    std::string value;
    CGivenValue tc1;
    CGivenValue tc2;
    CGivenValue tce;
    CGivenValue ic;
    // The LOT and DEV items: what each keyword part names and its value token ("1%"); read into
    // the device's tolerance once the value is known, since a percentage is one of the value.
    struct CToleranceText {
        CToleranceItem item;
        std::string token;
    };
    std::vector<CToleranceText> tolerances;
};

std::string ElementName(const CCirRecord& element)
{
    return element.GetAttrValue(CirAttr(kAttrPart));
}

// The attribute's text with the run's symbols substituted (as written when that gives nothing).
std::string ExpandedText(CThread& run, CCirRecord& element, CCirAttr attr)
{
    std::string text = run.ExpandAttribute(&element, attr);
    if (text.empty())
        text = element.GetAttrValue(attr);
    return text;
}

// One value token at the cursor, which moves past it.
std::string NextToken(CThread& run, const char** cursor, int level)
{
    AdvanceSpace(cursor, 1);
    std::string buffer(std::strlen(*cursor) + 1, '\0');
    const int length = ScanToken(&run, *cursor, level, buffer.data(), static_cast<int>(buffer.size()),
                                 kScanExpression | kScanStopAtTokenEnd | kScanStopAtEquals);
    *cursor += length;
    return TrimmedCopy(buffer.c_str());
}

// Reads and evaluates one value token of a keyword item into target.
int ReadItemValue(CThread& run, CCirRecord& element, const char** cursor, const char* keyword, CGivenValue& target)
{
    const std::string token = NextToken(run, cursor, element.level);
    if (token.empty())
        return ReportElementError2(&run, &element, kMsgExpectingAfter, "<value>", keyword);
    double value = 0.0;
    if (!EvaluateValueToken(run, token, element.section, element.level, value))
        return ReportElementError(&run, &element, kMsgIllegalValue, token.c_str());
    target.Set(value);
    return kStatusOk;
}

// The value text of an R, L or C element: its first token, then TC=a[,b], TC1=a, TC2=b, TCE=c (resistor) or
// IC=v (inductor, capacitor).
int ReadPassiveText(CThread& run, CCirRecord& element, int compKind, CPassiveText& out)
{
    const CCompKindRow* row = FindCompKindRow(compKind);
    const std::string text = ExpandedText(run, element, CirAttr(row ? row->ValueAttribute() : kAttrValue));
    const char* cursor = text.c_str();
    out.value = NextToken(run, &cursor, element.level);
    if (out.value.empty())
        return ReportElementError(&run, &element, kMsgExpecting, "<value>");
    for (;;) {
        AdvanceSpace(&cursor, 1);
        if (!*cursor)
            return kStatusOk;
        const char* itemStart = cursor;
        CToleranceItem toleranceItem;
        if (const int read = ParseTolerance(cursor, toleranceItem); read > 0) {
            // LOT[/n][/distribution] [=] value[%]
            cursor += read;
            AdvanceSpace(&cursor, 1);
            if (*cursor == '=')
                ++cursor;
            std::string token = NextToken(run, &cursor, element.level);
            for (AdvanceSpace(&cursor, 1); *cursor == '%'; ++cursor)
                token += '%';
            if (token.empty())
                return ReportElementError2(&run, &element, kMsgExpectingAfter, "<value>",
                                           toleranceItem.kind == kToleranceLot ? "LOT" : "DEV");
            out.tolerances.push_back({toleranceItem, token});
            continue;
        }
        std::string keyword;
        while (std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '_')
            keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(*cursor++)));
        AdvanceSpace(&cursor, 1);
        if (*cursor != '=')
            return ReportElementError(&run, &element, kMsgExtraText, itemStart);
        ++cursor;
        int status = kStatusOk;
        if (compKind == kCompResistor && keyword == "TC") {
            status = ReadItemValue(run, element, &cursor, "TC", out.tc1);
            AdvanceSpace(&cursor, 1);
            if (status == kStatusOk && *cursor == ',') {
                ++cursor;
                status = ReadItemValue(run, element, &cursor, "TC", out.tc2);
            }
        } else if (compKind == kCompResistor && keyword == "TC1") {
            status = ReadItemValue(run, element, &cursor, "TC1", out.tc1);
        } else if (compKind == kCompResistor && keyword == "TC2") {
            status = ReadItemValue(run, element, &cursor, "TC2", out.tc2);
        } else if (compKind == kCompResistor && keyword == "TCE") {
            status = ReadItemValue(run, element, &cursor, "TCE", out.tce);
        } else if (compKind != kCompResistor && keyword == "IC") {
            status = ReadItemValue(run, element, &cursor, "IC", out.ic);
        } else {
            return ReportElementError(&run, &element, kMsgExtraText, itemStart);
        }
        if (status != kStatusOk)
            return status;
    }
}

// The element's model of the type, or null when its MODEL attribute is empty; status 15055 after a
// reported failure. A line that gives a model name and no value ("R1 A B RMOD") takes its value from
// the model's R, C or L, which is then the value itself rather than a factor (modelValue): the name
// must be a model of the element's type that gives that parameter.
CModel* ElementModel(CThread& run, CCirRecord& element, int type, CPassiveText& text, bool& modelValue, int& status)
{
    status = kStatusOk;
    modelValue = false;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), type, &status);
    if (status != kStatusOk)
        return nullptr;
    if (index >= 0)
        return run.ResolveModelDefault(&element, type, index, &status);
    if (text.value.empty() || !(std::isalpha(static_cast<unsigned char>(text.value[0])) || text.value[0] == '_'))
        return nullptr;
    double number = 0.0;
    if (EvaluateValueToken(run, text.value, element.section, element.level, number))
        return nullptr;
    const int named = run.FindModel(type, element.GetLevel(), text.value.c_str(), &status);
    if (named < 0 || status != kStatusOk)
        return nullptr;
    CModel* model = run.ResolveModelDefault(&element, type, named, &status);
    if (!model || status != kStatusOk || model->values.empty() || model->given.empty() || !model->given[0])
        return nullptr;
    char valueText[40];
    std::snprintf(valueText, sizeof valueText, "%.17g", model->values[0]);
    text.value = valueText;
    modelValue = true;
    return model;
}

bool ModelGives(const CModel* model, int slot)
{
    return model && slot >= 0 && static_cast<size_t>(slot) < model->values.size() &&
           model->values[static_cast<size_t>(slot)] != NOT_GIVEN;
}

double ModelSlot(const CModel* model, int slot)
{
    return model->values[static_cast<size_t>(slot)];
}

// A parasitic resistance the model gives other than 0: a zero series or parallel resistance makes
// no 0-ohm resistor (and no nodes for it); the part is then built as if the model did not give it.
bool ModelGivesResistance(const CModel* model, int slot)
{
    return ModelGives(model, slot) && ModelSlot(model, slot) != 0.0;
}

// A new analog node of the run for a device's inside, named after the element and the suffix; ground
// when no node can be made (memory).
int NewInternalNode(CThread& run, CCirRecord& element, const char* suffix)
{
    int index = -1;
    if (run.AddInternalNode(&element, suffix, -1, &index) != kStatusOk || index < 0)
        return 0;
    return run.nodes.entries[static_cast<size_t>(index)].number;
}

// The nodes of a two-pin element; 15055 after a message when a pin is not bound.
int TwoPinNodes(CThread& run, CCirRecord& element, int& a, int& b)
{
    a = ElementPinNode(run, element, 0);
    b = ElementPinNode(run, element, 1);
    if (a < 0 || b < 0)
        return ReportElementError(&run, &element, kMsgExpecting, "<node>");
    return kStatusOk;
}

// Fills what every passive device made from an element holds.
// modelValue: the value was the model's own R, C or L (ElementModel).
int BindPassive(CThread& run, CCirRecord& element, CPassiveDevice& device, const CPassiveText& text, CModel* model,
                bool modelValue)
{
    device.component = &element;
    element.device = &device;
    device.model = model;
    device.modelGivesValue = modelValue;
    if (model && !model->values.empty() && !modelValue) {
        device.SetMultiplier(model->values[0]);   // R, C or L of the model
        // Its tolerance varies the part's value in the Monte Carlo cases.
        if (model->ParamTolerance(0))
            device.EditExtras().toleranced = true;
    }
    device.constantValue = text.value[0] != '{';
    if (!device.constantValue)
        device.EditExtras().valueExpression = std::make_unique<std::string>(text.value);
    if (text.tc1.given || text.tc2.given || text.tce.given) {
        const auto own = [](const CGivenValue& given) { return given.given ? given.value : kNotGivenCoefficient; };
        CPassiveExtras& extras = device.EditExtras();
        extras.tc1 = own(text.tc1);
        extras.tc2 = own(text.tc2);
        extras.tce = own(text.tce);
    }
    if (!EvaluateValueToken(run, text.value, element.section, element.level, device.nominal))
        return ReportElementError(&run, &element, kMsgIllegalValue, text.value.c_str());
    device.value = device.nominal;
    for (const CPassiveText::CToleranceText& given : text.tolerances) {
        CPassiveExtras& extras = device.EditExtras();
        if (const std::optional<std::string> error =
                extras.tolerance.Parse(&run, device.nominal, given.token.c_str(), given.item)) {
            std::string shown = *error;
            StripMessagePrefix(shown.data(), nullptr);
            shown.resize(std::strlen(shown.c_str()));
            return ReportElementError2(&run, &element, kMsgIllegalToleranceValue, given.token.c_str(), shown.c_str());
        }
        extras.toleranced = true;
    }
    return kStatusOk;
}

// Marks a device the program added for an element.
template <class Device>
Device* Parasitic(Device* device, CCirRecord& element)
{
    if (device)
        device->component = &element;
    return device;
}

int ExpandResistor(CThread& run, CCirRecord& element)
{
    int a = 0, b = 0;
    if (const int status = TwoPinNodes(run, element, a, b))
        return status;
    CPassiveText text;
    if (const int status = ReadPassiveText(run, element, kCompResistor, text))
        return status;
    int status = kStatusOk;
    bool modelValue = false;
    CModel* model = ElementModel(run, element, kModelResistor, text, modelValue, status);
    if (status != kStatusOk)
        return status;
    const std::string name = ElementName(element);
    CResistorDevice* device = run.deviceFamilies.resistor.NewDevice(a, b, 0.0, {});
    if (!device)
        return kStatusOutOfMemory;
    if ((status = BindPassive(run, element, *device, text, model, modelValue)) != kStatusOk)
        return status;
    if (ModelGives(model, kResLs)) {
        const int inside = NewInternalNode(run, element, "_IND");
        device->EditExtras().ls =
            Parasitic(run.deviceFamilies.inductor.NewDevice(device->n1, inside, ModelSlot(model, kResLs), name + ".LS"),
                      element);
        if (!device->Extras().ls)
            return kStatusOutOfMemory;
        device->MoveFirstNode(inside);
    }
    if (ModelGives(model, kResCp)) {
        device->EditExtras().cp =
            Parasitic(run.deviceFamilies.capacitor.NewDevice(device->n1, device->n2, ModelSlot(model, kResCp),
                                                             name + ".CP"),
                      element);
        if (!device->Extras().cp)
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ExpandInductor(CThread& run, CCirRecord& element)
{
    int a = 0, b = 0;
    if (const int status = TwoPinNodes(run, element, a, b))
        return status;
    bool valueGiven = false;
    std::unique_ptr<CChargeExpression> flux = ReadChargeItem(run, element, kCompInductor, kAttrFlux, valueGiven);
    CPassiveText text;
    if (flux && !valueGiven)
        text.value = "0";
    else if (const int status = ReadPassiveText(run, element, kCompInductor, text))
        return status;
    if (flux && valueGiven)
        flux->slopeText = text.value;
    int status = kStatusOk;
    bool modelValue = false;
    CModel* model = ElementModel(run, element, kModelInductor, text, modelValue, status);
    if (status != kStatusOk)
        return status;
    const std::string name = ElementName(element);
    CInductorDevice* device = run.deviceFamilies.inductor.NewDevice(a, b, 0.0, {});
    if (!device)
        return kStatusOutOfMemory;
    if ((status = BindPassive(run, element, *device, text, model, modelValue)) != kStatusOk)
        return status;
    device->ic = text.ic;
    device->chargeExpression = std::move(flux);
    // first pin, V1, BAT, RS, LC, inductor, second pin
    const bool rs = ModelGivesResistance(model, kIndRs);
    const bool cp = ModelGives(model, kIndCp);
    if (rs || cp) {
        int lc = 0;
        if (rs)
            lc = NewInternalNode(run, element, "_LC");
        const int bat = NewInternalNode(run, element, "_BAT");
        if (rs) {
            device->EditExtras().rs =
                Parasitic(run.deviceFamilies.resistor.NewDevice(bat, lc, ModelSlot(model, kIndRs), name + ".RS"),
                          element);
            if (!device->Extras().rs)
                return kStatusOutOfMemory;
        }
        device->v1 = Parasitic(run.deviceFamilies.spiceSource.NewDevice(device->n1, bat, true, 0.0, name + ".V1"),
                               element);
        if (!device->v1)
            return kStatusOutOfMemory;
        device->MoveFirstNode(rs ? lc : bat);
    }
    if (cp) {
        device->EditExtras().cp =
            Parasitic(run.deviceFamilies.capacitor.NewDevice(device->n1, device->n2, ModelSlot(model, kIndCp),
                                                             name + ".CP"),
                      element);
        if (!device->Extras().cp)
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ExpandCapacitor(CThread& run, CCirRecord& element)
{
    int a = 0, b = 0;
    if (const int status = TwoPinNodes(run, element, a, b))
        return status;
    bool valueGiven = false;
    std::unique_ptr<CChargeExpression> charge =
        ReadChargeItem(run, element, kCompCapacitor, kAttrCharge, valueGiven);
    CPassiveText text;
    if (charge && !valueGiven)
        text.value = "0";
    else if (const int status = ReadPassiveText(run, element, kCompCapacitor, text))
        return status;
    if (charge && valueGiven)
        charge->slopeText = text.value;
    int status = kStatusOk;
    bool modelValue = false;
    CModel* model = ElementModel(run, element, kModelCapacitor, text, modelValue, status);
    if (status != kStatusOk)
        return status;
    const std::string name = ElementName(element);
    CCapacitorDevice* device = run.deviceFamilies.capacitor.NewDevice(a, b, 0.0, {});
    if (!device)
        return kStatusOutOfMemory;
    if ((status = BindPassive(run, element, *device, text, model, modelValue)) != kStatusOk)
        return status;
    device->ic = text.ic;
    device->chargeExpression = std::move(charge);
    // first pin, LS, RS, capacitor (RP across it), second pin
    if (ModelGives(model, kCapLs)) {
        const int inside = NewInternalNode(run, element, "_IND");
        device->EditExtras().ls =
            Parasitic(run.deviceFamilies.inductor.NewDevice(device->n1, inside, ModelSlot(model, kCapLs), name + ".LS"),
                      element);
        if (!device->Extras().ls)
            return kStatusOutOfMemory;
        device->MoveFirstNode(inside);
    }
    if (ModelGivesResistance(model, kCapRs)) {
        const int inside = NewInternalNode(run, element, "_RES");
        device->EditExtras().rs =
            Parasitic(run.deviceFamilies.resistor.NewDevice(device->n1, inside, ModelSlot(model, kCapRs), name + ".RS"),
                      element);
        if (!device->Extras().rs)
            return kStatusOutOfMemory;
        device->MoveFirstNode(inside);
    }
    if (ModelGivesResistance(model, kCapRp)) {
        device->EditExtras().rp =
            Parasitic(run.deviceFamilies.resistor.NewDevice(device->n1, device->n2, ModelSlot(model, kCapRp),
                                                             name + ".RP"),
                      element);
        if (!device->Extras().rp)
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// A K element: the inductor names of "INDUCTORS" and the coupling of "COUPLING"; the inductors are
// bound later (CThread::SetUpCouplings), when every inductor exists.
int ExpandCoupling(CThread& run, CCirRecord& element)
{
    if (!element.GetAttrValue(CirAttr(kAttrModel)).empty())
        return ExpandCore(run, element);   // a magnetic core (models/core_devices.h)
    auto* device = new (std::nothrow) CMutualInductorDevice;
    if (!device)
        return kStatusOutOfMemory;
    AddCouplingDevice(run, element, *device, kFamilyMutualInductor);
    device->inductorNames = SplitInductorNames(ExpandedText(run, element, CirAttr("INDUCTORS")));
    device->couplingText = TrimmedCopy(ExpandedText(run, element, CirAttr("COUPLING")).c_str());
    if (device->couplingText.empty())
        return ReportElementError2(&run, &element, kMsgExpectingAfter, "<value>", device->name.c_str());
    device->constantCoupling = device->couplingText[0] != '{';
    if (!EvaluateValueToken(run, device->couplingText, element.section, element.level, device->coupling))
        return ReportElementError(&run, &element, kMsgIllegalValue, device->couplingText.c_str());
    device->value = device->coupling;
    return kStatusOk;
}

}  // namespace

void InstallResistorExpanders()
{
    SetComponentExpander(kCompResistor, ExpandResistor);
    SetDeviceExpressionCompiler(kFamilyResistor, [](CThread& run, int* status) {
        return run.deviceFamilies.resistor.frequencyValues.Compile(run, run.deviceFamilies.resistor, status);
    });
}

void InstallCapacitorExpanders()
{
    SetComponentExpander(kCompCapacitor, ExpandCapacitor);
    SetDeviceExpressionCompiler(kFamilyCapacitor, [](CThread& run, int* status) {
        CCapacitorHeader& family = run.deviceFamilies.capacitor;
        const int charges = CompileChargeExpressions(run, family, 'V', status);
        return family.frequencyValues.Compile(run, family, status) | charges;
    });
}

void InstallInductorExpanders()
{
    SetComponentExpander(kCompInductor, ExpandInductor);
    SetDeviceExpressionCompiler(kFamilyInductor, [](CThread& run, int* status) {
        CInductorHeader& family = run.deviceFamilies.inductor;
        const int fluxes = CompileChargeExpressions(run, family, 'I', status);
        return family.frequencyValues.Compile(run, family, status) | fluxes;
    });
}

void InstallCouplingExpanders()
{
    SetComponentExpander(kCompCoupling, ExpandCoupling);
}
