// The progress meter of a transient run (an AC run's: plots/g2d_ac.cpp).
#include "plots/g2d_doc.h"

#include "netlist/run_object.h"
#include "platform/presenter.h"

#include <algorithm>
#include <cmath>

void CG2DDoc::ShowRunProgress(CThread& run)
{
    if (dynamicMode || optimizerMode)
        return;
    const double span = run.grid.span;
    if (!(span > 0.0))
        return;
    const double done = (run.time - run.grid.runStart + run.accepted.caseIndex * span) /
                        (std::max(run.accepted.caseCount, 1) * span);
    const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0);
    // A new run starts again from its first point.
    if (run.time <= run.grid.runStart && run.accepted.caseIndex == 0)
        shownProgress = -1;
    if (percent == shownProgress)
        return;
    shownProgress = percent;
    GetPresenter().SetProgress(percent);
}
