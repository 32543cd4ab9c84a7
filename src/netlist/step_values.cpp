/*
 * Moves stepped values into the run's defined symbols and sets the matching analysis range.
 * InitStepRecord comes first and saves the run's range in the record; ApplyStepValuesAt then puts
 * in the row of one step and marks the record when it writes a symbol. ApplyStepValues writes the
 * quantities' currentValue over the symbols only if that mark is set, and returns the range to the
 * saved one.
 */
#include "netlist/step_values.h"

#include "netlist/run_object.h"
#include "support/verbose_log.h"

#include <cstdio>

namespace {

// Writes the value into the stepped symbol, as the text of its shortest exact form.
void WriteSymbolValue(CDefineEntry& entry, double value)
{
    char buffer[64];
    // Seventeen significant digits let a finite double be read back unchanged: 0.1 becomes
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    entry.value = buffer;
    entry.valueLength = static_cast<int32_t>(entry.value.size());
}

bool StepsSymbol(const CSteppedQuantity& quantity)
{
    return (quantity.flags & kStepDefinedSymbol) && quantity.enabled != 0;
}

} // namespace

void CThread::ApplyStepValues(CStepRecord& record)
{
    if (LogLevel >= 1)
        VerboseLog("RTV s\n");
    if (record.valuesWritten && record.description)
        for (const CSteppedQuantity& quantity : record.description->quantities)
            if (StepsSymbol(quantity))
                if (CDefineEntry* entry = FindDefine(quantity.name.c_str()))
                    WriteSymbolValue(*entry, quantity.currentValue);
    if (LogLevel >= 1)
        VerboseLog("RTV 5\n");
    rangeStart = record.start;
    rangeEnd = record.end;
    rangeStep = record.step;
    rangeWidth = record.end - record.start;
    if (LogLevel >= 1)
        VerboseLog("RTV e\n");
}

void CThread::ApplyStepValuesAt(CStepRecord& record, int enabled, int stepIndex)
{
    // An index outside the rows changes nothing, the range included.
    if (!enabled || !record.description || stepIndex < 0 ||
        static_cast<size_t>(stepIndex) >= record.description->rows.size())
        return;
    const CStepDescription& description = *record.description;
    const CStepRow& row = description.rows[static_cast<size_t>(stepIndex)];
    // A row shorter than the quantity list leaves the remaining symbols as they are.
    for (size_t q = 0; q < description.quantities.size() && q < row.values.size(); ++q)
        if (StepsSymbol(description.quantities[q]))
            if (CDefineEntry* entry = FindDefine(description.quantities[q].name.c_str())) {
                WriteSymbolValue(*entry, row.values[q]);
                record.valuesWritten = 1;
            }
    rangeStart = row.start;
    rangeEnd = row.end;
    rangeStep = row.step;
    rangeWidth = row.end - row.start;
}

void CThread::InitStepRecord(CStepRecord& record, const CStepDescription* description)
{
    record.description = description;
    record.start = rangeStart;
    record.end = rangeEnd;
    record.step = rangeStep;
    // Cleared so that ApplyStepValues leaves the symbols alone until a step has written one.
    record.valuesWritten = 0;
}
