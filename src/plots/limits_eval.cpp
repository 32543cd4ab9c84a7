/*
 * Turns the range texts of the analysis limits into numbers in layers. GetLimitField substitutes
 * the symbols, EvalRangeValues cuts the text at its top-level commas and evaluates the parts, and
 * the functions that take a field number add the reporting. The lower layer returns 0 or 1 and
 * hands its message back, while the upper layer sends the message to the run and returns
 * kStatusAlreadyReported.
 */
#include "plots/limits_eval.h"

#include "netlist/analysis_commands.h"
#include "netlist/run_object.h"
#include "netlist/value_lists.h"
#include "plots/analysis_limits.h"
#include "plots/limits_data.h"
#include "support/number_text.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "run/value_eval.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One part evaluated; false with *error set on failure.
bool EvalPart(const std::string& part, CRangeValue* out, std::string* error, CThread* run)
{
    // Failure shows in message, not in the returned number. The message belongs to this function,
    // which copies and then frees it; out stays untouched on failure.
    char* message = nullptr;
    const double value = EvalValueErr(part.c_str(), &message, run, false);
    if (message) {
        if (error)
            *error = message;
        std::free(message);
        return false;
    }
    out->value = value;
    out->text = part;
    return true;
}

} // namespace

int EvalRangeValues(const char* text, CRangeValue* first, CRangeValue* second, CRangeValue* third,
                    int* count, std::string* error, CThread* run)
{
    if (count)
        *count = 0;
    std::string copy = text ? text : "";
    // With one output there is no splitting, so a comma in the text reaches the evaluator.
    if (!second) {
        if (!EvalPart(TrimmedCopy(copy), first, error, run))
            return 1;
        if (count)
            *count = 1;
        return 0;
    }

    // The cuts are made inside copy, and part and rest point into it, so copy must not be resized
    // or reassigned while they are in use.
    char* part = copy.data();
    char* rest = SplitAtTopComma(part);
    // Unlike the later parts, the first is evaluated even when it is empty.
    if (!EvalPart(TrimmedCopy(part), first, error, run))
        return 1;
    // Counts evaluated values, not positions: "10,0,1" gives 3, but "10,,1" gives 2 with the
    // second value set to 0.
    int computed = 1;
    CRangeValue* later[2] = {second, third};
    for (CRangeValue* out : later) {
        if (!out)
            break;
        part = rest;
        // The second value ends at the next top-level comma; the third is all that follows it.
        if (out == second)
            rest = SplitAtTopComma(part);
        const std::string item = TrimmedCopy(part);
        if (item.empty()) {
            *out = CRangeValue{};
            continue;
        }
        if (!EvalPart(item, out, error, run)) {
            // The parts before the failing one have already been stored, and the count covers just
            // those.
            if (count)
                *count = computed;
            return 1;
        }
        ++computed;
    }
    if (count)
        *count = computed;
    return 0;
}

std::string GetLimitField(const CLimitsRecord& limits, CThread& run, int field)
{
    // Checked before Text is called, so a field number outside the record never reaches it.
    if (field < 0 || field >= kLimitFieldMax)
        return {};
    const std::string& text = limits.Text(field);
    std::string substituted;
    if (run.SubstituteDefines(text.c_str(), 0, substituted) != kStatusOk)
        return text;
    return substituted;
}

int EvalRangeText(CThread& run, const char* text, double* first, double* second, double* third, int* count,
                  std::string* error)
{
    CRangeValue values[3];
    // The third value can only be cut off after the second, so it is requested only together with
    // it; a third pointer without a second receives 0.
    const int failed = EvalRangeValues(text, &values[0], second ? &values[1] : nullptr,
                                       second && third ? &values[2] : nullptr, count, error, &run);
    // The outputs are written on failure too: parts that were evaluated keep their value and the
    // rest become 0.
    if (first)
        *first = values[0].value;
    if (second)
        *second = values[1].value;
    if (third)
        *third = values[2].value;
    return failed;
}

namespace {

constexpr char kNumberOfPoints[] = "Number of Points";

int ReportFieldFailure(CThread& run, int field, const std::string& text, const std::string& error)
{
    // The returned status tells callers that the message is out, so they pass it up without
    // reporting again.
    run.ReportRunMessageFmt(kLimitsFieldPlace, field, 0, text.c_str(), error.c_str());
    return kStatusAlreadyReported;
}

} // namespace

int EvalLimitValue(const CLimitsRecord& limits, CThread& run, int field, double* value)
{
    const std::string text = GetLimitField(limits, run, field);
    std::string error;
    // No second output is passed, so the whole field text must evaluate as a single value.
    if (EvalRangeText(run, text.c_str(), value, nullptr, nullptr, nullptr, &error))
        return ReportFieldFailure(run, field, text, error);
    return kStatusOk;
}

int EvalLimitField(const CLimitsRecord& limits, CThread& run, int field, double* first, double* second,
                   double* third, int* count)
{
    const std::string text = GetLimitField(limits, run, field);
    std::string error;
    if (EvalRangeText(run, text.c_str(), first, second, third, count, &error))
        return ReportFieldFailure(run, field, text, error);
    return kStatusOk;
}

int EvalLimitFieldTexts(const CLimitsRecord& limits, CThread& run, int field, CRangeValue* first,
                        CRangeValue* second, CRangeValue* third, int* count)
{
    const std::string text = GetLimitField(limits, run, field);
    std::string error;
    // Calls EvalRangeValues directly to keep each part's text beside its number. On failure,
    // outputs from the failing part onward keep what the caller had in them.
    if (EvalRangeValues(text.c_str(), first, second, third, count, &error, &run))
        return ReportFieldFailure(run, field, text, error);
    return kStatusOk;
}

int CheckRunPoints(CThread& run, int field, const std::string& text, const char* what, double points,
                   const std::string& how)
{
    // The bound is inclusive: exactly kMaxSweepPoints still passes.
    if (!(points > kMaxSweepPoints))
        return kStatusOk;
    char format[128];
    GetResStringRaw(format, sizeof format, kMsgRunTooLong);
    char number[32];
    std::snprintf(number, sizeof number, "%.15g", points);
    char message[320];
    // The resource text is filled with three strings in the order what, number, how, so any change
    // to it must keep that order and type.
    std::snprintf(message, sizeof message, format, what, number, how.c_str());
    return ReportFieldFailure(run, field, text, message);
}

int EvalRunPoints(const CLimitsRecord& limits, CThread& run, int field, int* points)
{
    *points = 0;
    // An empty field means 0 points and is no error, so it has to be caught before evaluation.
    if (TrimmedCopy(limits.Text(field)).empty())
        return kStatusOk;
    double value = 0.0;
    if (const int status = EvalLimitValue(limits, run, field, &value))
        return status;
    // Fetched again because EvalLimitValue returns only the number; the text serves both as the
    // reported field text and as the explanation of how the number arose.
    const std::string text = GetLimitField(limits, run, field);
    // The bound is tested on the double, before the value is rounded and narrowed to int.
    if (const int status = CheckRunPoints(run, field, text, kNumberOfPoints, value, text))
        return status;
    *points = static_cast<int>(std::lround(value));
    return kStatusOk;
}

int EvalLimitPointCount(const CLimitsRecord& limits, CThread& run, int field, int* count)
{
    double value = 0.0;
    // The count is set on failure as well, so it is defined whatever status comes back.
    if (const int status = EvalLimitValue(limits, run, field, &value)) {
        *count = 5;
        return status;
    }
    *count = value < 2.0 ? 1 : DoubleToInt(value);
    return kStatusOk;
}
