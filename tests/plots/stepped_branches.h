// The branches of a stepped run written by hand into a 2D document, for the tests of the branch
// choices: the temperature (27, 50) stepped outside R1 (1K 2K 3K), six branches,
// branch = temperature index * 3 + R1 index.
#pragma once
#include "plots/g2d_doc.h"

#include <cstddef>

inline void FillSteppedBranches(CG2DDoc& doc)
{
    CBoundStep temperature;
    temperature.entry = -1;
    temperature.kind = StepTargetKind::kTemperature;
    temperature.values = {27, 50};
    CBoundStep r1;
    r1.entry = 0;
    r1.label = "R1";
    r1.values = {1000, 2000, 3000};
    r1.texts = {"1K", "2K", "3K"};
    doc.shownSteps = {temperature, r1};
    doc.waveforms.branchRecords.assign(6, CBranchRecord{});
    for (int b = 0; b < 6; ++b) {
        CBranchRecord& record = doc.waveforms.branchRecords[static_cast<size_t>(b)];
        record.temperatureIndex = b / 3;
        record.temperature = b < 3 ? 27 : 50;
        record.monteCarloCase = 1;
        record.steppedIndexes[0] = b % 3;
        record.steppedValues[0] = r1.values[static_cast<size_t>(b % 3)];
    }
    doc.waveforms.branchCount = 6;
}
