/*
 * Copies an analysis window's view options between a 2D document, the program-wide preference
 * record and a flat CScopeOptions record. VisitOptions pairs the option indices with the
 * document's fields, so that reading, storing and the built-in defaults all go through the same
 * table. The preferences are indexed by option number instead, which makes the enum order part of
 * how they are kept. ApplyViewOptionRule works on the flat record alone, so an edit reaches a
 * document or the preferences only through one of the store functions.
 */
#include "plots/scope_options.h"

#include "plots/g2d_doc.h"

#include <utility>

// The position is the option number, so the ids must follow the enum and not their own numeric
// order: 18402 stands before 18401 because Tokens is option 1 and Ruler option 2. Two ids swapped
// here would make each check box edit the other's option.
const int kScopeOptionCommands[kScopeOptionCount] = {18400, 18402, 18401, 18407, 18403, 18404, 18405,
                                                     18408, 18409, 18406, 18415, 18416, 18417, 18418,
                                                     18047, 16500, 16501, 16503, 16502, 17194, 17190};

int ScopeOptionOfCommand(int command)
{
    for (int option = 0; option < kScopeOptionCount; ++option)
        if (kScopeOptionCommands[option] == command)
            return option;
    return -1;
}

bool ApplyViewOptionRule(CScopeOptions& options, int command)
{
    const int option = ScopeOptionOfCommand(command);
    // A command of no option gives -1, which matches neither pair and falls through to false.
    const std::pair<int, int> pairs[] = {{kScopeRuler, kScopePlusMark}, {kScopeMinorLogGrids, kScopeMinorLogGrids25}};
    for (const auto& [a, b] : pairs) {
        if (option != a && option != b)
            continue;
        const int other = option == a ? b : a;
        // The command's own flag must already hold its new state. With 18407 just switched on
        // (option 3) while option 2 is on, option 2 is cleared and the result is true; with 18407
        // just switched off nothing changes.
        if (!options.flags[static_cast<size_t>(option)] || !options.flags[static_cast<size_t>(other)])
            return false;
        options.flags[static_cast<size_t>(other)] = 0;
        return true;
    }
    return false;
}

namespace scope_options {

// Calls visit(option, field) with the document's field of every option, so that reading and
// storing walk one table.
template <typename Doc, typename Visit>
void VisitOptions(Doc& doc, Visit visit)
{
    auto& view = doc.viewOptions;
    auto& cursors = doc.cursorState;
    auto& margins = doc.stabilityRun.display;
    visit(kScopeDataPoints, view.dataPoints);
    visit(kScopeTokens, view.tokens);
    visit(kScopeRuler, view.ruler);
    visit(kScopePlusMark, view.plusMark);
    visit(kScopeHorizontalGrids, view.horizontalAxisGrids);
    visit(kScopeVerticalGrids, view.verticalAxisGrids);
    visit(kScopeMinorLogGrids, view.minorLogGrids);
    visit(kScopeMinorLogGrids25, view.minorLogGrids25);
    visit(kScopeLabelMinorGrids, view.labelAllMinorGrids);
    visit(kScopeBaseline, view.baseline);
    visit(kScopeMarginLine, margins.marginLine);
    visit(kScopeMarginArrow, margins.marginArrow);
    visit(kScopeMarginText, margins.marginText);
    visit(kScopeNyquistText, margins.nyquistText);
    visit(kScopeHorizontalCursor, cursors.horizontalCursor);
    visit(kScopeTrackerCursor, cursors.trackerCursor);
    visit(kScopeTrackerIntercept, cursors.trackerIntercept);
    visit(kScopeTrackerBranchInfo, cursors.trackerBranchInfo);
    visit(kScopeTrackerMouse, view.trackerMouse);
    visit(kScopeSameBranch, cursors.sameBranch);
    visit(kScopeAlignCursors, cursors.alignCursors);
}

} // namespace scope_options

CScopeOptions ScopeOptionsOf(const CG2DDoc& doc)
{
    CScopeOptions options;
    scope_options::VisitOptions(doc, [&options](int option, const auto& field) {
        // Flags are brought to 0 or 1, so that the memberwise comparison of two records does not
        // differ over two non-zero values.
        options.flags[static_cast<size_t>(option)] = field ? 1 : 0;
    });
    options.endMode = doc.viewOptions.endMode;
    return options;
}

void StoreScopeOptions(CG2DDoc& doc, const CScopeOptions& options)
{
    scope_options::VisitOptions(doc, [&options](int option, auto& field) {
        field = options.flags[static_cast<size_t>(option)] != 0;
    });
    doc.viewOptions.endMode = options.endMode;
}

CScopeOptions DefaultScopeOptions()
{
    const CPlotDefaultRecord& record = PreferenceRecords().analysis;
    CScopeOptions options;
    for (int option = 0; option < kScopeOptionCount; ++option)
        options.flags[static_cast<size_t>(option)] = record.displayFlags[static_cast<size_t>(option)] ? 1 : 0;
    options.endMode = record.endMode;
    return options;
}

void SetDefaultScopeOptions(const CScopeOptions& options)
{
    CPlotDefaultRecord& record = PreferenceRecords().analysis;
    for (int option = 0; option < kScopeOptionCount; ++option)
        record.displayFlags[static_cast<size_t>(option)] = options.flags[static_cast<size_t>(option)];
    record.endMode = options.endMode;
}

CScopeOptions BuiltInScopeOptions()
{
    CScopeOptions options;
    // The fields of a new document.
    const CViewOptions view;
    const CCursorState cursors;
    const CStabilityRun::CStabilityDisplay margins;
    // Has the member names VisitOptions reads from a document, so default-constructed parts can be
    // walked without creating a whole document. It holds references, so view, cursors and margins
    // must outlive it.
    struct CFresh {
        const CViewOptions& viewOptions;
        const CCursorState& cursorState;
        struct {
            const CStabilityRun::CStabilityDisplay& display;
        } stabilityRun;
    } defaults{view, cursors, {margins}};
    scope_options::VisitOptions(defaults, [&options](int option, const auto& field) {
        options.flags[static_cast<size_t>(option)] = field ? 1 : 0;
    });
    options.endMode = view.endMode;
    return options;
}
