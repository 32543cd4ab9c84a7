/*
 * Passes the engine's calls for a run on to its digital side; while that side is missing or
 * inactive, they do nothing and those with a status return 0.
 */
#include "models/logic_family.h"

namespace {

DigitalSideMaker g_digitalSideMaker = nullptr;

} // namespace

DigitalSideMaker SetDigitalSideMaker(DigitalSideMaker maker)
{
    const DigitalSideMaker previous = g_digitalSideMaker;
    g_digitalSideMaker = maker;
    return previous;
}

bool DigitalSideInstalled() { return g_digitalSideMaker != nullptr; }

int CLogicHeader::SetUpDigital(CThread& run)
{
    // Made once and kept for later set-ups, so a maker installed afterwards does not replace an
    // existing side.
    if (!side_ && g_digitalSideMaker)
        side_ = g_digitalSideMaker();
    return side_ ? side_->SetUp(run) : 0;
}

int CLogicHeader::PrepareRun(CThread& run) { return Active() ? side_->PrepareRun(run) : 0; }

int CLogicHeader::PrepareTransient(CThread& run) { return Active() ? side_->PrepareTransient(run) : 0; }

int CLogicHeader::RunEvents(CThread& run) { return Active() ? side_->RunEvents(run) : 0; }

int CLogicHeader::AcceptPoint(CThread& run) { return Active() ? side_->AcceptPoint(run) : 0; }

void CLogicHeader::RejectPoint(CThread& run)
{
    if (Active())
        side_->RejectPoint(run);
}

void CLogicHeader::PrepareLoad(CThread& run)
{
    if (Active())
        side_->PrepareLoad(run);
}
