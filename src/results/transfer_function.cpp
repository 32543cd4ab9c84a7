#include "results/transfer_function.h"

#include "results/linearised_point.h"

#include "models/spice_sources.h"
#include "netlist/define_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cstdio>
#include <vector>

namespace {

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Reports id about the run's .TF at its line.
template <class... Args>
void ReportAtTf(CThread& run, int id, Args... args)
{
    const CMessageSource source = MessageSourceOf(run.tfStatement.origin);
    WaitDialog(&run, 0, "dWtE", nullptr, &source, run.tfStatement.text.c_str(), id, args...);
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
        ReportAtTf(run, kMsgTfWithoutInput);
        *status = kStatusAlreadyReported;
        return false;
    }
    CSpiceSource* input = FindSpiceSource(run, result.input);
    if (!input) {
        ReportAtTf(run, kMsgTfInputNotASource, result.input.c_str());
        *status = kStatusAlreadyReported;
        return false;
    }
    const COutputForm form = ReadOutputForm(run, result.output);
    if (form.kind == COutputForm::kMissingNode) {
        ReportAtTf(run, kMsgLinearOutputNoNode, ".TF", result.output.c_str(), form.missingNode.c_str());
        *status = kStatusAlreadyReported;
        return false;
    }
    const CLinearisedPoint point(run);
    std::vector<double> xIn;
    const bool solved = input->voltage ? point.SolveUnitRow(input->branch, xIn)
                                       : point.SolveInjection(input->n2, input->n1, 1.0, xIn);
    if (!solved)
        return false;
    const bool known = form.kind != COutputForm::kOther;
    result.gain = known ? Number(CLinearisedPoint::Output(form, xIn)) : "NA";
    if (input->voltage) {
        const double di = CLinearisedPoint::At(xIn, input->branch);
        result.inputImpedance = di == 0.0 ? "inf" : Number(-1.0 / di);
    } else {
        result.inputImpedance =
            Number(-(CLinearisedPoint::At(xIn, input->n1) - CLinearisedPoint::At(xIn, input->n2)));
    }
    std::vector<double> xOut;
    if (form.kind == COutputForm::kCurrent) {
        const int k = form.current->branch;
        if (point.SolveUnitRow(k, xOut)) {
            const double di = CLinearisedPoint::At(xOut, k);
            result.outputImpedance = di == 0.0 ? "inf" : Number(-1.0 / di);
        }
    } else if (form.kind == COutputForm::kVoltage) {
        // A unit current into a, out of b.
        if (point.SolveInjection(form.a, form.b, 1.0, xOut))
            result.outputImpedance = Number(CLinearisedPoint::Output(form, xOut));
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
