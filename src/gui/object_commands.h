// The commands of an analysis window on its selected graphic objects (Edit > Align, Edit > Change,
// Next Object, Enter) and the colour and font dialogs they open. The edits themselves are
// window-free (plots/object_align.h); these routines take the view's anchor, selection and
// geometry, run the dialogs and repaint.
#pragma once
#include "gui/dialog_base.h"
#include "platform/draw_styles.h"

#include <cstdint>

class CG2DView;
class QColorDialog;
class QFontDialog;

// The colour dialog (dialog 10101, "Color"): a colour chooser on a copy of a colour.
class CColorDlg : public CDialog2 {
    Q_OBJECT
public:
    CColorDlg(uint32_t color, QWidget* parent);
    // The colour chosen (red in the low byte).
    uint32_t Color() const;
    QColorDialog& Chooser() const { return *chooser_; }

private:
    QColorDialog* chooser_ = nullptr;
};

// The font dialog (dialog 15686, "Font"): face, style and size of a font description.
class CFontDlg : public CDialog2 {
    Q_OBJECT
public:
    CFontDlg(const FontSpec& font, QWidget* parent);
    // The description as chosen: the face, height and style of the chooser, the colour as given.
    FontSpec Font() const;
    QFontDialog& Chooser() const { return *chooser_; }

private:
    QFontDialog* chooser_ = nullptr;
    FontSpec font_;
};

// Run modally on the value; on OK the value takes the choice. Whether OK ended the dialog.
bool DoColorDialog(QWidget* parent, uint32_t& color);
bool DoFontDialog(QWidget* parent, FontSpec& font);

// Whether a command of kMainCommands with the action kObjectCommand, or Enter (kCmdEditObject),
// can act in the view: Align with an align anchor, Color with plots and a selected object, Next
// Object and Enter with exactly one selected object, Font always.
bool IsObjectCommandEnabled(CG2DView& view, int id);
// Runs the command; whether anything changed.
bool RunObjectCommand(CG2DView& view, int id);
