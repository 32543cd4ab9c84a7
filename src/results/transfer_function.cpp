#include "results/transfer_function.h"

#include "results/linearised_point.h"

#include "models/spice_sources.h"
#include "netlist/run_object.h"

#include <vector>

bool ComputeTransferFunction(CThread& run, CTransferFunction& result, int* status)
{
    *status = kStatusOk;
    result = {};
    if (run.tfOutputs.empty())
        return false;
    if (!HasOperatingPoint(run, run.tfStatement, status))
        return false;
    result.output = run.tfOutputs.front();
    result.input = run.tfInput;
    if (result.input.empty()) {
        *status = ReportAtStatement(run, run.tfStatement, kMsgTfWithoutInput);
        return false;
    }
    CSpiceSource* input = FindSpiceSource(run, result.input);
    if (!input) {
        *status = ReportAtStatement(run, run.tfStatement, kMsgTfInputNotASource, result.input.c_str());
        return false;
    }
    const COutputForm form = ReadOutputForm(run, result.output);
    if (form.kind == COutputForm::kMissingNode) {
        *status = ReportAtStatement(run, run.tfStatement, kMsgLinearOutputNoNode, ".TF", result.output.c_str(),
                                    form.missingNode.c_str());
        return false;
    }
    const CLinearisedPoint point(run);
    std::vector<double> xIn;
    const bool solved = input->voltage ? point.SolveUnitRow(input->branch, xIn)
                                       : point.SolveInjection(input->n2, input->n1, 1.0, xIn);
    if (!solved) {
        *status = ReportAtStatement(run, run.tfStatement, kMsgLinearNotSolved, ".TF");
        return false;
    }
    const bool known = form.kind != COutputForm::kOther;
    result.gain = known ? LinearisedNumber(CLinearisedPoint::Output(form, xIn)) : "NA";
    if (input->voltage) {
        const double di = CLinearisedPoint::At(xIn, input->branch);
        result.inputImpedance = di == 0.0 ? "inf" : LinearisedNumber(-1.0 / di);
    } else {
        result.inputImpedance =
            LinearisedNumber(-(CLinearisedPoint::At(xIn, input->n1) - CLinearisedPoint::At(xIn, input->n2)));
    }
    std::vector<double> xOut;
    if (form.kind == COutputForm::kCurrent) {
        const int k = form.current->branch;
        if (point.SolveUnitRow(k, xOut)) {
            const double di = CLinearisedPoint::At(xOut, k);
            result.outputImpedance = di == 0.0 ? "inf" : LinearisedNumber(-1.0 / di);
        }
    } else if (form.kind == COutputForm::kVoltage) {
        // A unit current into a, out of b.
        if (point.SolveInjection(form.a, form.b, 1.0, xOut))
            result.outputImpedance = LinearisedNumber(CLinearisedPoint::Output(form, xOut));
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
