#include "results/sensitivity.h"

#include "results/linearised_point.h"

#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/define_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Reports id about a .SENS statement at its line; returns 15055.
template <class... Args>
int ReportAtSens(CThread& run, size_t statement, int id, Args... args)
{
    const CKeptStatement& kept = run.sensitivityStatements[statement];
    const CMessageSource source = MessageSourceOf(kept.origin);
    WaitDialog(&run, 0, "dWtE", nullptr, &source, kept.text.c_str(), id, args...);
    return kStatusAlreadyReported;
}

// One parameter: its name, value and the right-hand side of its ∂F/∂p, solved.
struct CParameter {
    std::string name;
    double value;
    std::vector<double> dx;   // dx/dp
};

bool CollectParameters(CThread& run, const CLinearisedPoint& point, std::vector<CParameter>& parameters)
{
    const double* solution = run.realSolution;
    if (!solution)
        return false;
    std::vector<CParameter> resistors;
    for (CDeviceInstance* item = run.deviceFamilies.resistor.head; item; item = item->next) {
        const auto& resistor = static_cast<const CResistorDevice&>(*item);
        if (!resistor.element)
            continue;   // a parasitic or shunt the program added
        CParameter parameter{resistor.Name(), resistor.nominal, {}};
        const double v = solution[resistor.n1] - solution[resistor.n2];
        if (resistor.nominal == 0.0 || resistor.value == 0.0)
            parameter.dx.assign(static_cast<size_t>(run.engine.setUp.matrixSize) + 1, 0.0);
        else if (!point.SolveInjection(resistor.n1, resistor.n2, v / resistor.value / resistor.nominal, parameter.dx))
            return false;
        resistors.push_back(std::move(parameter));
    }
    std::vector<CParameter> sources;
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        const auto& source = static_cast<const CSpiceSource&>(*item);
        if (!source.element)
            continue;
        CParameter parameter{source.name, source.dcWorking, {}};
        const bool solved = source.voltage ? point.SolveUnitRow(source.branch, parameter.dx)
                                           : point.SolveInjection(source.n2, source.n1, 1.0, parameter.dx);
        if (!solved)
            return false;
        sources.push_back(std::move(parameter));
    }
    // Resistors first, then sources.
    for (auto* list : {&resistors, &sources})
        for (CParameter& parameter : *list)
            parameters.push_back(std::move(parameter));
    return true;
}

} // namespace

bool ComputeSensitivities(CThread& run, std::vector<CSensitivityOutput>& results, int* status)
{
    *status = kStatusOk;
    results.clear();
    if (run.sensitivityStatements.empty())
        return false;
    std::vector<COutputForm> forms;
    for (size_t i = 0; i < run.sensitivityList.size(); ++i) {
        const std::string& output = run.sensitivityList[i];
        if (output.empty())
            continue;   // two blanks in a row
        const size_t statement = run.sensitivityItemStatement[i];
        const COutputForm form = ReadOutputForm(run, output);
        if (form.kind == COutputForm::kMissingNode) {
            *status = ReportAtSens(run, statement, kMsgLinearOutputNoNode, ".SENS", output.c_str(),
                                   form.missingNode.c_str());
            return false;
        }
        if (form.kind == COutputForm::kOther) {
            *status = ReportAtSens(run, statement, kMsgSensOutputForm, output.c_str());
            return false;
        }
        forms.push_back(form);
        results.push_back({output, 0.0, {}});
    }
    if (results.empty()) {
        *status = ReportAtSens(run, 0, kMsgSensWithoutOutput);
        return false;
    }
    const CLinearisedPoint point(run);
    std::vector<CParameter> parameters;
    if (!point.Ready() || !CollectParameters(run, point, parameters)) {
        results.clear();
        return false;
    }
    const std::vector<double> solution(run.realSolution, run.realSolution + run.engine.setUp.matrixSize + 1);
    for (size_t k = 0; k < results.size(); ++k) {
        results[k].nominal = CLinearisedPoint::Output(forms[k], solution);
        for (const CParameter& parameter : parameters)
            results[k].rows.push_back({parameter.name, parameter.value, CLinearisedPoint::Output(forms[k], parameter.dx)});
    }
    return true;
}

std::string SensitivityReport(const std::vector<CSensitivityOutput>& results)
{
    std::string out;
    for (const CSensitivityOutput& result : results) {
        out += "Output Expression =" + result.output + "\nOutput Value =" + Number(result.nominal) + "\n";
        std::vector<std::vector<std::string>> table{{"Element", "Value", "Ratio", "%/% Ratio"}};
        for (const CSensitivityRow& row : result.rows) {
            std::string percent;
            if (result.nominal == 0.0)
                percent = "*";
            else if (row.value == 0.0)
                percent = "**";
            else
                percent = Number(row.ratio * row.value / result.nominal);
            table.push_back({row.name, Number(row.value), Number(row.ratio), percent});
        }
        size_t widths[4] = {};
        for (const auto& cells : table)
            for (size_t c = 0; c < 4; ++c)
                widths[c] = std::max(widths[c], cells[c].size());
        for (const auto& cells : table) {
            std::string line;
            for (size_t c = 0; c < 4; ++c)
                line += c + 1 < 4 ? cells[c] + std::string(widths[c] - cells[c].size() + 2, ' ') : cells[c];
            out += line + "\n";
        }
        out += "\n";
    }
    return out;
}
