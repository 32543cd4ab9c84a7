/*
 * Loads the analysis preferences for pens, tag formats and tracker flags into a document, and
 * switches single view options by command number. ToggleViewOption finds the option's field
 * through ViewOptionOfCommand, flips it and then clears the option it excludes.
 */
#include "plots/plot_view_settings.h"

#include "plots/analysis_doc.h"
#include "plots/plot_default_records.h"

#include <utility>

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

int32_t* ViewOptionOfCommand(CViewOptions& options, int command)
{
    // The order is the command order: kCmdViewFirst selects dataPoints and the next number ruler.
    // A new command needs its entry at the matching position, and the list must reach
    // kCmdViewLast.
    int32_t* const options_[] = {&options.dataPoints,     &options.ruler,           &options.tokens,
                                 &options.horizontalAxisGrids, &options.verticalAxisGrids, &options.minorLogGrids,
                                 &options.baseline,       &options.plusMark,        &options.minorLogGrids25,
                                 &options.labelAllMinorGrids};
    return command >= kCmdViewFirst && command <= kCmdViewLast ? options_[command - kCmdViewFirst] : nullptr;
}

bool ToggleViewOption(CViewOptions& options, int command)
{
    int32_t* option = ViewOptionOfCommand(options, command);
    if (!option)
        return false;
    *option = *option ? 0 : 1;
    // Each of two options that exclude each other switches the other off.
    const std::pair<int32_t*, int32_t*> exclusive[] = {{&options.ruler, &options.plusMark},
                                                       {&options.minorLogGrids, &options.minorLogGrids25}};
    // Only switching on affects the partner: turning ruler on clears plusMark, while turning ruler
    // off again leaves both off.
    for (const auto& [a, b] : exclusive) {
        if (*option && option == a)
            *b = 0;
        else if (*option && option == b)
            *a = 0;
    }
    return true;
}
