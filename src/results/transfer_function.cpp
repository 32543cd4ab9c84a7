#include "results/transfer_function.h"

#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

CSpiceSource* FindSource(CThread& run, const std::string& name)
{
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        if (source.element && strcasecmp(source.name.c_str(), name.c_str()) == 0)
            return &source;
    }
    return nullptr;
}

// The output's form: V(a), V(a,b) (nodes), or I(Vx) of a voltage source.
struct COutputForm {
    bool valid = false;
    int a = 0;
    int b = 0;
    CSpiceSource* current = nullptr;
};

COutputForm ReadOutput(CThread& run, const std::string& text)
{
    COutputForm form;
    std::string t;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.size() < 4 || t[1] != '(' || t.back() != ')')
        return form;
    const std::string inside = t.substr(2, t.size() - 3);
    if (t[0] == 'I') {
        form.current = FindSource(run, inside);
        form.valid = form.current && form.current->voltage;
        return form;
    }
    if (t[0] != 'V')
        return form;
    const size_t comma = inside.find(',');
    const std::string first = inside.substr(0, comma);
    const std::string second = comma == std::string::npos ? "0" : inside.substr(comma + 1);
    form.a = first == "0" ? 0 : run.FindNodeNumber(first.c_str(), 1, 0);
    form.b = second == "0" ? 0 : run.FindNodeNumber(second.c_str(), 1, 0);
    form.valid = form.a >= 0 && form.b >= 0;
    return form;
}

} // namespace

bool ComputeTransferFunction(CThread& run, CTransferFunction& result, int* status)
{
    *status = kStatusOk;
    result = {};
    if (run.tfOutputs.empty())
        return false;
    result.output = run.tfOutputs.front();
    result.input = run.tfInput;
    if (result.input.empty()) {
        WaitDialog(&run, 0, "E", kMsgTfWithoutInput);
        *status = kStatusAlreadyReported;
        return false;
    }
    CSpiceSource* input = FindSource(run, result.input);
    if (!input) {
        WaitDialog(&run, 0, "E", kMsgTfInputNotASource, result.input.c_str());
        *status = kStatusAlreadyReported;
        return false;
    }
    // The matrix the operating point was solved with, still holding its last factors.
    const auto* active = run.engine.setUp.activeMatrix;
    CSparseMatrix* matrix = active ? active->get() : nullptr;
    const int size = run.engine.setUp.matrixSize;
    // Its values are the last load's: the equations linearised at the operating point.
    if (!matrix || size <= 0 || (!matrix->IsFactored() && matrix->Factor() != kStatusOk))
        return false;
    const auto solve = [&](auto fill, std::vector<double>& x) {
        std::vector<double> b(static_cast<size_t>(size) + 1, 0.0);
        fill(b);
        b[0] = 0.0;
        x.assign(b.size(), 0.0);
        return matrix->Solve(b.data(), x.data()) == kStatusOk;
    };
    const auto at = [](const std::vector<double>& x, int index) {
        return index > 0 && static_cast<size_t>(index) < x.size() ? x[static_cast<size_t>(index)] : 0.0;
    };
    std::vector<double> xIn;
    const bool solved = solve(
        [&](std::vector<double>& b) {
            if (input->voltage) {
                b[static_cast<size_t>(input->branch)] = 1.0;
            } else {
                b[static_cast<size_t>(input->n1)] -= 1.0;
                b[static_cast<size_t>(input->n2)] += 1.0;
            }
        },
        xIn);
    if (!solved)
        return false;
    const COutputForm form = ReadOutput(run, result.output);
    if (form.current)
        result.gain = Number(at(xIn, form.current->branch));
    else if (form.valid)
        result.gain = Number(at(xIn, form.a) - at(xIn, form.b));
    else
        result.gain = "NA";
    if (input->voltage) {
        const double di = at(xIn, input->branch);
        result.inputImpedance = di == 0.0 ? "inf" : Number(-1.0 / di);
    } else {
        result.inputImpedance = Number(-(at(xIn, input->n1) - at(xIn, input->n2)));
    }
    std::vector<double> xOut;
    if (form.current) {
        const int k = form.current->branch;
        if (solve([&](std::vector<double>& b) { b[static_cast<size_t>(k)] = 1.0; }, xOut)) {
            const double di = at(xOut, k);
            result.outputImpedance = di == 0.0 ? "inf" : Number(-1.0 / di);
        }
    } else if (form.valid) {
        if (solve(
                [&](std::vector<double>& b) {
                    b[static_cast<size_t>(form.a)] += 1.0;
                    b[static_cast<size_t>(form.b)] -= 1.0;
                },
                xOut))
            result.outputImpedance = Number(at(xOut, form.a) - at(xOut, form.b));
    } else {
        result.outputImpedance = "NA";
    }
    return true;
}

std::string TransferFunctionReport(const CTransferFunction& result)
{
    return "Output Expression =" + result.output + "\nInput Source Name =" + result.input +
           "\nTransfer Function =" + result.gain + "\nInput Impedance =" + result.inputImpedance +
           "\nOutput Impedance =" + result.outputImpedance + "\n\n";
}
