#include "netlist/element_lines.h"

#include "components/comp_kind_rows.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"

int ElementMarkingSwitch = 0;

CChangedNames& ChangedPartNames()
{
    static CChangedNames names;
    return names;
}

bool IsSpice3Dialect(int dialect)
{
    return dialect == kDialectSpice3 || dialect == kDialectHSpice;
}

void RegisterElementLineHandlers()
{
    RegisterElementHandler('A', [](CThread& run, char* line) { return run.AddTableModelLine(line); });
    RegisterElementHandler('B', [](CThread& run, char* line) { return run.AddBLine(line); });
    RegisterElementHandler('C', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompCapacitor); });
    RegisterElementHandler('D', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompDiode, 2); });
    RegisterElementHandler('E', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompEVofV, kCompNFV, kCompNTVofV, kCompLFVofV, kCompLTVofV);
    });
    RegisterElementHandler('F', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompFIofI, kCompNFI, kCompFIofI, kCompFIofI, kCompFIofI);
    });
    RegisterElementHandler('G', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompGIofV, kCompNFI, kCompNTIofV, kCompLFIofV, kCompLTIofV);
    });
    RegisterElementHandler('H', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompHVofI, kCompNFV, kCompHVofI, kCompHVofI, kCompHVofI);
    });
    RegisterElementHandler('I', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompISpice, 2); });
    RegisterElementHandler('J', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNjfet, 3); });
    RegisterElementHandler('K', [](CThread& run, char* line) { return run.AddCouplingLine(line); });
    RegisterElementHandler('L', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompInductor); });
    RegisterElementHandler('M', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNmos, 4); });
    RegisterElementHandler('Q', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNpn, 3); });
    RegisterElementHandler('R', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompResistor); });
    RegisterElementHandler('S', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompVSwitch, 4); });
    RegisterElementHandler('T', [](CThread& run, char* line) { return run.AddTransmissionLine(line); });
    RegisterElementHandler('V', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompVSpice, 2); });
    RegisterElementHandler('W', [](CThread& run, char* line) { return run.AddCurrentSwitchLine(line); });
    RegisterElementHandler('Z', [](CThread& run, char* line) {
        const int dialect = run.CurrentDialect();
        const bool pspice = dialect == kDialectPSpice || dialect == kDialectOndxSpice;
        return run.AddDeviceLine(line, pspice ? kCompIgbt : kCompGaAsFet, 3);
    });
}
