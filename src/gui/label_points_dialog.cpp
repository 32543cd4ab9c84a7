/*
 * Shows the label settings of one curve in a modal dialog and, on OK, copies its three controls
 * into the curve's limits row. LabelDataPoints finds the row of the view's current plot, fills the
 * dialog from it and writes nothing until the dialog is accepted, so Cancel leaves the curve as it
 * was.
 */
#include "gui/label_points_dialog.h"

#include "gui/analysis_view.h"
#include "plots/data_point_labels.h"
#include "plots/g2d_doc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CLabelPointsDlg::CLabelPointsDlg(const QString& list, bool on, bool labelY, QWidget* parent)
    : CDialog2(kLabelPointsTemplate, static_cast<WinPoint*>(nullptr), parent)
{
    setWindowTitle("Label Points");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter data list separated by commas.", this));
    list_ = new QPlainTextEdit(this);
    list_->setObjectName("labelPointsList");
    // Filled before textChanged is connected further down; in the other order, opening the dialog
    // on a curve whose labels are off would switch it to "On".
    list_->setPlainText(list);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    auto* status = new QGroupBox("Status:", this);
    auto* statusLayout = new QHBoxLayout(status);
    // Both buttons have the group box as parent, so Qt keeps them exclusive and checking one
    // clears the other.
    on_ = new QRadioButton("On", status);
    off_ = new QRadioButton("Off", status);
    statusLayout->addWidget(on_);
    statusLayout->addWidget(off_);
    (on ? on_ : off_)->setChecked(true);
    row->addWidget(status);
    labelY_ = new QCheckBox("Label Y Value", this);
    labelY_->setChecked(labelY);
    row->addWidget(labelY_);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Typing a list means the labels are wanted.
    connect(list_, &QPlainTextEdit::textChanged, this, [this] { on_->setChecked(true); });
    list_->setFocus();
    resize(360, 220);
}

bool LabelDataPoints(CG2DView& view)
{
    CG2DDoc& doc = view.Document();
    const int plot = view.CurrentPlot();
    CLimitRow* row = RowOfPlot(doc, plot);
    if (!row)
        return false;
    CLabelPointsDlg dialog(QString::fromStdString(row->dataPoints), row->showDataPoints != 0,
                           row->showDataPointsLabelY != 0, &view);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    row->dataPoints = dialog.List()->toPlainText().toStdString();
    row->showDataPoints = dialog.On()->isChecked() ? 1 : 0;
    row->showDataPointsLabelY = dialog.LabelY()->isChecked() ? 1 : 0;
    doc.NotifyChanged();
    // The labels are computed from the row, so its three values must be stored first, and the
    // repaint comes after both.
    ComputePlotLabels(doc, plot);
    view.Invalidate();
    return true;
}
