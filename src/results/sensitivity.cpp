#include "results/sensitivity.h"

#include "results/linearised_point.h"

#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "plots/expr_name_lists.h"

#include <algorithm>

namespace {

// Calls visit(name, value, dx) for every parameter, dx the solution's change per unit of it;
// false when a solve fails. The run has its solution. The parts inside a protected macro or
// subcircuit are not listed.
template <class Visit>
bool ForEachParameter(CThread& run, const CLinearisedPoint& point, Visit&& visit)
{
    const double* solution = run.realSolution;
    std::vector<double> dx;
    // Resistors first, then sources.
    for (CDeviceInstance* item = run.deviceFamilies.resistor.head; item; item = item->next) {
        const auto& resistor = static_cast<const CResistorDevice&>(*item);
        const CCirRecord* element = resistor.Element();
        if (!element || IsProtectedScope(run, element->GetLevel()))
            continue;   // a parasitic or shunt the program added, or a part of a protected body
        const double v = solution[resistor.n1] - solution[resistor.n2];
        if (resistor.nominal == 0.0 || resistor.value == 0.0)
            dx.assign(static_cast<size_t>(run.engine.setUp.matrixSize) + 1, 0.0);
        else if (!point.SolveInjection(resistor.n1, resistor.n2, v / resistor.value / resistor.nominal, dx))
            return false;
        visit(resistor.Name(), resistor.nominal, dx);
    }
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        const auto& source = static_cast<const CSpiceSource&>(*item);
        if (!source.element || IsProtectedScope(run, source.element->GetLevel()))
            continue;
        const bool solved = source.voltage ? point.SolveUnitRow(source.branch, dx)
                                           : point.SolveInjection(source.n2, source.n1, 1.0, dx);
        if (!solved)
            return false;
        visit(source.name, source.dcWorking, dx);
    }
    return true;
}

} // namespace

bool ComputeSensitivities(CThread& run, std::vector<CSensitivityOutput>& results, int* status)
{
    *status = kStatusOk;
    results.clear();
    if (run.sensitivityStatements.empty() || !HasOperatingPoint(run, run.sensitivityStatements.front(), status))
        return false;
    std::vector<COutputForm> forms;
    for (size_t i = 0; i < run.sensitivityList.size(); ++i) {
        const std::string& output = run.sensitivityList[i];
        if (output.empty())
            continue;   // two blanks in a row
        const CKeptStatement& statement = run.sensitivityStatements[run.sensitivityItemStatement[i]];
        const COutputForm form = ReadOutputForm(run, output);
        if (form.kind == COutputForm::kMissingNode) {
            *status = ReportAtStatement(run, statement, kMsgLinearOutputNoNode, ".SENS", output.c_str(),
                                        form.missingNode.c_str());
            return false;
        }
        if (form.kind == COutputForm::kOther) {
            *status = ReportAtStatement(run, statement, kMsgSensOutputForm, output.c_str());
            return false;
        }
        forms.push_back(form);
        results.push_back({output, 0.0, {}});
    }
    if (results.empty()) {
        *status = ReportAtStatement(run, run.sensitivityStatements.front(), kMsgSensWithoutOutput);
        return false;
    }
    const CLinearisedPoint point(run);
    if (!point.Ready() || !run.realSolution) {
        results.clear();
        *status = ReportAtStatement(run, run.sensitivityStatements.front(), kMsgLinearNotSolved, ".SENS");
        return false;
    }
    const std::vector<double> solution(run.realSolution, run.realSolution + run.engine.setUp.matrixSize + 1);
    for (size_t k = 0; k < results.size(); ++k)
        results[k].nominal = CLinearisedPoint::Output(forms[k], solution);
    const auto addRows = [&](const std::string& name, double value, const std::vector<double>& dx) {
        for (size_t k = 0; k < results.size(); ++k)
            results[k].rows.push_back({name, value, CLinearisedPoint::Output(forms[k], dx)});
    };
    const bool solved = ForEachParameter(run, point, addRows);
    if (!solved) {
        results.clear();
        *status = ReportAtStatement(run, run.sensitivityStatements.front(), kMsgLinearNotSolved, ".SENS");
    }
    return solved;
}

std::string SensitivityReport(const std::vector<CSensitivityOutput>& results)
{
    std::string out;
    for (const CSensitivityOutput& result : results) {
        out += "Output Expression =" + result.output + "\nOutput Value =" + LinearisedNumber(result.nominal) + "\n";
        std::vector<std::vector<std::string>> table{{"Element", "Value", "Ratio", "%/% Ratio"}};
        for (const CSensitivityRow& row : result.rows) {
            std::string percent;
            if (result.nominal == 0.0)
                percent = "*";
            else if (row.value == 0.0)
                percent = "**";
            else
                percent = LinearisedNumber(row.ratio * row.value / result.nominal);
            table.push_back({row.name, LinearisedNumber(row.value), LinearisedNumber(row.ratio), percent});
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
