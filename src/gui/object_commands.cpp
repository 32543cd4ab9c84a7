/*
 * Decides whether a command on the selected plot objects can run, and runs it. RunObjectCommand
 * first asks IsObjectCommandEnabled and then hands over to a helper that takes its starting values
 * from the view's anchor or the last selected object. The helpers report whether something
 * changed, and that result decides whether the view is repainted.
 */
#include "gui/object_commands.h"

#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/font_page.h"
#include "plots/g2d_doc.h"
#include "plots/object_align.h"
#include "plots/plot_object_edits.h"

#include <cstring>
#include <string>

namespace object_commands {

// The text of a command's menu item without its submenu, cut at its first tab ("Align Left").
std::string MenuItemName(int id)
{
    // A menu text of the form "Sub/-Name\tKey" gives "Name": the part up to the first slash goes,
    // then one leading dash, then everything from the tab on. An unknown id gives an empty name.
    const CMainCommandRow* row = FindMainCommand(id);
    if (!row)
        return std::string();
    const char* text = row->text;
    if (const char* slash = std::strchr(text, '/'))
        text = slash + 1;
    if (*text == '-')
        ++text;
    return std::string(text, std::strcspn(text, "\t"));
}

int AlignSide(int id)
{
    switch (id) {
    case kCmdAlignLeft: return kAlignLeft;
    case kCmdAlignRight: return kAlignRight;
    case kCmdAlignTop: return kAlignTop;
    case kCmdAlignBottom: return kAlignBottom;
    default: return 0;
    }
}

// The one selected object, or null.
CPlotObject* SingleSelection(CG2DDoc& doc)
{
    return CountSelectedObjects(doc) == 1 ? LastSelectedObject(doc) : nullptr;
}

bool Align(CG2DView& view, int id)
{
    CPlotObject* anchor = view.AlignAnchor();
    if (!anchor)
        return false;
    const std::string name = MenuItemName(id);
    return AlignObjects(view.Document(), view.ObjectView(), *anchor, AlignSide(id), name.c_str()) > 0;
}

bool ChangeColor(CG2DView& view)
{
    const CPlotObject* last = LastSelectedObject(view.Document());
    if (!last)
        return false;
    uint32_t color = last->style.border;
    // The dialog starts from the last object's border colour. If it is cancelled, the
    // short-circuit keeps the objects from being touched.
    return DoColorDialog(&view, color) && ChangeObjectsColor(view.Document(), color) > 0;
}

bool ChangeFont(CG2DView& view)
{
    CG2DDoc& doc = view.Document();
    const CPlotObject* last = LastSelectedObject(doc);
    if (!last)
        return false;
    FontSpec font = last->font;
    // The step is saved before the dialog opens; a cancelled dialog leaves it an unchanged snapshot.
    doc.SaveUndo("Change Font");
    doc.NotifyChanged();
    return DoFontDialog(&view, font) && ChangeObjectsFont(doc, font) > 0;
}

} // namespace object_commands

bool IsObjectCommandEnabled(CG2DView& view, int id)
{
    CG2DDoc& doc = view.Document();
    switch (id) {
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignTop:
    case kCmdAlignBottom: return view.AlignAnchor() != nullptr;
    case kCmdChangeColor: return !doc.PlotArray()->empty() && CountSelectedObjects(doc) > 0;
    // Unlike the others this doesn't look at the selection; ChangeFont itself returns false when
    // there is no selected object.
    case kCmdChangeFont: return true;
    case kCmdNextObject:
    case kCmdEditObject: return CountSelectedObjects(doc) == 1;
    default: return false;
    }
}

bool RunObjectCommand(CG2DView& view, int id)
{
    if (!IsObjectCommandEnabled(view, id))
        return false;
    bool changed = false;
    switch (id) {
    case kCmdChangeColor: changed = object_commands::ChangeColor(view); break;
    case kCmdChangeFont: changed = object_commands::ChangeFont(view); break;
    case kCmdNextObject: changed = SelectNextObject(view.Document()) != nullptr; break;
    case kCmdEditObject:
        // The check at the top has required exactly one selected object, which SingleSelection
        // needs to give a non-null result.
        view.EditObject(*object_commands::SingleSelection(view.Document()));
        return true;
    // Only the four align ids get here, as the check at the top turns unknown ids away.
    default: changed = object_commands::Align(view, id); break;
    }
    if (changed)
        view.RepaintNow();
    return changed;
}
