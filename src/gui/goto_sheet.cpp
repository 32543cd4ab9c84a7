#include "gui/goto_sheet.h"

#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/plot_property_page.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/plot_cursors.h"
#include "support/keys_and_sounds.h"
#include "support/wait_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace goto_sheet {

// A move that finds nothing sounds the illegal-operation beep.
void Refuse()
{
    BeepIfEnabled(kSoundIllegalOperation, 0);
}

} // namespace goto_sheet

using goto_sheet::Refuse;

// ---- The Cases page ----

CCasesPage::CCasesPage(const CG2DDoc& document, int branch)
    : CPropertyPage2(17192, "Cases"), document_(document), choice_(ChoiceOfBranch(document, branch))
{
    panel_ = new CBranchSelDlg(this);
    panel_->BuildRows(document, 6, 4, false, true);
    panel_->Fill(choice_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addStretch(1);
}

int CCasesPage::GetSelectedBranch() const
{
    CBranchChoice choice = choice_;
    panel_->ReadBack(choice);
    return ChosenBranch(document_, choice);
}

// ---- The base sheet ----

CGoToSheet::CGoToSheet(CG2DView& view, const QString& title, WinPoint* savedPos)
    : CPropertySheet2(title, savedPos, &view, nullptr), view_(view), savedPos_(savedPos)
{
    CG2DDoc& doc = view.Document();
    const int plot = view.CurrentPlot();
    const int branch = plot >= 0 ? (*doc.PlotArray())[static_cast<size_t>(plot)].cursors.branch[kLeftCursor] : 0;
    cases_ = new CCasesPage(doc, std::max(branch, 0));
    LayoutGoToButtons();
}

void CGoToSheet::LayoutGoToButtons()
{
    // Close in place of Cancel; the sheet confirms nothing, so OK and Apply go.
    QDialogButtonBox* box = ButtonBox();
    QPushButton* close = box->button(QDialogButtonBox::Cancel);
    close->setText("Close");
    close->setProperty("buttonId", kGoToCloseButton);
    left_ = box->addButton("Left", QDialogButtonBox::ActionRole);
    right_ = box->addButton("Right", QDialogButtonBox::ActionRole);
    left_->setProperty("buttonId", kGoToLeftButton);
    right_->setProperty("buttonId", kGoToRightButton);
    left_->setStatusTip("Moves the left cursor.");
    right_->setStatusTip("Moves the right cursor.");
    // Hidden after the box laid its buttons out anew for the added ones.
    box->button(QDialogButtonBox::Ok)->hide();
    ApplyButton()->hide();
    for (QPushButton* button : {left_, right_, close})
        button->setAutoDefault(false);
    connect(left_, &QPushButton::clicked, this, [this] { OnGoTo(kLeftCursor); });
    connect(right_, &QPushButton::clicked, this, [this] { OnGoTo(kRightCursor); });
}

QPushButton* CGoToSheet::Button(int id) const
{
    for (QPushButton* button : ButtonBox()->findChildren<QPushButton*>())
        if (button->property("buttonId").toInt() == id)
            return button;
    return nullptr;
}

void CGoToSheet::OnInitDialog()
{
    CPropertySheet2::OnInitDialog();
    PlaceWindow();
}

void CGoToSheet::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Delete) {
        QKeyEvent forwarded(event->type(), key, event->modifiers(), event->text());
        QCoreApplication::sendEvent(&view_, &forwarded);
        if (forwarded.isAccepted()) {
            event->accept();
            return;
        }
    }
    CPropertySheet2::keyPressEvent(event);
}

void CGoToSheet::PlaceWindow()
{
    if (savedPos_ && (savedPos_->x != -1 || savedPos_->y != -1))
        return;   // the dialog base put it where the user left it
    QWidget* main = view_.window();
    if (!main)
        return;
    int below = 0;
    if (auto* frame = qobject_cast<QMainWindow*>(main); frame && frame->menuBar())
        below = frame->menuBar()->height();
    const QRect client = main->geometry();
    move(client.right() + 1 - frameGeometry().width(), client.top() + below);
}

int CGoToSheet::CursorPlot(int cursor) const
{
    CG2DDoc& doc = view_.Document();
    const std::vector<CPlot>* plots = doc.PlotArray();
    const int plot = doc.cursorState.cursorPlot[cursor];
    if (plots && plot >= 0 && plot < static_cast<int>(plots->size()) && !(*plots)[static_cast<size_t>(plot)].hidden)
        return plot;
    return view_.CurrentPlot();
}

// ---- Go To X, Y and Branch ----

namespace goto_sheet {

QString TitleOf(int command)
{
    switch (command) {
    case kCmdGoToX: return "Go To X";
    case kCmdGoToY: return "Go To Y";
    default: return "Go To Branch";
    }
}

} // namespace goto_sheet

CGoToValueSheet::CGoToValueSheet(CG2DView& view, int command)
    : CGoToSheet(view, goto_sheet::TitleOf(command), DialogPositionPoint("GotoXY")), command_(command)
{
    if (command != kCmdGoToBranch) {
        auto* page = new CPropertyPage2(17184, "Value");
        auto* row = new QHBoxLayout(page);
        edit_ = new QLineEdit(page);
        edit_->setObjectName("value");
        edit_->setMaxLength(static_cast<int>(kGoToTextLength));
        edit_->setStatusTip(command == kCmdGoToX ? "The X value the cursor goes to." : "The Y value the cursor goes to.");
        const CG2DDoc& doc = view.Document();
        edit_->setText(QString::fromStdString(command == kCmdGoToX ? doc.goToX : doc.goToY));
        row->addWidget(new QLabel("Value", page));
        row->addWidget(edit_, 1);
        connect(edit_, &QLineEdit::returnPressed, this, [this] { OnOK(); });
        AddPage(page);
    }
    AddPage(cases_);
}

void CGoToValueSheet::SaveText()
{
    if (!edit_)
        return;
    CG2DDoc& doc = view_.Document();
    (command_ == kCmdGoToX ? doc.goToX : doc.goToY) = edit_->text().left(kGoToTextLength).toStdString();
}

void CGoToValueSheet::OnOK()
{
    OnCancel();
}

void CGoToValueSheet::OnCancel()
{
    SaveText();
    CPropertySheet2::OnCancel();
}

void CGoToValueSheet::OnGoTo(int cursor)
{
    CG2DDoc& doc = view_.Document();
    const int plot = CursorPlot(cursor);
    if (plot < 0) {
        Refuse();
        return;
    }
    const CPlot& p = (*doc.PlotArray())[static_cast<size_t>(plot)];
    const int branch = cases_ ? cases_->GetSelectedBranch() : p.cursors.branch[cursor];
    double value = 0.0;
    if (command_ != kCmdGoToBranch) {
        const std::string text = edit_->text().left(kGoToTextLength).trimmed().toStdString();
        if (text.empty())
            return;
        if (command_ == kCmdGoToY && p.digital) {
            const int level = GoToStateLevel(text);
            if (level < 0) {
                WaitDialog(nullptr, 0, "E", kMsgIllegalState);
                return;
            }
            value = level;
        } else {
            std::string error;
            value = CDialog2::GetDlgItemValue(edit_, &error);
            if (!error.empty()) {
                WaitDialog(nullptr, 0, "sF", 'E', "%s", error.c_str());
                return;
            }
        }
    }
    if (branch < 0) {
        Refuse();
        return;
    }
    // The view shows one page of plots at a time: the page of the plot.
    if (p.page != view_.Page()) {
        view_.SetPage(p.page);
        view_.RepaintNow();
    }
    const bool moved = command_ == kCmdGoToBranch
                           ? MoveCursorToBranch(doc, plot, cursor, branch)
                           : view_.MoveCursorToX(plot, value, cursor, GoToSearchMode(p, command_ == kCmdGoToY),
                                                 p.cursors.offset[cursor] + 1, branch);
    if (!moved)
        Refuse();
}

void RunGoToCommand(CG2DView& view, int command)
{
    if (command == kCmdGoToPerformance) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", "Go to Performance needs the performance function sheet, which this version does not have.");
        return;
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(view.parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    if (command != kCmdGoToBranch)
        view.SetMode(kAnalysisModeCursor);
    CGoToValueSheet sheet(view, command);
    sheet.DoModal();
}
