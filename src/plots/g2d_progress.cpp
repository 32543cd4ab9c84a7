// The progress meter of a transient or AC run.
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

void CG2DDoc::ShowAcProgress(CThread& run)
{
    if (dynamicMode || optimizerMode)
        return;
    const CACSettings& settings = acSettings;
    double fraction = 0.0;
    if (settings.method == kAcStepList) {
        const size_t count = settings.frequencies.size();
        fraction = count > 1 ? static_cast<double>(run.engine.acRun.points.pointIndex) / static_cast<double>(count - 1) : 1.0;
    } else if (settings.method == kAcStepLinear || !(settings.low > 0.0) || !(settings.high > settings.low)) {
        fraction = settings.high > settings.low ? (run.frequency - settings.low) / (settings.high - settings.low) : 1.0;
    } else {
        fraction = std::log(run.frequency / settings.low) / std::log(settings.high / settings.low);
    }
    if (!std::isfinite(fraction))
        return;
    // Several cases share the meter, one after the other.
    const int cases = std::max(run.accepted.caseCount, 1);
    const int caseIndex = std::clamp(run.accepted.caseIndex, 0, cases - 1);
    const double done = (caseIndex + std::clamp(fraction, 0.0, 1.0)) / cases;
    const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0);
    if (run.engine.acRun.acceptedPoints <= 1 && caseIndex == 0)
        shownProgress = -1;
    if (percent == shownProgress)
        return;
    shownProgress = percent;
    GetPresenter().SetProgress(percent);
}
