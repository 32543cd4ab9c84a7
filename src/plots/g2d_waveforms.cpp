/*
 * Hands the 2D document's point reads, writes and array allocation to its waveform store, while
 * CANDoc's GetValue ignores its arguments and returns a pointer to one shared constant zero.
 */
#include "plots/g2d_doc.h"

namespace {
const double kNoValue = 0.0;
}

const double* CANDoc::GetValue(CThread*, int, int)
{
    return &kNoValue;
}

const double* CG2DDoc::GetValue(CThread* run, int column, int pointIndex)
{
    return waveforms.GetValue(run, column, pointIndex);
}

void CG2DDoc::SetValue(CThread* run, int column, int pointIndex, const double* value)
{
    waveforms.SetValue(run, column, pointIndex, value);
}

int CG2DDoc::AllocGraphArrays(int keep, int plotNumber)
{
    runSizing.documentKind = kDocKind2D;
    runSizing.analysisKind = analysisKind;
    return waveforms.AllocGraphArrays(keep, plotNumber, runSizing);
}
