// The base of the dialogs that show a long text in a large box: a multi-line expression box
// (gui/edit_controls.h: its brackets coloured by depth, its own context menu) whose text size
// the two zoom buttons change (each by a factor of 1.2, kept between a smallest and a largest
// size). The zoom factor is a setting of the program ("ExpandFontScale"), so every such box opens
// at the size the user left the last one.
#pragma once
#include "gui/dialog_base.h"

class CExprEdit;
class QPushButton;

constexpr int kZoomEditText = 116;
constexpr int kZoomEditLarger = 1380;
constexpr int kZoomEditSmaller = 1379;

class CZoomEditDlg : public CDialog2 {
    Q_OBJECT
public:
    CZoomEditDlg(int templateId, WinPoint* savedPos, QWidget* parent, const QString& title, const QString& text);

    CExprEdit* Edit() const { return edit_; }
    QPushButton* Button(int id) const;
    // The text size now shown (points) and the program's zoom factor.
    double FontHeight() const;
    static double ZoomFactor();

private:
    // The edit's font at the base height times the factor, the factor brought back within the
    // smallest and largest sizes first.
    void SetFontHeight(double height);
    void Zoom(double step);

    CExprEdit* edit_ = nullptr;
    double baseHeight_ = 10.0;
};
