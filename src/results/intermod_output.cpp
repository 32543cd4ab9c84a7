/*
 * Turns the branches of an intermodulation run into text: notes on the columns, a header with
 * intercept and compression lines per table, then the values. FormatIntermodTables drives it: it
 * validates the selection, has IntermodColumns resolve the output order into columns, and hands
 * FormatMeasureTables the headers and a callback that evaluates single values. A measure travels
 * as a flag word, in which a curve slot supplies the unit and its curve the rest. Curve numbers
 * index the curves list, so the same list has to be used from the columns through to the headers.
 */
#include "results/intermod_output.h"

#include <algorithm>
#include <cstdio>

const uint32_t kIntermodDefaultCurves[3] = {0x24314240, 0x24324240, 0x24344240};

namespace {

constexpr uint32_t kUnitBits = kDistPercent | kDistDb | kDistDbm | kDistNoUnit;
// Carried over from a column's word to its PIN and fundamental samples, so that the series behind
// one intercept share a unit.
constexpr uint32_t kPeakUnitBits = kDistRms | kDistPeak | kDistDb | kDistDbm;

double Measure(const CIntermodBranch& branch, uint32_t flags)
{
    // Starts at 0, so a row whose evaluation stores nothing counts as 0.
    double v = 0.0;
    EvalIntermodMeasure(branch, &v, flags);
    return v;
}

// The PIN of every row in the unit of the word, and the word's measure.
void Samples(const CIntermodTable& table, uint32_t xFlags, uint32_t yFlags, std::vector<double>& x,
             std::vector<double>& y)
{
    // BranchHeader reuses its vectors from column to column, so the old samples have to go first.
    x.clear();
    y.clear();
    for (const CIntermodBranch* branch : table.rows) {
        x.push_back(Measure(*branch, xFlags));
        y.push_back(Measure(*branch, yFlags));
    }
}

// The branch header of a table: the frequencies and values of its first row, then a line per
// intercept of a product column and per compression point of a fundamental curve's column.
std::string BranchHeader(const CIntermodTable& table, const std::vector<CMeasureColumn>& columns,
                         const std::vector<uint32_t>& curves)
{
    // Needs at least one row; FormatIntermodTables leaves out empty tables before it calls this.
    const CIntermodBranch& head = *table.rows.front();
    char text[160];
    std::snprintf(text, sizeof text, " F1=%g", head.f1);
    std::string header = text + table.head;
    if (head.lo != 0.0) {
        std::snprintf(text, sizeof text, " FL=%g", head.lo);
        header += text;
    }
    std::snprintf(text, sizeof text, " RLoad=%g", head.loadResistance);
    header += text + NoiseHeaderText(head.noise);
    std::vector<double> x, y, fundamental;
    for (const CMeasureColumn& column : columns) {
        const uint32_t f = column.measure.flags;
        const uint32_t pin = (f & kPeakUnitBits) | kDistPin;
        // An intercept line needs the power of a second or third order product in dB or dBm; other
        // columns add nothing here.
        if ((f & (kDistIm2 | kDistIm3)) && (f & kDistPower) && (f & (kDistDb | kDistDbm))) {
            const int order = (f & kDistIm2) ? 2 : 3;
            Samples(table, pin, f, x, y);
            // The column's word with the product replaced by H1: the FL and unit bits stay, so the
            // fundamental is comparable with y row by row. x is refilled with the same PIN values.
            Samples(table, pin, (f & (kDistPlusFl | kDistMinusFl)) | (f & kPeakUnitBits) | kDistH1 | kDistPower, x,
                    fundamental);
            const std::string intercept = InterceptText(order, x, y, fundamental, (f & kDistDb) != 0);
            if (!intercept.empty())
                header += std::string("\n* ") + (order == 2 ? "2nd" : "3rd") + " order intercept " +
                          ((f & kDistDb) ? "(dB) " : "(dBm)") + ":" + intercept;
        }
        // Slots of one curve can differ in unit. Comparing the resolved word with the curve's own
        // picks the slot in the curve's unit, so the line is not repeated for the other units.
        if (column.curve && (f & kDistH1) && f == curves[static_cast<size_t>(column.measure.number)]) {
            Samples(table, pin, f, x, y);
            header += "\n* " + CompressionPointText(x, y, (f & kDistDb) != 0);
        }
    }
    return header;
}

} // namespace

int IntermodMeasureCount(const CDistortionOutput& output, const std::vector<uint32_t>& curves, bool usedOnly)
{
    // Three curves give 4 * 3 + 25 = 37 slots, unless the output holds fewer.
    const int count = std::min(4 * static_cast<int>(curves.size()) + 25, output.GetMeasureCount());
    if (!usedOnly)
        return count;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const CDistortionSlot& slot = output.slots[static_cast<size_t>(i)];
        if (slot.flags & kDistCurveSlot) {
            if (slot.number < 0 || static_cast<size_t>(slot.number) >= curves.size())
                break;
            // A skipped slot does not move the end, but a later used one does: with slot 3 skipped
            // and slot 4 used the result is 5. Slots below the count therefore have to be tested
            // again, as IntermodColumns does.
            if ((slot.flags & kDistDbm) && !(curves[static_cast<size_t>(slot.number)] & kDistPower))
                continue;
        }
        used = i + 1;
    }
    return used;
}

CDistortionSlot ResolvedIntermodSlot(const CDistortionOutput& output, int slot, const std::vector<uint32_t>& curves)
{
    const CDistortionSlot& s = output.slots[static_cast<size_t>(slot)];
    if (!(s.flags & kDistCurveSlot) || curves.empty())
        return {s.flags, 0};
    const int curve = std::clamp(s.number, 0, static_cast<int>(curves.size()) - 1);
    // For a dB curve seen through a percent slot, kDistDb is cleared from the curve's word and
    // kDistPercent comes in from the slot.
    return {(curves[static_cast<size_t>(curve)] & ~kUnitBits) | (s.flags & kUnitBits), curve};
}

std::vector<CMeasureColumn> IntermodColumns(const CDistortionOutput& output, const std::vector<uint32_t>& curves,
                                            bool selectedOnly)
{
    const int n = IntermodMeasureCount(output, curves, true);
    std::vector<CMeasureColumn> columns;
    // The first n entries of the order are looked at, and an entry naming a slot at or past n is
    // dropped.
    for (int position = 0; position < n && position < static_cast<int>(output.order.size()); ++position) {
        const int slot = output.order[static_cast<size_t>(position)];
        if (slot < 0 || slot >= n || (selectedOnly && !output.selected[static_cast<size_t>(slot)]))
            continue;
        const CDistortionSlot measure = ResolvedIntermodSlot(output, slot, curves);
        // A dBm column of a voltage curve is not printed.
        const bool curve = (output.slots[static_cast<size_t>(slot)].flags & kDistCurveSlot) != 0;
        if (curve && (measure.flags & kDistDbm) && !(measure.flags & kDistPower))
            continue;
        std::string label = GetDistortionLabel(kDistIntermodKind, measure.flags, 0, 0,
                                               &output.scaleFactors[static_cast<size_t>(slot)],
                                               &output.scaleUnits[static_cast<size_t>(slot)]);
        // The frequency of an intermodulation table is F2's.
        if (measure.flags & kDistF)
            label = "F2" + label.substr(1);
        columns.push_back({slot, measure, label, curve});
    }
    return columns;
}

std::string FormatIntermodTables(CDistortionOutput& output, const std::vector<uint32_t>& curves,
                                 const std::vector<CIntermodTable>& tables, char separator)
{
    ValidateDistortionSelection(output, IntermodMeasureCount(output, curves, false));
    const std::vector<CMeasureColumn> columns = IntermodColumns(output, curves, true);
    std::string notes;
    for (const CMeasureColumn& column : columns) {
        if (IsBasicMeasure(column.measure.flags))
            continue;
        notes += notes.empty() ? "Note: " : "      ";
        const size_t slot = static_cast<size_t>(column.slot);
        notes += GetDistortionLabel(kDistIntermodKind, column.measure.flags, 0, 2, &output.scaleFactors[slot],
                                    &output.scaleUnits[slot]) +
                 "\n";
    }
    if (!notes.empty())
        notes += "\n";
    std::vector<CMeasureTable> texts;
    // Runs parallel to texts, because empty tables are left out of both: if the first of three
    // tables is empty, the formatter's table 0 is tables[1].
    std::vector<const CIntermodTable*> used;
    for (const CIntermodTable& table : tables)
        if (!table.rows.empty()) {
            texts.push_back({BranchHeader(table, columns, curves), table.rows.size()});
            used.push_back(&table);
        }
    return notes + FormatMeasureTables(
                       output, columns, texts,
                       [&](size_t table, size_t row, const CDistortionSlot& measure) {
                           return Measure(*used[table]->rows[row], measure.flags);
                       },
                       separator);
}
