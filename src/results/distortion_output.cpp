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

std::vector<CDistortionSlot> HarmonicSlots()
{
    std::vector<CDistortionSlot> slots;
    for (const uint32_t peak : {kDistPeak, kDistRms})
        for (const uint32_t quantity : {kDistF, kDistVin, kDistVout, kDistPin, kDistPout}) {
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
// dB (P), and the harmonics 1 to 3 (voltage, peak, no unit).
bool DefaultSelected(const CDistortionSlot& slot)
{
    const uint32_t f = slot.flags;
    if (f == (kDistF | kDistNoUnit | kDistPeak))
        return true;
    if (IsBasicMeasure(f))
        return (f & kDistNoUnit) && !(f & kDistF);
    static constexpr uint32_t kThd[] = {kDistThd | kDistVoltage | kDistPercent | kDistPeak,
                                        kDistThd | kDistVoltage | kDistDb | kDistPeak,
                                        kDistThd | kDistPower | kDistDb | kDistPeak};
    if (std::find(std::begin(kThd), std::end(kThd), f) != std::end(kThd))
        return true;
    return f == (kDistHarmonic | kDistVoltage | kDistNoUnit | kDistPeak) && slot.number <= 3;
}

std::string Unblanked(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

void CDistortionOutput::SetDefaults(int)
{
    slots = HarmonicSlots();
    const size_t count = slots.size();
    order.resize(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = static_cast<int>(i);
    selected.assign(count, 0);
    formats.assign(count, CNumFormat{});
    scaleFactors.assign(count, "None");
    scaleUnits.assign(count, "Auto");
    for (size_t i = 0; i < count; ++i) {
        selected[i] = DefaultSelected(slots[i]) ? 1 : 0;
        formats[i].Set("3");
    }
    includeMainHeader = includeAnalysisLimits = includeBranchHeader = includeVariableHeaders = 1;
    groupByF = 1;
    autoCreate = 0;
}

void ValidateDistortionSelection(CDistortionOutput& output)
{
    const int n = output.GetMeasureCount();
    std::vector<int>& order = output.order;
    order.resize(static_cast<size_t>(n), -1);
    std::vector<bool> seen(static_cast<size_t>(n), false);
    std::vector<int> kept;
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
    const CDistortionSlot& s = output.slots[static_cast<size_t>(slot)];
    return GetDistortionLabel(kDistHarmonicKind, s.flags, s.number, 0, &output.scaleFactors[static_cast<size_t>(slot)],
                              &output.scaleUnits[static_cast<size_t>(slot)]);
}

std::string FormatDistortionTables(const CDistortionOutput& output, const std::vector<CDistortionTable>& tables,
                                   char separator)
{
    std::vector<int> columns;
    for (const int slot : output.order)
        if (slot >= 0 && slot < output.GetMeasureCount() && output.selected[static_cast<size_t>(slot)])
            columns.push_back(slot);
    // Names and units: the label before and from its last "(", blanks removed.
    std::vector<std::string> names, units;
    for (const int slot : columns) {
        const std::string label = SlotLabel(output, slot);
        const size_t open = label.rfind('(');
        names.push_back(Unblanked(open == std::string::npos ? label : label.substr(0, open)));
        units.push_back(Unblanked(open == std::string::npos ? std::string() : label.substr(open)));
    }
    // The cells of every table, and the width of each column over all tables.
    std::vector<size_t> widths(columns.size(), 0);
    if (output.includeVariableHeaders)
        for (size_t c = 0; c < columns.size(); ++c)
            widths[c] = std::max(names[c].size(), units[c].size());
    std::vector<std::vector<std::vector<std::string>>> cells(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        // Each column's scale from a value representative of the table.
        std::vector<CNumFormat> formats;
        for (size_t c = 0; c < columns.size(); ++c) {
            const int slot = columns[c];
            CNumFormat format = output.formats[static_cast<size_t>(slot)];
            const std::string& factor = output.scaleFactors[static_cast<size_t>(slot)];
            if (strcasecmp(factor.c_str(), "None") != 0) {
                double low = 0.0, high = 0.0;
                bool first = true;
                for (const CDistortionBranch* branch : tables[t].rows) {
                    double v = 0.0;
                    EvalDistortionMeasure(*branch, &v, output.slots[static_cast<size_t>(slot)].flags,
                                          output.slots[static_cast<size_t>(slot)].number);
                    low = first ? v : std::min(low, v);
                    high = first ? v : std::max(high, v);
                    first = false;
                }
                const bool close = std::fabs(low) > 0.0 && std::fabs(high) > 0.0 &&
                                   std::fabs(std::log10(std::fabs(high)) - std::log10(std::fabs(low))) <= 4.0;
                format.PrepareScale(close ? (std::fabs(high) >= std::fabs(low) ? high : low) : high - low);
            }
            formats.push_back(format);
        }
        for (const CDistortionBranch* branch : tables[t].rows) {
            std::vector<std::string> row;
            for (size_t c = 0; c < columns.size(); ++c) {
                const int slot = columns[c];
                double v = 0.0;
                EvalDistortionMeasure(*branch, &v, output.slots[static_cast<size_t>(slot)].flags,
                                      output.slots[static_cast<size_t>(slot)].number);
                char text[352];
                const bool scaled = strcasecmp(output.scaleFactors[static_cast<size_t>(slot)].c_str(), "None") != 0;
                formats[c].Format(text, sizeof text, v, scaled ? kNumFmtUseScale : 0, 0);
                row.emplace_back(text);
                widths[c] = std::max(widths[c], row.back().size() + 1);
            }
            cells[t].push_back(std::move(row));
        }
    }
    std::string out;
    const auto writeLine = [&](const std::vector<std::string>& line) {
        for (size_t c = 0; c < line.size(); ++c) {
            out += c == 0 ? ' ' : separator;
            out += std::string(widths[c] > line[c].size() ? widths[c] - line[c].size() : 0, ' ') + line[c];
        }
        out += "\n";
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        if (output.includeBranchHeader) {
            std::string header = tables[t].header;
            const size_t first = header.find_first_not_of(' ');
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
    if (!tables.empty())
        out += "\n";
    return out;
}
