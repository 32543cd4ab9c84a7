/*
 * Edits a copy of a document's breakpoint texts and enabled marks, and hands the copy back on OK.
 * texts_ and enabled_ run in parallel and hold the state; the list is rebuilt from them by
 * FillList after each change, and the box is filled from the selected row by ShowSelection. Typing
 * goes the other way, through ApplyEdit into the copy. Signals from the list are blocked and
 * quiet_ is set while the dialog itself fills them, so that one side does not set off the other.
 */
#include "gui/breakpoints_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/watch_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace breakpoints_dialog {

QString IdName(int id) { return QString("breakpoints%1").arg(id); }

} // namespace breakpoints_dialog

using namespace breakpoints_dialog;

CBreakExprEdit::CBreakExprEdit(QWidget* parent) : CExprEdit(parent)
{
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    const int line = fontMetrics().lineSpacing();
    // One text line plus the document margin and the frame above and below: a spacing of 16, a
    // margin of 4 and a frame of 1 give 16 + 8 + 2 = 26.
    setFixedHeight(line + 2 * static_cast<int>(document()->documentMargin()) + 2 * frameWidth());
}

std::string CBreakExprEdit::Text() const
{
    QString text = toPlainText();
    text.replace(QChar('\n'), QChar(' ')).replace(QChar(0x2029), QChar(' '));
    return text.toStdString();
}

void CBreakExprEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key goes on to the parent widget; returning before the base class also keeps
        // a line break out of the box.
        event->ignore();
        return;
    }
    CExprEdit::keyPressEvent(event);
}

CBreakpointsDlg::CBreakpointsDlg(QWidget* parent, CG2DDoc& doc)
    : CDialog2(kBreakpointsDialog, DialogPositionPoint("BP"), parent), doc_(doc), texts_(doc.breakpoints.texts),
      enabled_(doc.breakpoints.enabled)
{
    // FillList reads enabled_[i] for each text, so both vectors need the same length; a missing
    // mark counts as disabled.
    enabled_.resize(texts_.size(), 0);
    setWindowTitle("Breakpoints");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Break at:", this));
    expr_ = new CBreakExprEdit(this);
    expr_->setObjectName(IdName(kBreakpointsExpr));
    layout->addWidget(expr_);
    layout->addWidget(new QLabel("Breakpoints:", this));
    list_ = new QListWidget(this);
    list_->setObjectName(IdName(kBreakpointsList));
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    remove_ = new QPushButton("Remove", this);
    remove_->setObjectName(IdName(kBreakpointsRemove));
    removeAll_ = new QPushButton("Remove All", this);
    removeAll_->setObjectName(IdName(kBreakpointsRemoveAll));
    buttons->addWidget(remove_);
    buttons->addWidget(removeAll_);
    layout->addLayout(buttons);
    AddOkCancelButtons(*layout, *this);
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(removeAll_, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int) { OnSelChange(); });
    connect(expr_, &QTextEdit::textChanged, this, [this] {
        if (!quiet_)
            ApplyEdit(expr_->Text());
    });
    FillList();
    list_->setCurrentRow(0);
    // FillList has already made row 0 current with signals blocked, so setCurrentRow(0) reports no
    // change and the box must be filled here.
    ShowSelection();
    expr_->setFocus();
}

void CBreakpointsDlg::FillList()
{
    const int keep = list_->currentRow();
    // clear() changes the current row; unblocked, that would refill the box while the user is
    // typing in it.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (size_t i = 0; i < texts_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(texts_[i]), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(enabled_[i] ? Qt::Checked : Qt::Unchecked);
    }
    // The empty row comes last, at index texts_.size(), so the list has at least one row and the
    // clamp below has a valid upper bound.
    auto* empty = new QListWidgetItem(QString(), list_);
    empty->setFlags(empty->flags() | Qt::ItemIsUserCheckable);
    empty->setCheckState(Qt::Unchecked);
    list_->setCurrentRow(std::clamp(keep, 0, list_->count() - 1));
}

void CBreakpointsDlg::ShowSelection()
{
    const int row = list_->currentRow();
    quiet_ = true;
    expr_->SetTextQuiet(row >= 0 && static_cast<size_t>(row) < texts_.size() ? texts_[static_cast<size_t>(row)]
                                                                            : std::string(),
                        false);
    expr_->moveCursor(QTextCursor::End);
    quiet_ = false;
}

void CBreakpointsDlg::OnSelChange()
{
    ShowSelection();
}

void CBreakpointsDlg::ApplyEdit(const std::string& text)
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    const size_t index = static_cast<size_t>(row);
    if (index >= texts_.size()) {
        if (text.empty())
            return;
        // With two breakpoints, typing "V" in row 2 makes it the third text; FillList then puts a
        // new empty row at 3, and further typing edits row 2.
        texts_.push_back(text);
        enabled_.push_back(1);
    } else if (text.empty()) {
        OnRemove();
        return;
    } else {
        texts_[index] = text;
        const QListWidgetItem* item = list_->item(row);
        enabled_[index] = item && item->checkState() == Qt::Checked ? 1 : 0;
    }
    FillList();
    list_->setCurrentRow(row);
}

void CBreakpointsDlg::OnRemove()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    if (static_cast<size_t>(row) < texts_.size()) {
        texts_.erase(texts_.begin() + row);
        enabled_.erase(enabled_.begin() + row);
    }
    FillList();
    // Removing row 1 of three texts leaves row 1 selected, now with the former third text. The row
    // number may not change, so ShowSelection is called directly.
    list_->setCurrentRow(std::min(row, list_->count() - 1));
    ShowSelection();
}

void CBreakpointsDlg::OnRemoveAll()
{
    texts_.clear();
    enabled_.clear();
    FillList();
    list_->setCurrentRow(0);
    ShowSelection();
}

void CBreakpointsDlg::OnOK()
{
    CThread* run = doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
    SetBreakpoints(doc_, texts_, enabled_, run);
    CDialog2::OnOK();
}
