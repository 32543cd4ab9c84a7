#include "models/device_support.h"

#include "circuit/circuit_records.h"
#include "netlist/run_object.h"
#include "netlist/source_files.h"
#include "support/owned_string.h"
#include "support/value_eval.h"

#include <string>

int ReportGuardedException(CThread& run, const char* routine, CDeviceInstance* current, std::exception& e)
{
    TraceException(e, routine);
    return ReportException(&run, nullptr, std::current_exception(), current ? current->component : nullptr);
}

void AddRhsCurrent(CThread& run, int a, int b, double i)
{
    std::vector<double>& rhs = run.engine.setUp.rhs;
    if (a >= 0 && static_cast<size_t>(a) < rhs.size())
        rhs[static_cast<size_t>(a)] -= i;
    if (b >= 0 && static_cast<size_t>(b) < rhs.size())
        rhs[static_cast<size_t>(b)] += i;
}

bool EvaluateValueToken(CThread& run, const std::string& token, int section, int level, double& result)
{
    if (token.empty())
        return false;
    char* message = nullptr;
    const double value = EvalValueReport(token.c_str(), &message, &run, section, level, false);
    const bool ok = message == nullptr;
    str_free(&message);
    if (ok)
        result = value;
    return ok;
}

int ReportElementError2(CThread* run, CCirRecord* element, int id, const char* first, const char* second)
{
    std::string file;
    std::string line;
    if (element) {
        file = SourceFileName(element->origin.file);
        if (element->origin.line > 0)
            line = std::to_string(element->origin.line);
    }
    WaitDialog(run, 0, "dNMME", nullptr, element, file.empty() ? nullptr : "File:", file.c_str(),
               line.empty() ? nullptr : "Line:", line.c_str(), id, first ? first : "", second ? second : "");
    return kStatusAlreadyReported;
}
