// Preparing the tables of a read file for the translator: every row gets a first column and a
// value for each corner where the file left a gap (NA between numbers is interpolated), V-I
// currents that turn back are found and, when asked, repaired against the majority direction; the
// models get their kinds from the Model_type, and a driver with only a [Ramp] gets a rising and
// a falling waveform of 100 rows built from it.
#include "tools/ibis_translate.h"

#include "tools/ibis_common.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_model.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_vi.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kCorners[3] = {kCornerTyp, kCornerMin, kCornerMax};

// The straight line through two points, also used beyond them: through (0, 0) and (2, 10), x = 1
// gives 5 and x = 3 gives 15. Two equal x values give y0, which avoids a division by zero.
double Interpolate(double x, double x0, double y0, double x1, double y1)
{
    if (x1 == x0)
        return y0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// Sets the state along with the value, or a filled cell would still be taken for NA by later
// readers.
void SetNumber(IbisValue& cell, double value)
{
    cell.value = value;
    cell.state = kIbisValueNumber;
}

// The rows of one table as an array, for the repair's index walks.
std::vector<RNGP*> RowsOf(RNGP* first)
{
    std::vector<RNGP*> rows;
    for (RNGP* row = first; row; row = row->next)
        rows.push_back(row);
    return rows;
}

// One corner's current column, repaired in passes as the translator does it.
void RepairColumn(const std::vector<RNGP*>& rows, int corner)
{
    const size_t n = rows.size();
    if (n < 3)
        return;
    auto x = [&](size_t i) { return FirstColumnCell(*rows[i], corner).value; };
    auto y = [&](size_t i) -> double& { return CornerCell(*rows[i], corner).value; };
    int rising = 0;
    int falling = 0;
    for (size_t i = 1; i < n; ++i) {
        if (y(i) > y(i - 1))
            ++rising;
        else if (y(i) < y(i - 1))
            ++falling;
    }
    // Equal neighbours count for neither side, and a tie is treated as rising.
    const bool down = falling > rising;
    auto against = [&](double value, double last) { return down ? value > last : value < last; };
    for (size_t pass = 0; pass < n; ++pass) {
        double last = y(0);
        size_t runStart = 0;
        bool inRun = false;
        bool again = false;
        for (size_t i = 1; i < n; ++i) {
            // A value equal to the last good one is accepted on its own but prolongs a run that
            // has already begun, so a flat stretch inside the run is replaced with it.
            const bool bad = against(y(i), last) || (inRun && y(i) == last);
            if (bad) {
                if (!inRun) {
                    inRun = true;
                    runStart = i;
                }
                // A run from the second row follows the row itself: the first row is the odd one.
                if (runStart == 1)
                    last = y(i);
                continue;
            }
            if (inRun) {
                if (runStart == 1) {
                    // The run from the first row is extrapolated from the good row and the one after it.
                    if (i + 1 < n)
                        for (size_t k = 0; k < i; ++k)
                            y(k) = Interpolate(x(k), x(i), y(i), x(i + 1), y(i + 1));
                } else {
                    // A run in the middle is bridged between the good rows around it: in 0, 1, 5,
                    // 3, 4, 6 with evenly spaced x, the 3 and 4 become about 5.33 and 5.67.
                    const size_t before = runStart - 1;
                    for (size_t k = runStart; k < i; ++k)
                        y(k) = Interpolate(x(k), x(before), y(before), x(i), y(i));
                }
                inRun = false;
            }
            last = y(i);
        }
        // A run that reaches the last row has no good row after it, so it continues the line of
        // the two rows before it: 0, 1, 2, 1 becomes 0, 1, 2, 3. The column is then walked again,
        // at most n passes in all, so the loop ends even if the new values do not settle.
        if (inRun && runStart >= 2) {
            for (size_t k = runStart; k < n; ++k)
                y(k) = Interpolate(x(k), x(runStart - 2), y(runStart - 2), x(runStart - 1), y(runStart - 1));
            again = true;
        }
        if (!again)
            return;
    }
}

// A new waveform of 100 rows for the ramp's edge; none when memory runs out.
WVFRM* RampWaveform(const double dV[3], const double dt[3], const double start[3], double sign, double rLoad)
{
    WVFRM* waveform = new (std::nothrow) WVFRM;
    if (!waveform)
        return nullptr;
    waveform->fixtures[kRFixture].given = true;
    waveform->fixtures[kRFixture].value = rLoad;
    RNGP* last = nullptr;
    for (int k = 0; k < 100; ++k) {
        RNGP* row = new (std::nothrow) RNGP;
        // A row that cannot be allocated is left out, and the later rows keep their own times
        // because these come from k.
        if (!row)
            continue;
        for (int c = 0; c < 3; ++c) {
            const int corner = kCorners[c];
            SetNumber(FirstColumnCell(*row, corner), k * dt[c] / 100.0);
            // The falling edge is one step ahead, so both edges use the same levels in opposite
            // order. With a swing of 2.0 from 0.2, the rising rows go from 0.2 to 2.18 and the
            // falling rows, starting from 2.2, go from 2.18 to 0.2.
            SetNumber(CornerCell(*row, corner), start[c] + sign * (k + (sign < 0 ? 1 : 0)) * dV[c] / 100.0);
        }
        row->previous = last;
        if (last)
            last->next = row;
        else
            waveform->rows = row;
        last = row;
    }
    return waveform;
}

} // namespace

// Any corner other than min and max selects typ, here and in the three accessors below.
IbisValue& CornerCell(RNGP& row, int corner)
{
    return corner == kCornerMin ? row.min : corner == kCornerMax ? row.max : row.typ;
}

const IbisValue& CornerCell(const RNGP& row, int corner)
{
    return corner == kCornerMin ? row.min : corner == kCornerMax ? row.max : row.typ;
}

IbisValue& FirstColumnCell(RNGP& row, int corner)
{
    return corner == kCornerMin ? row.firstMin : corner == kCornerMax ? row.firstMax : row.first;
}

const IbisValue& FirstColumnCell(const RNGP& row, int corner)
{
    return corner == kCornerMin ? row.firstMin : corner == kCornerMax ? row.firstMax : row.first;
}

// Min and max fall back to the typical fixture voltage when they have none of their own, and a
// waveform without any fixture voltage counts as 0.
double WaveformFixtureVoltage(const WVFRM& waveform, int corner)
{
    const auto value = [&](int fixture) -> const std::optional<double>& { return waveform.fixtures[fixture].value; };
    if (corner == kCornerMin && value(kVFixtureMin))
        return *value(kVFixtureMin);
    if (corner == kCornerMax && value(kVFixtureMax))
        return *value(kVFixtureMax);
    return value(kVFixture).value_or(0.0);
}

// Looks at the first two waveforms of the list only. Choice 1 takes the one with the lower fixture
// voltage, any other choice the higher: with 0 and 3.3 V, choice 1 gives the 0 V waveform and
// choice 2 the 3.3 V one.
const WVFRM* FindWaveform(const WVFRM* list, int choice, int corner)
{
    if (!list)
        return nullptr;
    const WVFRM* second = list->next;
    const WVFRM* chosen = list;
    if (choice == 1) {
        if (second && WaveformFixtureVoltage(*second, corner) < WaveformFixtureVoltage(*list, corner))
            chosen = second;
    } else {
        // With a single waveform, or two at the same voltage, there is no distinct higher one, so
        // only choice 1 finds something.
        if (!second || WaveformFixtureVoltage(*second, corner) == WaveformFixtureVoltage(*list, corner))
            return nullptr;
        if (WaveformFixtureVoltage(*second, corner) > WaveformFixtureVoltage(*list, corner))
            chosen = second;
    }
    // A waveform whose first row has no number at this corner counts as not found.
    if (!chosen->rows || !CornerCell(*chosen->rows, corner).IsNumber())
        return nullptr;
    return chosen;
}

const WVFRM* FindRisingWaveform(const MODEL& model, int choice, int corner)
{
    return FindWaveform(model.risingWaveforms, choice, corner);
}

const WVFRM* FindFallingWaveform(const MODEL& model, int choice, int corner)
{
    return FindWaveform(model.fallingWaveforms, choice, corner);
}

void CIBISDlg::PrepareTables()
{
    repairBoxEnabled = false;
    if (!root)
        return;
    for (MODEL* model = root->models; model; model = model->next) {
        for (WVFRM* list : {model->risingWaveforms, model->fallingWaveforms}) {
            int count = 0;
            // Two waveforms per edge are enough, as FindWaveform never looks past the second.
            for (WVFRM* waveform = list; waveform && count < 2; waveform = waveform->next, ++count)
                FillMissingValues(waveform->rows);
        }
        for (CRV* table : model->tables) {
            if (!table)
                continue;
            // The gaps have to be filled before the repair, which reads each value without
            // checking for NA.
            FillMissingValues(table->rows);
            if (RepairNonMonotonic(*table) == 1)
                repairBoxEnabled = true;
        }
    }
}

void CIBISDlg::FillMissingValues(RNGP* rows)
{
    // A table with one first column gets it copied to min and max, so that FirstColumnCell works
    // for every corner. The loop stops at the first row that already has its own min column.
    for (RNGP* row = rows; row && row->firstMin.state == kIbisValueAbsent; row = row->next) {
        row->firstMin = row->first;
        row->firstMax = row->first;
    }
    if (!rows)
        return;
    // Starts at the second row because the interpolation needs a row before; an NA in the first
    // row stays.
    for (RNGP* row = rows->next; row; row = row->next) {
        for (const int corner : kCorners) {
            IbisValue& cell = CornerCell(*row, corner);
            if (cell.state != kIbisValueNA)
                continue;
            // Looks down the column for the next cell that is not NA. If there is none, the NA
            // cells at the end of the table stay as they are.
            const RNGP* found = row;
            while (found && CornerCell(*found, corner).state == kIbisValueNA)
                found = found->next;
            if (!found)
                continue;
            // The row before has already been filled by this loop, so a gap closes step by step:
            // 1, NA, NA, 4 at x = 0 to 3 gives 2 from the rows at 0 and 3, then 3 from the new 2
            // and the 4.
            const RNGP& before = *row->previous;
            SetNumber(cell, Interpolate(FirstColumnCell(*row, corner).value, FirstColumnCell(before, corner).value,
                                        CornerCell(before, corner).value, FirstColumnCell(*found, corner).value,
                                        CornerCell(*found, corner).value));
        }
    }
}

// Returns 1 when a corner is flagged, even if repairing is switched off; PrepareTables enables the
// repair box on that result. Corner flags sit one place after the corner index, and the repair
// does not clear them.
int CIBISDlg::RepairNonMonotonic(CRV& table)
{
    if (table.nonMonotonic[0])
        return 0;
    int result = 0;
    const std::vector<RNGP*> list = RowsOf(table.rows);
    for (int c = 0; c < 3; ++c) {
        if (!table.nonMonotonic[c + 1])
            continue;
        result = 1;
        if (repairNonMonotonic)
            RepairColumn(list, kCorners[c]);
    }
    return result;
}

// Needs a ramp and two empty waveform lists, as the lists are overwritten without being freed;
// ClassifyModels ensures both.
void CIBISDlg::RampWaveforms(MODEL& model)
{
    const RAMP& ramp = *model.ramp;
    double dVr[3] = {}, dtr[3] = {}, dVf[3] = {}, dtf[3] = {}, start[3] = {}, fallStart[3] = {};
    for (int c = 0; c < 3; ++c) {
        // A corner the file leaves NA has the typical edge, as every NA corner of IBIS does.
        const auto take = [c](const RAMPRATE* rate, double& dV, double& dt) {
            if (!rate)
                return;
            const int k = rate->state[c] == kIbisValueNumber ? c : 0;
            // Swing and time are divided by the same factor, so the slope stays the same: 1.2 V in
            // 0.6 ns becomes 2.0 V in 1.0 ns.
            dV = rate->dV[k] / 0.6;
            dt = rate->dT[k] / 0.6;
        };
        take(ramp.rising, dVr[c], dtr[c]);
        take(ramp.falling, dVf[c], dtf[c]);
        // Both edges get the larger swing at their own slope. If rising has 2.0 V and falling 1.6
        // V in 0.8 ns, falling becomes 2.0 V in 1.0 ns. The time is scaled first, while the old
        // swing is still there to divide by; an edge with a zero swing or time is left alone.
        const double u = std::max(dVr[c], dVf[c]);
        if (dtf[c] != 0.0 && dVf[c] != 0.0) {
            dtf[c] *= u / dVf[c];
            dVf[c] = u;
        }
        if (dtr[c] != 0.0 && dVr[c] != 0.0) {
            dtr[c] *= u / dVr[c];
            dVr[c] = u;
        }
        start[c] = 0.2;
        // Taken after the scaling, so that the falling edge starts at the level the rising edge
        // leads to.
        fallStart[c] = 0.2 + dVr[c];
    }
    const double rLoad = ramp.rLoadGiven ? ramp.rLoad : 50.0;
    model.risingWaveforms = RampWaveform(dVr, dtr, start, 1.0, rLoad);
    model.fallingWaveforms = RampWaveform(dVf, dtf, fallStart, -1.0, rLoad);
    model.translation.waveformsFromRamp = true;
}

void CIBISDlg::ClassifyModels()
{
    if (!root)
        return;
    for (MODEL* model = root->models; model; model = model->next) {
        ModelTranslation& kind = model->translation;
        const int type = model->modelType;
        kind.noPullup = type == kTypeOpenDrain || type == kTypeIOOpenDrain || type == kTypeOpenSink ||
                        type == kTypeIOOpenSink;
        kind.noPulldown = type == kTypeOpenSource || type == kTypeIOOpenSource;
        kind.open = kind.noPullup || kind.noPulldown;
        kind.drives = type == kTypeOutput || type == kTypeIO || type == kType3State || kind.open ||
                      type == kTypeOutputEcl || type == kTypeIOEcl || type == kType3StateEcl;
        // One waveform from the file, on either edge, is enough to keep the ramp from being used.
        if (!kind.drives || model->risingWaveforms || model->fallingWaveforms)
            continue;
        if (!model->ramp) {
            kind.incomplete = true;
            kind.missingRamp = true;
            continue;
        }
        RampWaveforms(*model);
        // A list that is still empty means memory ran out, so the loop ends here; the selectors
        // below are resolved all the same.
        if (!model->risingWaveforms || !model->fallingWaveforms)
            break;
    }
    for (MSEL* selector = root->selectors; selector; selector = selector->next)
        for (MSELENTRY* entry = selector->entries; entry; entry = entry->next) {
            // Cleared first, so a name without a matching model ends up null even if the entry
            // pointed somewhere before. Names match regardless of case, and the first matching
            // model wins.
            entry->model = nullptr;
            for (MODEL* model = root->models; model && !entry->model; model = model->next)
                if (CMN_StrEqualNoCase(model->name.c_str(), entry->modelName.c_str()))
                    entry->model = model;
        }
}
