#include "gui/object_commands.h"

#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "plots/g2d_doc.h"
#include "plots/object_align.h"
#include "plots/plot_object_edits.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QVBoxLayout>

#include <cstring>
#include <string>

namespace object_commands {

// A chooser of Qt's own kind shown inside one of the program's dialogs, without buttons of its own.
template <typename Chooser>
Chooser* EmbedChooser(CDialog2& dialog, Chooser* chooser)
{
    chooser->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(chooser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    chooser->show();
    return chooser;
}

// The text of a command's menu item without its submenu, cut at its first tab ("Align Left").
std::string MenuItemName(int id)
{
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

CColorDlg::CColorDlg(uint32_t color, QWidget* parent) : CDialog2(10101, DialogPositionPoint("Colors"), parent)
{
    setWindowTitle("Color");
    chooser_ = object_commands::EmbedChooser(*this, new QColorDialog(ToQColor(color), this));
    chooser_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
}

uint32_t CColorDlg::Color() const
{
    const QColor color = chooser_->currentColor();
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

CFontDlg::CFontDlg(const FontSpec& font, QWidget* parent)
    : CDialog2(15686, DialogPositionPoint("FontColor"), parent), font_(font)
{
    setWindowTitle("Font");
    chooser_ = object_commands::EmbedChooser(*this, new QFontDialog(CFont2(font).font, this));
    chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
}

FontSpec CFontDlg::Font() const
{
    const QFont chosen = chooser_->currentFont();
    CLogFont logFont;
    logFont.faceName = chosen.family().toStdString();
    // Heights are kept as character heights in pixels.
    logFont.height = chosen.pixelSize() > 0 ? -chosen.pixelSize()
                                            : PointsToLogicalHeight(static_cast<int>(chosen.pointSizeF() + 0.5));
    logFont.weight = chosen.bold() ? kFontWeightBold : kFontWeightNormal;
    logFont.italic = chosen.italic();
    logFont.underline = chosen.underline();
    logFont.strikeOut = chosen.strikeOut();
    FontSpec font = font_;
    FontSpec::FromLogFont(&font, logFont);
    return font;
}

bool DoColorDialog(QWidget* parent, uint32_t& color)
{
    CColorDlg dialog(color, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    color = dialog.Color();
    return true;
}

bool DoFontDialog(QWidget* parent, FontSpec& font)
{
    CFontDlg dialog(font, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    font = dialog.Font();
    return true;
}

bool IsObjectCommandEnabled(CG2DView& view, int id)
{
    CG2DDoc& doc = view.Document();
    switch (id) {
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignTop:
    case kCmdAlignBottom: return view.AlignAnchor() != nullptr;
    case kCmdChangeColor: return !doc.PlotArray()->empty() && CountSelectedObjects(doc) > 0;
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
        view.EditObject(*object_commands::SingleSelection(view.Document()));
        return true;
    default: changed = object_commands::Align(view, id); break;
    }
    if (changed)
        view.RepaintNow();
    return changed;
}
