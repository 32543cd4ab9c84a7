/*
 * Builds a text box with two zoom buttons and keeps its font at a base height times a factor held
 * in the window settings. The constructor takes the base from the box's unzoomed font; each click
 * changes only the factor, then applies the font again. Because the factor is shared, a clamp made
 * for one box also changes what the next one starts from.
 */
#include "gui/zoom_edit_dialog.h"

#include "app/window_settings.h"
#include "gui/edit_controls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zoom_edit_dialog {

constexpr double kZoomStep = 1.2;
constexpr double kSmallestHeight = 6.0;    // points
constexpr double kLargestHeight = 72.0;

QString IdName(int id) { return QString("zoomEdit%1").arg(id); }

} // namespace zoom_edit_dialog

using namespace zoom_edit_dialog;

CZoomEditDlg::CZoomEditDlg(int templateId, WinPoint* savedPos, QWidget* parent, const QString& title,
                           const QString& text)
    : CDialog2(templateId, savedPos, parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    edit_ = new CExprEdit(this);
    edit_->setObjectName(IdName(kZoomEditText));
    edit_->setPlainText(text);
    layout->addWidget(edit_, 1);
    auto* row = new QHBoxLayout;
    for (const auto& [id, label] : {std::pair{kZoomEditLarger, "+"}, std::pair{kZoomEditSmaller, "-"}}) {
        auto* button = new QPushButton(label, this);
        button->setObjectName(IdName(id));
        // Push buttons in a dialog are auto-default, so without this Enter could zoom.
        button->setAutoDefault(false);
        row->addWidget(button);
        // The steps are reciprocal, so "+" then "-" restores the size.
        const double step = id == kZoomEditLarger ? kZoomStep : 1.0 / kZoomStep;
        connect(button, &QPushButton::clicked, this, [this, step] { Zoom(step); });
    }
    row->addStretch();
    AddOkCancelButtons(*row, *this);
    layout->addLayout(row);
    const double points = edit_->font().pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels; the base then stays 10.
    SetFontHeight(points > 0 ? points : baseHeight_);
    resize(560, 280);
}

QPushButton* CZoomEditDlg::Button(int id) const { return findChild<QPushButton*>(IdName(id)); }

double CZoomEditDlg::ZoomFactor() { return WindowSettings().expandFontScale; }

double CZoomEditDlg::FontHeight() const { return edit_->font().pointSizeF(); }

void CZoomEditDlg::SetFontHeight(double height)
{
    double& zoomFactor = WindowSettings().expandFontScale;
    // Written as a negation so that NaN is reset too.
    if (!(zoomFactor > 0.0))
        zoomFactor = 1.0;
    baseHeight_ = std::fabs(height);
    // Base 10 with factor 0.5 would give 5 points, so the factor becomes 0.6.
    if (baseHeight_ * zoomFactor < kSmallestHeight)
        zoomFactor = kSmallestHeight / baseHeight_;
    else if (baseHeight_ * zoomFactor > kLargestHeight)
        zoomFactor = kLargestHeight / baseHeight_;
    QFont font = edit_->font();
    font.setPointSizeF(baseHeight_ * zoomFactor);
    edit_->setFont(font);
}

void CZoomEditDlg::Zoom(double step)
{
    double& zoomFactor = WindowSettings().expandFontScale;
    const double scaled = baseHeight_ * zoomFactor * step;
    // A step past a limit is refused, not shortened: from 10 points, "+" stops at about 61.9,
    // since the next would be 74.3.
    if (scaled > kLargestHeight || scaled < kSmallestHeight)
        return;
    zoomFactor *= step;
    // Passes the base, not the shown size, which would apply the factor twice.
    SetFontHeight(baseHeight_);
}
