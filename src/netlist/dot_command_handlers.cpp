// Registration of the dot commands' handlers (netlist/dot_commands.cpp) in the dot-command table.
// Keywords that share a handler (.INC and .INCLUDE, .OPT ... .OPTIONS) are each registered; the
// rows of keywords the front end reads itself (.SUBCKT, .IF ...) keep no handler.
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"

#include <iterator>

namespace {

template <int (CThread::*Handler)(const char*)>
int Call(CThread& run, char* line)
{
    return (run.*Handler)(line);
}

struct Registration {
    const char* keyword;
    NetlistLineHandler handler;
};

constexpr Registration kRegistrations[] = {
    {"MODEL", Call<&CThread::DotModel>},
    {"DC", Call<&CThread::DotDc>},
    {"OP", Call<&CThread::DotOp>},
    {"TF", Call<&CThread::DotTf>},
    {"NODESET", Call<&CThread::DotInitial>},
    {"IC", Call<&CThread::DotInitial>},
    {"SENS", Call<&CThread::DotSens>},
    {"WCASE", Call<&CThread::DotWcase>},
    {"PROBE", Call<&CThread::DotAccepted>},
    {"DISTO", Call<&CThread::DotAccepted>},
    {"FOUR", Call<&CThread::DotAccepted>},
    {"WIDTH", Call<&CThread::DotAccepted>},
    {"SKIP_L_LOOP", Call<&CThread::DotAccepted>},
    {"END", Call<&CThread::DotAccepted>},
    {"INC", Call<&CThread::DotInclude>},
    {"INCLUDE", Call<&CThread::DotInclude>},
    {"LIB", Call<&CThread::DotLib>},
    {"LIBRARY", Call<&CThread::DotLib>},
    {"AC", Call<&CThread::DotAc>},
    {"NOISE", Call<&CThread::DotNoise>},
    {"TRAN", Call<&CThread::DotTran>},
    {"PSS", Call<&CThread::DotPss>},
    {"MC", Call<&CThread::DotMc>},
    {"PRINT", Call<&CThread::DotPlot>},
    {"PLOT", Call<&CThread::DotPlot>},
    {"OPT", Call<&CThread::DotOptions>},
    {"OPTI", Call<&CThread::DotOptions>},
    {"OPTION", Call<&CThread::DotOptions>},
    {"OPTIONS", Call<&CThread::DotOptions>},
    {"MEAS", Call<&CThread::DotMeasure>},
    {"MEASURE", Call<&CThread::DotMeasure>},
    {"BEGIN_MEASURE", Call<&CThread::DotBeginMeasure>},
    {"END_MEASURE", Call<&CThread::DotEndMeasure>},
    {"TEMP", Call<&CThread::DotTemp>},
    {"DEFINE", Call<&CThread::DotDefine>},
    {"PARAM", Call<&CThread::DotParam>},
    {"FUNC", Call<&CThread::DotFunc>},
    {"LOADOP", Call<&CThread::DotLoadOp>},
    {"TR", Call<&CThread::DotTr>},
    {"RELTOL", Call<&CThread::DotRelTol>},
    {"STEP", Call<&CThread::DotStep>},
    {"WATCH", Call<&CThread::DotWatch>},
    {"PATH", Call<&CThread::DotPath>},
    {"SPICE", Call<&CThread::DotSpice>},
    // Statements with readers of their own; the dispatcher hands them here when it meets them.
    {"ARRAY", Call<&CThread::DotArray>},   // .VAR shares the row of .ARRAY
    {"PARAMETERS", Call<&CThread::DotParameters>},
    {"WARNING", Call<&CThread::DotWarning>},
};

} // namespace

void RegisterDotCommandHandlers()
{
    for (const Registration& registration : kRegistrations)
        RegisterDotCommandHandler(registration.keyword, registration.handler);
}
