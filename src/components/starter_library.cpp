#include "components/starter_library.h"

#include "components/comp_kind_rows.h"

#include <strings.h>

#include <vector>

namespace {

struct CStarterRow {
    const char* name;
    int kind;
};

constexpr CStarterRow kHorizontalTwoPin[] = {
    {"Resistor", kCompResistor},
    {"Capacitor", kCompCapacitor},
    {"Inductor", kCompInductor},
    {"Diode", kCompDiode},
};
constexpr CStarterRow kUprightSources[] = {
    {"V", kCompVSpice},
    {"I", kCompISpice},
    // Files before 8.00 name the sources so; until the library has them they are the SPICE sources.
    {"Voltage Source", kCompVSpice},
    {"Current Source", kCompISpice},
};
constexpr int kTwoPinSpan = 6;

// Built on first use and kept for the program run; never changed afterwards.
const std::vector<CCompDef>& StarterDefinitions()
{
    static const std::vector<CCompDef> definitions = [] {
        std::vector<CCompDef> made;
        auto add = [&made](const char* name, int kind, std::vector<CCompDef::Pin> pins) {
            CCompDef definition;
            definition.name = name;
            definition.compKind = kind;
            definition.pinCount = static_cast<int>(pins.size());
            definition.pins = std::move(pins);
            made.push_back(std::move(definition));
        };
        for (const CStarterRow& row : kHorizontalTwoPin)
            add(row.name, row.kind, {{"PLUS", "", 0, 0}, {"MINUS", "", kTwoPinSpan, 0}});
        for (const CStarterRow& row : kUprightSources)
            add(row.name, row.kind, {{"PLUS", "", 0, 0}, {"MINUS", "", 0, kTwoPinSpan}});
        // A bipolar transistor: base on the left, collector above and emitter below the right side;
        // the pins stand in element-line order (collector, base, emitter).
        add("NPN", kCompNpn, {{"Collector", "", 3, -3}, {"Base", "", 0, 0}, {"Emitter", "", 3, 3}});
        add("Ground", kCompGround, {{"GND", "", 0, 0}});
        add(kNotFoundDefinitionName, kCompNotFound, {});
        return made;
    }();
    return definitions;
}

} // namespace

const CCompDef* FindStarterCompDef(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (const CCompDef& definition : StarterDefinitions())
        if (definition.compKind != kCompNotFound && strcasecmp(definition.name.c_str(), name) == 0)
            return &definition;
    return nullptr;
}

const CCompDef* NotFoundCompDef()
{
    return &StarterDefinitions().back();
}
