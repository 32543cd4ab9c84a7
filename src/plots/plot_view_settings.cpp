#include "plots/plot_view_settings.h"

#include "plots/analysis_doc.h"
#include "plots/plot_default_records.h"

void CopyAnalysisPlotStyles(CANDoc& doc)
{
    const PlotFormatSet& formats = PreferenceRecords().analysis.formats;
    doc.plotStyles.grid = CPlotPenStyle{formats.grid, formats.gridWeight, formats.gridPattern};
    doc.plotStyles.background = formats.graphBackground.color;
    doc.plotStyles.baseline = CPlotPenStyle{formats.baseLine, formats.baseLineWeight, formats.baseLinePattern};
    doc.plotStyles.tagFormatX.Set(formats.tagX.text);
    doc.plotStyles.tagFormatY.Set(formats.tagY.text);
    const auto& flags = PreferenceRecords().analysis.displayFlags;
    doc.cursorState.trackerCursor = flags[kFlagTrackerCursor] != 0;
    doc.cursorState.trackerIntercept = flags[kFlagTrackerIntercept] != 0;
    doc.cursorState.trackerBranchInfo = flags[kFlagTrackerBranchInfo] != 0;
}
