// The commands of an analysis window on its selected graphic objects (Edit > Align, Edit > Change,
// Next Object, Enter) and the colour and font dialogs they open. The edits themselves are
// window-free (plots/object_align.h); these routines take the view's anchor, selection and
// geometry, run the dialogs (gui/colour_grid.h, gui/font_page.h) and repaint.
#pragma once

#include <cstdint>

class CG2DView;

// Whether a command of kMainCommands with the action kObjectCommand, or Enter (kCmdEditObject),
// can act in the view: Align with an align anchor, Color with plots and a selected object, Next
// Object and Enter with exactly one selected object, Font always.
bool IsObjectCommandEnabled(CG2DView& view, int id);
// Runs the command; whether anything changed.
bool RunObjectCommand(CG2DView& view, int id);
