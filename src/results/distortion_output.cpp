/*
 * Builds the slot lists of the two analysis kinds with their default choices, and turns chosen
 * slots into right-aligned text tables. SetDefaults fixes the slot list first and sizes the
 * per-slot vectors to it, so a slot index is the shared key into formats, scale factors and scale
 * units. ValidateDistortionSelection repairs the output order, HarmonicColumns walks that order to
 * make columns, and FormatMeasureTables prints them. It fetches values through a callback, which
 * FormatDistortionTables supplies for harmonic runs, so the writer need not know how a branch
 * stores its results.
 */
#include "results/distortion_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

// The seven forms of a spectrum measure.
constexpr uint32_t kSpectrumForms[7] = {
    kDistVoltage | kDistPercent, kDistVoltage | kDistDb, kDistVoltage | kDistNoUnit, kDistPower | kDistPercent,
    kDistPower | kDistDb,        kDistPower | kDistDbm,  kDistPower | kDistNoUnit};

// The push order defines the slot indexes that order, selected and formats refer to, so moving a
// loop renumbers the slots. The spectrum part gives 7 measures x 7 forms = 49 slots plus 7 RMS
// ones for harmonic 1, then 8 harmonics x 7 forms x 2 = 112.
std::vector<CDistortionSlot> HarmonicSlots()
{
    std::vector<CDistortionSlot> slots;
    for (const uint32_t peak : {kDistPeak, kDistRms})
        for (const uint32_t quantity : {kDistF, kDistVin, kDistVout, kDistPin, kDistPout}) {
            // A frequency has no RMS value, so F is listed in the peak pass alone.
            if (quantity == kDistF && peak == kDistRms)
                continue;
            for (const uint32_t unit : {kDistDb, kDistDbm, kDistNoUnit})
                if (IsValidMeasureUnit(quantity | unit))
                    slots.push_back({quantity | unit | peak, 0});
        }
    for (const uint32_t measure : {kDistThd, kDistThdn, kDistSinad, kDistSnr, kDistHarmonic, kDistGain, kDistPhase})
        for (const uint32_t form : kSpectrumForms) {
            const int number = measure == kDistHarmonic ? 1 : 0;
            slots.push_back({measure | form | kDistPeak, number});
            if (measure == kDistHarmonic)
                slots.push_back({measure | form | kDistRms, number});
        }
    for (int harmonic = 2; harmonic <= 9; ++harmonic)
        for (const uint32_t form : kSpectrumForms) {
            slots.push_back({kDistHarmonic | form | kDistPeak, harmonic});
            slots.push_back({kDistHarmonic | form | kDistRms, harmonic});
        }
    return slots;
}

// The default selection: F, the basic quantities without unit (peak and RMS), THD in %, dB (V) and
// dB (P), THD+N in dB (V and P), SNR in dB (P), and the harmonics 1 to 3 (voltage, peak, no unit).
bool DefaultSelected(const CDistortionSlot& slot)
{
    const uint32_t f = slot.flags;
    if (f == (kDistF | kDistNoUnit | kDistPeak))
        return true;
    // F had its one accepted form above, so here it is refused in whatever other unit it comes.
    if (IsBasicMeasure(f))
        return (f & kDistNoUnit) && !(f & kDistF);
    static constexpr uint32_t kDefaults[] = {kDistThd | kDistVoltage | kDistPercent | kDistPeak,
                                        kDistThd | kDistVoltage | kDistDb | kDistPeak,
                                        kDistThd | kDistPower | kDistDb | kDistPeak,
                                        kDistThdn | kDistVoltage | kDistDb | kDistPeak,
                                        kDistThdn | kDistPower | kDistDb | kDistPeak,
                                        kDistSnr | kDistPower | kDistDb | kDistPeak};
    // The whole flag word must match: THD in % is a default as a voltage, but the same measure as
    // a power differs in one flag and is not.
    if (std::find(std::begin(kDefaults), std::end(kDefaults), f) != std::end(kDefaults))
        return true;
    return f == (kDistHarmonic | kDistVoltage | kDistNoUnit | kDistPeak) && slot.number <= 3;
}

// The basic slots of an intermodulation table: VIN, VOUT, PIN, POUT, peak then RMS, in their units.
std::vector<CDistortionSlot> IntermodSlots()
{
    std::vector<CDistortionSlot> slots;
    for (const uint32_t peak : {kDistPeak, kDistRms})
        for (const uint32_t quantity : {kDistVin, kDistVout, kDistPin, kDistPout})
            for (const uint32_t unit : {kDistDb, kDistDbm, kDistNoUnit})
                if (IsValidMeasureUnit(quantity | unit))
                    slots.push_back({quantity | unit | peak, 0});
    for (const uint32_t form : {kDistVoltage | kDistDb, kDistVoltage | kDistNoUnit, kDistPower | kDistDb,
                                kDistPower | kDistDbm, kDistPower | kDistNoUnit})
        slots.push_back({kDistMinusFl | kDistH1 | form | kDistPeak, 0});
    // The 25 slots pushed so far leave 75. Curves 0 to 17 take 72 of them, and curve 18 gets the
    // last three: %, dBm and dB. The inner size test cuts that curve short so that the list ends
    // at exactly 100.
    for (int curve = 0; slots.size() < static_cast<size_t>(kIntermodSlotCount); ++curve)
        for (const uint32_t unit : {kDistPercent, kDistDbm, kDistDb, kDistNoUnit})
            if (slots.size() < static_cast<size_t>(kIntermodSlotCount))
                slots.push_back({kDistCurveSlot | unit, curve});
    return slots;
}

// The default selection of an intermodulation table: VIN, VOUT, POUT and PIN without unit, PIN in
// dB and dBm, VIN_RMS and VOUT_RMS without unit, POUT_RMS and PIN_RMS without unit and in dB and
// dBm, H1 as a voltage and as a power in dB and dBm, and the curves in dB and dBm.
bool DefaultIntermodSelected(const CDistortionSlot& slot)
{
    const uint32_t f = slot.flags;
    // Curve and H1 slots must be settled before the basic rules, because the no-unit test further
    // down would otherwise accept them as well.
    if (f & kDistCurveSlot)
        return (f & (kDistDb | kDistDbm)) != 0;
    if (f & kDistH1)
        return (f & kDistVoltage) ? (f & kDistNoUnit) != 0 : (f & (kDistDb | kDistDbm)) != 0;
    // Both bits of a pair have to be set, so RMS powers pass in whatever unit they have, while
    // VIN_RMS in dB does not. Peak PIN is left to the last line, and peak POUT in dB or dBm is
    // refused there.
    if ((f & kDistNoUnit) || (f & (kDistRms | kDistPout)) == (kDistRms | kDistPout) ||
        (f & (kDistRms | kDistPin)) == (kDistRms | kDistPin))
        return true;
    return (f & kDistPin) != 0;
}

std::string Unblanked(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

void CDistortionOutput::SetDefaults(int analysisKind)
{
    // A kind other than intermodulation falls back to harmonic, so slots is filled for whatever
    // number is passed.
    kind = analysisKind == kDistIntermodKind ? kDistIntermodKind : kDistHarmonicKind;
    slots = kind == kDistIntermodKind ? IntermodSlots() : HarmonicSlots();
    // The per-slot vectors below take this length. Other functions index them by slot without a
    // bounds check, so they must be resized together with slots.
    const size_t count = slots.size();
    order.resize(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = static_cast<int>(i);
    selected.assign(count, 0);
    formats.assign(count, CNumFormat{});
    scaleFactors.assign(count, "None");
    scaleUnits.assign(count, "Auto");
    for (size_t i = 0; i < count; ++i) {
        selected[i] = (kind == kDistIntermodKind ? DefaultIntermodSelected(slots[i]) : DefaultSelected(slots[i])) ? 1 : 0;
        formats[i].Set("3");
    }
    includeMainHeader = includeAnalysisLimits = includeBranchHeader = includeVariableHeaders = 1;
    groupByF = 1;
    autoCreate = 0;
}

void ValidateDistortionSelection(CDistortionOutput& output, int count)
{
    // A count above the number of slots is cut to it; 0 leaves an empty order.
    const int n = count < 0 ? output.GetMeasureCount() : std::min(count, output.GetMeasureCount());
    std::vector<int>& order = output.order;
    // Entries beyond n are dropped here even if they name a valid slot, and a short order is
    // padded with -1. Such a slot comes back through the filling step below.
    order.resize(static_cast<size_t>(n), -1);
    std::vector<bool> seen(static_cast<size_t>(n), false);
    std::vector<int> kept;
    // The first occurrence of a slot wins. With n = 4, the order 2, 2, 9, 0 keeps 2 and 0; the
    // missing 1 and 3 are then appended, giving 2, 0, 1, 3.
    for (int& entry : order) {
        if (entry < 0 || entry >= n || seen[static_cast<size_t>(entry)]) {
            entry = -1;
            continue;
        }
        seen[static_cast<size_t>(entry)] = true;
        kept.push_back(entry);
    }
    for (int slot = 0; slot < n; ++slot)
        if (!seen[static_cast<size_t>(slot)])
            kept.push_back(slot);
    order = kept;
}

std::string SlotLabel(const CDistortionOutput& output, int slot)
{
    // The slot is not checked here, so the caller must pass one below GetMeasureCount(), as
    // HarmonicColumns does.
    const CDistortionSlot& s = output.slots[static_cast<size_t>(slot)];
    return GetDistortionLabel(kDistHarmonicKind, s.flags, s.number, 0, &output.scaleFactors[static_cast<size_t>(slot)],
                              &output.scaleUnits[static_cast<size_t>(slot)]);
}

std::vector<CMeasureColumn> HarmonicColumns(const CDistortionOutput& output, bool selectedOnly)
{
    std::vector<CMeasureColumn> columns;
    // The range test skips -1 and stale entries, so an order that was not validated first can
    // still be walked. A repeated slot would give a repeated column.
    for (const int slot : output.order)
        if (slot >= 0 && slot < output.GetMeasureCount() &&
            (!selectedOnly || output.selected[static_cast<size_t>(slot)]))
            columns.push_back({slot, output.slots[static_cast<size_t>(slot)], SlotLabel(output, slot), false});
    return columns;
}

std::string ColumnName(const std::string& label)
{
    // The last parenthesis is taken as the start of the unit, so an earlier one stays in the name.
    // A label without one is all name.
    const size_t open = label.rfind('(');
    return Unblanked(open == std::string::npos ? label : label.substr(0, open));
}

std::string FormatDistortionTables(const CDistortionOutput& output, const std::vector<CDistortionTable>& tables,
                                   char separator)
{
    const std::vector<CMeasureColumn> columns = HarmonicColumns(output, true);
    std::vector<CMeasureTable> texts;
    for (const CDistortionTable& table : tables)
        texts.push_back({table.header, table.rows.size()});
    return FormatMeasureTables(
        output, columns, texts,
        [&](size_t table, size_t row, const CDistortionSlot& measure) {
            double v = 0.0;
            // The status is not used: the cell shows what the evaluation left in v, which starts
            // at 0. The row pointer is dereferenced, so it must not be null.
            EvalDistortionMeasure(*tables[table].rows[row], &v, measure.flags, measure.number);
            return v;
        },
        separator);
}

std::string FormatMeasureTables(const CDistortionOutput& output, const std::vector<CMeasureColumn>& columns,
                                const std::vector<CMeasureTable>& tables, const CMeasureCell& cell, char separator)
{
    // Names and units: the label before and from its last "(", blanks removed.
    std::vector<std::string> names, units;
    for (const CMeasureColumn& column : columns) {
        const std::string& label = column.label;
        const size_t open = label.rfind('(');
        names.push_back(ColumnName(label));
        units.push_back(Unblanked(open == std::string::npos ? std::string() : label.substr(open)));
    }
    // The cells of every table, and the width of each column over all tables.
    std::vector<size_t> widths(columns.size(), 0);
    // Names and units widen a column only when they are printed.
    if (output.includeVariableHeaders)
        for (size_t c = 0; c < columns.size(); ++c)
            widths[c] = std::max(names[c].size(), units[c].size());
    // All cells are formatted before a line is written, because a width is final only after the
    // last table has been seen.
    std::vector<std::vector<std::vector<std::string>>> cells(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        // Each column's scale from a value representative of the table.
        std::vector<CNumFormat> formats;
        for (const CMeasureColumn& column : columns) {
            const size_t slot = static_cast<size_t>(column.slot);
            // The format is copied, so the scale prepared for this table reaches neither the next
            // table nor the stored settings.
            CNumFormat format = output.formats[slot];
            if (strcasecmp(output.scaleFactors[slot].c_str(), "None") != 0) {
                double low = 0.0, high = 0.0;
                for (size_t row = 0; row < tables[t].rows; ++row) {
                    const double v = cell(t, row, column.measure);
                    low = row == 0 ? v : std::min(low, v);
                    high = row == 0 ? v : std::max(high, v);
                }
                // Values within four decades are scaled by the one of larger magnitude: for 0.001
                // to 5 the logarithms differ by about 3.7, so 5 is used. For 0.0001 to 5 they
                // differ by 4.7, so the range 4.9999 is used. The tests for zero keep log10 from
                // getting 0; a table without rows ends with a range of 0.
                const bool close = std::fabs(low) > 0.0 && std::fabs(high) > 0.0 &&
                                   std::fabs(std::log10(std::fabs(high)) - std::log10(std::fabs(low))) <= 4.0;
                format.PrepareScale(close ? (std::fabs(high) >= std::fabs(low) ? high : low) : high - low);
            }
            formats.push_back(format);
        }
        for (size_t r = 0; r < tables[t].rows; ++r) {
            std::vector<std::string> row;
            for (size_t c = 0; c < columns.size(); ++c) {
                const size_t slot = static_cast<size_t>(columns[c].slot);
                char text[352];
                const bool scaled = strcasecmp(output.scaleFactors[slot].c_str(), "None") != 0;
                formats[c].Format(text, sizeof text, cell(t, r, columns[c].measure), scaled ? kNumFmtUseScale : 0, 0);
                row.emplace_back(text);
                // The extra character leaves at least one blank before a value, even the widest.
                widths[c] = std::max(widths[c], row.back().size() + 1);
            }
            cells[t].push_back(std::move(row));
        }
    }
    std::string out;
    const auto writeLine = [&](const std::vector<std::string>& line) {
        for (size_t c = 0; c < line.size(); ++c) {
            out += c == 0 ? ' ' : separator;
            // The sizes are unsigned, so they are compared before subtracting; a text wider than
            // its column would otherwise ask for a huge padding.
            out += std::string(widths[c] > line[c].size() ? widths[c] - line[c].size() : 0, ' ') + line[c];
        }
        out += "\n";
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        if (output.includeBranchHeader) {
            std::string header = tables[t].header;
            const size_t first = header.find_first_not_of(' ');
            // A header of blanks only becomes empty and prints as "* ". The erase after it is then
            // harmless, since npos + 1 wraps to 0.
            header = first == std::string::npos ? std::string() : header.substr(first);
            header.erase(header.find_last_not_of(' ') + 1);
            out += "* " + header + "\n";
        }
        if (output.includeVariableHeaders) {
            writeLine(names);
            writeLine(units);
        }
        for (const std::vector<std::string>& row : cells[t])
            writeLine(row);
        out += "\n";
    }
    // The text thus ends in two blank lines after the last table, and is empty when there are no
    // tables.
    if (!tables.empty())
        out += "\n";
    return out;
}

std::string NoiseHeaderText(double noise)
{
    char text[96];
    // The square root of 2 turns RMS into the peak of a sine: a noise of 1 prints as 1 and
    // 1.41421.
    std::snprintf(text, sizeof text, " Vnoise(RMS)=%g Vnoise=%g", noise, noise * std::sqrt(2.0));
    return text;
}
