/*
 * Runs one modal sheet in two modes over a working set of settings. When editing, the constructor
 * loads the settings from the text and keeps a copy of it; Apply and OK write the settings into
 * the text, and Cancel after an Apply writes the copy back. When adding, the sheet changes no
 * document by itself: OK only checks the instance counts, and the caller must then call AddTexts
 * to place the texts. The two view commands at the end drive these paths and commit any in-place
 * edit first.
 */
#include "gui/grid_text_sheet.h"

#include "circuit/circuit_doc.h"
#include "gui/page_view.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "gui/in_place_edit.h"
#include "support/wait_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

// ---- Stepping page ----

CStepPage::CStepPage() : CPropertyPage2(kStepPage, "Stepping")
{
    setObjectName("stepPage");
    auto* form = new QFormLayout(this);
    struct CStepBox {
        int id;
        const char* label;
        const char* tip;
    };
    static const CStepBox kBoxes[4] = {
        {kStepInstancesX, "Instances X", "The number of instances of the text in the horizontal direction"},
        {kStepPitchX, "Pitch X", "The distance between instances of the text in the horizontal direction"},
        {kStepInstancesY, "Instances Y", "The number of instances of the text in the vertical direction"},
        {kStepPitchY, "Pitch Y", "The distance between instances of the text in the vertical direction"},
    };
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString("c%1").arg(kBoxes[i].id));
        boxes_[i]->setStatusTip(kBoxes[i].tip);
        form->addRow(kBoxes[i].label, boxes_[i]);
        connect(boxes_[i], &QLineEdit::textEdited, this, [this] { OnControlChanged(); });
    }
}

void CStepPage::OnInitDialog()
{
    // The boxes are filled only here, from a default array, so until the page is initialized they
    // are empty while the array already holds its defaults.
    array = CTextArray{};
    const int values[4] = {array.countX, array.pitchX, array.countY, array.pitchY};
    for (int i = 0; i < 4; ++i)
        boxes_[i]->setText(QString::number(values[i]));
}

void CStepPage::OnOK()
{
    int* fields[4] = {&array.countX, &array.pitchX, &array.countY, &array.pitchY};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Blanks around the number are accepted, but a fraction, an empty box or a number too
        // large for int fails: " 3 " reads 3, "2.5" reads 0.
        const int value = boxes_[i]->text().trimmed().toInt(&ok);
        *fields[i] = ok ? value : 0;
    }
}

// ---- Grid text sheet ----

CGridTextSheet::CGridTextSheet(CCirView& view, CCirText* text, bool addMode, QPoint clicked, bool flagMode)
    : CTextSheet(flagMode ? "Flag" : "Grid Text", "GridText", &view), view_(view), text_(addMode ? nullptr : text),
      addMode_(addMode), clicked_(clicked)
{
    setObjectName("GridText");
    if (text_) {
        // The copy has to be taken before the first apply, because OnCancel restores the text from
        // it.
        saved_.CopyFrom(*text_);
        LoadFromText(*text_);
    } else {
        settings = flagMode ? NewGridTextSettings(true)
                            : NewPageGridTextSettings(*view.Document(), view.Section(), view.PageIndex());
    }
    // Set after either branch, so the constructor's argument decides the mode whatever the loaded
    // settings held.
    settings.flagMode = flagMode;
    AddPages(new CTextPage(*this, kTextPageSchematic));
    if (addMode_ && !flagMode) {
        stepPage_ = new CStepPage;
        AddPage(stepPage_);
    }
    // While adding there is no text yet that an Apply could write to.
    ApplyButton()->setVisible(!addMode_);
}

int CGridTextSheet::Run()
{
    return DoModal() == QDialog::Accepted ? kSheetOk : kSheetCancel;
}

void CGridTextSheet::LoadFromText(const CCirText& text)
{
    LoadGridTextSettings(settings, text);
}

void CGridTextSheet::StoreToText(CCirText& text) const
{
    StoreGridTextSettings(settings, text);
}

void CGridTextSheet::ApplyToText()
{
    CCTDoc* doc = view_.Document();
    if (!text_ || !doc)
        return;
    // The flag goes down before the edit, so only one apply per sheet is passed as the first.
    // OnCancel reads the same flag to learn whether anything was applied.
    const bool first = firstApply_;
    firstApply_ = false;
    ApplyGridTextSettings(*doc, *text_, settings, first);
}

void CGridTextSheet::ApplyPages()
{
    CTextSheet::ApplyPages();
    if (!addMode_)
        ApplyToText();
}

void CGridTextSheet::OnOK()
{
    // A Stepping page that was never initialized is left unread: its empty boxes would turn all
    // four defaults into 0.
    if (addMode_ && stepPage_ && stepPage_->IsInitialized()) {
        stepPage_->OnOK();
        const CTextArray& array = stepPage_->array;
        if (!InstanceCountsAllowed(array.countX, array.countY)) {
            CCTDoc* doc = view_.Document();
            WaitDialog(doc ? doc->GetThread() : nullptr, 0, "E", kMsgInstanceCounts);
            // Pages count from 0: text, Border, then Stepping as 2. Returning before the base
            // class's OnOK keeps the sheet open for a correction.
            SetActivePage(2);
            return;
        }
    }
    CTextSheet::OnOK();
    // The base class may leave the sheet open, so the text is written only once the result is
    // Accepted.
    if (!addMode_ && result() == QDialog::Accepted)
        ApplyToText();
}

void CGridTextSheet::OnCancel()
{
    // Without an earlier apply the text was never touched and there is nothing to restore. With
    // one, the restoring apply below is no longer the first.
    const bool wasApplied = !firstApply_;
    CTextSheet::OnCancel();
    if (!wasApplied || !text_)
        return;
    // What was applied goes back: the text as it was when the sheet opened, applied once more.
    LoadFromText(saved_);
    ApplyToText();
}

CAddTextsResult CGridTextSheet::AddTexts()
{
    CAddTextsResult result;
    CCTDoc* doc = view_.Document();
    if (!addMode_ || !doc)
        return result;
    // The sheet has closed by now but still exists, so its page can be read. If the page was never
    // opened, the default array is used.
    const CTextArray array = stepPage_ && stepPage_->IsInitialized() ? stepPage_->array : CTextArray{};
    result = AddGridTexts(*doc, view_.Section(), view_.PageIndex(), clicked_.x(), clicked_.y(), settings, array,
                          settings.flagMode, OptionFlagOn("CIR Node Snap"));
    return result;
}

// ---- the schematic view's commands ----

int CCirView::EditGridText(CCirText& text)
{
    if (!Document())
        return kSheetCancel;
    // Committed before the sheet is built, since its constructor copies the text and loads the
    // settings from it.
    CommitTextEdit(textEdit_);
    CGridTextSheet sheet(*this, &text, false, QPoint(), (text.flags & kGridTextFlag) != 0);
    const int result = sheet.Run();
    PruneSelection();
    viewport()->update();
    return result;
}

int CCirView::AddGridText(QPoint gridPoint, bool flagMode)
{
    if (!Document())
        return kSheetCancel;
    CommitTextEdit(textEdit_);
    // The point arrives in grid units and the sheet takes document units, hence the
    // multiplication.
    const QPoint clicked(gridPoint.x() * kDocGridUnit, gridPoint.y() * kDocGridUnit);
    CGridTextSheet sheet(*this, nullptr, true, clicked, flagMode);
    if (sheet.Run() != kSheetOk)
        return kSheetCancel;
    const CAddTextsResult added = sheet.AddTexts();
    // The new texts replace the selection; if none were added, the old selection stays.
    if (!added.added.empty()) {
        selection_.clear();
        selection_.insert(added.added.begin(), added.added.end());
    }
    // Back to Select after placing, when the preference says so.
    if (CCTDoc* doc = Document(); doc && OptionFlagOn("CIR Select Mode"))
        SetDocMode(*doc, kModeSelect, CModeContext{true, false, false});
    viewport()->update();
    return kSheetOk;
}
