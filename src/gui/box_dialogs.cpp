/*
 * Lets the user set up stepping or mirroring a box, and remembers the answers between uses. Both
 * dialogs fill their widgets from the shared g_boxChoices when constructed and write back to it
 * only in OnOK, so a cancelled dialog leaves the last choices standing. Callers read the result
 * through BoxChoices.
 */
#include "gui/box_dialogs.h"

#include "app/window_positions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace box_dialogs {

// The last choices, for the whole run of the program.
CBoxChoices g_boxChoices;

// The range is set before the value, because a spin box clamps to its current range, which is 0 to
// 99 by default; a larger remembered count would be cut to 99.
QSpinBox* StepField(QWidget* parent, int id, int value)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString("box%1").arg(id));
    field->setRange(0, kMaxBoxSteps);
    field->setValue(value);
    return field;
}

QDialogButtonBox* OkCancel(CDialog2& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &CDialog2::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &CDialog2::reject);
    return buttons;
}

} // namespace box_dialogs

using namespace box_dialogs;

// The reference is to the live object, so a caller that holds on to it sees the choices of later
// dialogs too.
const CBoxChoices& BoxChoices()
{
    return g_boxChoices;
}

CStepBox::CStepBox(QWidget* parent) : CDialog2(kStepBoxTemplate, DialogPositionPoint("BoxStep"), parent)
{
    setWindowTitle("Step box");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    across_ = StepField(this, kStepAcross, g_boxChoices.across);
    down_ = StepField(this, kStepDown, g_boxChoices.down);
    form->addRow("Times to step Horizontal", across_);
    form->addRow("Times to step Vertical", down_);
    layout->addLayout(form);
    copyText_ = new QCheckBox("Copy text", this);
    copyText_->setObjectName(QString("box%1").arg(kBoxCopyText));
    copyText_->setChecked(g_boxChoices.stepCopyText);
    layout->addWidget(copyText_);
    layout->addWidget(OkCancel(*this));
}

void CStepBox::OnOK()
{
    // The choices are stored before the base class handles OK, so they are already current when it
    // does.
    g_boxChoices.across = across_->value();
    g_boxChoices.down = down_->value();
    g_boxChoices.stepCopyText = copyText_->isChecked();
    CDialog2::OnOK();
}

CMirrorBox::CMirrorBox(QWidget* parent) : CDialog2(kMirrorBoxTemplate, DialogPositionPoint("BoxMirror"), parent)
{
    setWindowTitle("Mirror");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Reflection", this);
    auto* choices = new QVBoxLayout(group);
    // Sharing the group box as parent makes the two radio buttons exclusive, so checking one is
    // enough to clear the other.
    horizontal_ = new QRadioButton("Horizontal", group);
    horizontal_->setObjectName(QString("box%1").arg(kMirrorHorizontal));
    vertical_ = new QRadioButton("Vertical", group);
    vertical_->setObjectName(QString("box%1").arg(kMirrorVertical));
    (g_boxChoices.reflection == kMirrorVertical ? vertical_ : horizontal_)->setChecked(true);
    choices->addWidget(horizontal_);
    choices->addWidget(vertical_);
    layout->addWidget(group);
    copyText_ = new QCheckBox("Copy text", this);
    // The step dialog uses the same id for its check box, but each dialog remembers its own state
    // in a separate field.
    copyText_->setObjectName(QString("box%1").arg(kBoxCopyText));
    copyText_->setChecked(g_boxChoices.mirrorCopyText);
    layout->addWidget(copyText_);
    layout->addWidget(OkCancel(*this));
}

void CMirrorBox::OnOK()
{
    // One button decides: whatever is not vertical counts as horizontal, as it does when the
    // dialog is filled.
    g_boxChoices.reflection = vertical_->isChecked() ? kMirrorVertical : kMirrorHorizontal;
    g_boxChoices.mirrorCopyText = copyText_->isChecked();
    CDialog2::OnOK();
}
