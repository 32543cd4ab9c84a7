#include "models/device_support.h"

#include "circuit/circuit_records.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "netlist/value_eval.h"

#include <string>

int ReportGuardedException(CThread& run, const char* routine, CDeviceInstance* current, std::exception& e)
{
    TraceException(e, routine);
    return ReportException(&run, nullptr, std::current_exception(), current ? current->component : nullptr);
}

void NoteNonConvergence(CThread& run, CDeviceInstance* device, int kind, double value)
{
    run.engine.nonConvergence.Note(device, kind, value, run.time);
}

void AddRhsCurrent(CThread& run, int a, int b, double i)
{
    AddRhsCurrent(run.engine.setUp.rhs, a, b, i);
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
    WaitDialog(run, 0, "dNE", nullptr, element, id, first ? first : "", second ? second : "");
    return kStatusAlreadyReported;
}

std::string ElementValueText(CThread& run, CCirRecord& element)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    return text;
}

std::string WithoutEnclosingParentheses(const std::string& source)
{
    const size_t first = source.find_first_not_of(" \t");
    const size_t last = source.find_last_not_of(" \t");
    if (first != std::string::npos && source[first] == '(' && source[last] == ')')
        return source.substr(first + 1, last - first - 1);
    return source;
}

std::string ReadItemText(const char*& p, bool stopAtComma)
{
    std::string text;
    int depth = 0;
    for (; *p; ++p) {
        if (depth == 0 && (*p == ' ' || *p == '\t' || (stopAtComma && *p == ',')))
            break;
        if (*p == '(' || *p == '{')
            ++depth;
        else if ((*p == ')' || *p == '}') && depth > 0)
            --depth;
        text += *p;
    }
    return text;
}

int EvaluateElementItem(CThread& run, CCirRecord* element, const char* keyword, const std::string& text,
                        double* value)
{
    char* message = nullptr;
    *value = EvalValueErr(text.c_str(), &message, &run, false);
    if (message) {
        str_free(&message);
        return ReportElementError(&run, element, kMsgBadOptionValue, keyword);
    }
    return 0;
}

int NewInternalNode(CThread& run, CCirRecord* element, const char* suffix, int* status)
{
    int index = -1;
    const int rc = run.AddInternalNode(element, suffix, -1, &index);
    if (rc != kStatusOk || index < 0) {
        *status = rc != kStatusOk ? rc : kStatusOutOfMemory;
        return -1;
    }
    return run.nodes.entries[static_cast<size_t>(index)].number;
}

double ModelValueOrZero(const CModel& model, int index)
{
    return static_cast<size_t>(index) < model.values.size() ? model.values[static_cast<size_t>(index)] : 0.0;
}

int RefuseUnsimulatedModel(CThread& run, CCirRecord& element, const CModel& model)
{
    char type[128];
    GetModelTypeName(model.modelType, type, sizeof type);
    return ReportElementError2(&run, &element, kMsgModelNotSimulated, model.name.empty() ? "(default)" : model.name.c_str(),
                               type);
}
