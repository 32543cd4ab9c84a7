/*
 * Activates a page when its tab is shown: the page fills its controls the first time and refreshes
 * them later. The buttons loop over the pages through the virtual GetPageCount and GetPage, so the
 * loops do not depend on the widget that shows the pages. In the other direction a page finds its
 * sheet by climbing its parents, to report changes for the Apply button and to fetch the status
 * bar.
 */
#include "gui/property_sheet.h"

#include "support/document.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The prompts of the sheet's own buttons.
constexpr const char* kPromptOk = "Closes this dialog box and saves any changes you have made.";
constexpr const char* kPromptCancel = "Closes this dialog box without saving any changes you have made.";
constexpr const char* kPromptHelp = "Invokes the help topic.";
constexpr const char* kPromptApply = "Saves all changes you have made without closing this Dialog box.";

} // namespace

// ---- Pages ----

CPropertyPage2::CPropertyPage2(int templateId, const QString& caption) : templateId_(templateId), caption_(caption)
{
}

// A tabbed page's direct parent is a widget inside the QTabWidget, not the sheet, so the whole
// parent chain is searched. A page not yet added to a sheet gets null.
CPageSheet* CPropertyPage2::GetParentSheet() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* sheet = qobject_cast<CPageSheet*>(up))
            return sheet;
    }
    return nullptr;
}

void CPropertyPage2::SetModified(bool modified)
{
    modified_ = modified;
    if (CPageSheet* sheet = GetParentSheet())
        sheet->UpdateApplyButton();
}

bool CPropertyPage2::event(QEvent* event)
{
    // A sheet may make its bar after its first page was shown.
    if (event->type() == QEvent::StatusTip && !m_pStatusBar && initialized_)
        if (CPageSheet* sheet = GetParentSheet())
            m_pStatusBar = sheet->StatusBar();
    if (event->type() == QEvent::StatusTip && m_pStatusBar) {
        m_pStatusBar->SetText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

// The bar is fetched before OnInitDialog so that StatusBar() already answers there. The first
// activation calls OnInitDialog alone; OnSetActive starts with the second.
void CPropertyPage2::Activate()
{
    if (!initialized_) {
        initialized_ = true;
        if (!m_pStatusBar)
            if (CPageSheet* sheet = GetParentSheet())
                m_pStatusBar = sheet->StatusBar();
        OnInitDialog();
        return;
    }
    OnSetActive();
}

// ---- The page protocol ----

CPageSheet::CPageSheet(const QString& caption, WinPoint* savedPos, QWidget* parent, int* startPage,
                       QDialogButtonBox::StandardButtons extraButtons)
    : CDialog2(0, savedPos, parent), startPage_(startPage)
{
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                        QDialogButtonBox::Help | extraButtons, this);
    buttons_->button(QDialogButtonBox::Ok)->setStatusTip(kPromptOk);
    buttons_->button(QDialogButtonBox::Cancel)->setStatusTip(kPromptCancel);
    buttons_->button(QDialogButtonBox::Apply)->setStatusTip(kPromptApply);
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
    buttons_->button(QDialogButtonBox::Help)->setStatusTip(kPromptHelp);
    layout_->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &CPageSheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &CPageSheet::reject);
    // Apply raises neither accepted nor rejected, so its click is connected by itself. The lambda
    // calls the virtual ApplyPages, so an override runs.
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { ApplyPages(); });
}

CPageSheet::~CPageSheet() = default;

QPushButton* CPageSheet::ApplyButton() const
{
    return buttons_->button(QDialogButtonBox::Apply);
}

const char* CPageSheet::TraceFormat(int which) const
{
    static const char* const kFormats[] = {"Enter Property %s\n", "Ok Sheet %s\n", "Cancel Sheet %s\n", "Sheet EndDialog %s\n"};
    return kFormats[which];
}

void CPageSheet::OnOK()
{
    // A field that has the focus commits its text when it loses it.
    buttons_->setFocus(Qt::OtherFocusReason);
    // ApplyPages can leave a veto behind, so a stale one is cleared before the pages are asked.
    veto_ = false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage2* page = GetPage(i);
        if (!page->IsInitialized())
            continue;
        page->OnOK();
        // With pages 0, 1 and 2 shown and a veto from 1, page 0 has already confirmed, 2 is not
        // asked and the base OnOK is not reached; the next OK starts again at page 0.
        if (veto_) {
            veto_ = false;
            return;
        }
    }
    CDialog2::OnOK();
}

void CPageSheet::ApplyPages()
{
    veto_ = false;
    // Moving the focus to the buttons makes the edited field commit; the old focus is kept so that
    // typing can go on there afterwards.
    QWidget* focus = focusWidget();
    buttons_->setFocus(Qt::OtherFocusReason);
    applied_ = true;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage2* page = GetPage(i);
        if (!page->IsInitialized())
            continue;
        page->OnOK();
        page->applied_ = true;
        // Cleared after OnOK, so a change flagged during the confirmation is dropped too. The call
        // also recomputes the Apply button.
        page->SetModified(false);
    }
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CPageSheet::OnCancel()
{
    if (cancelled_)
        return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage2* page = GetPage(i);
        if (page->IsInitialized() && !page->cancelled_) {
            page->OnCancel();
            page->cancelled_ = true;
        }
    }
    cancelled_ = true;
    CDialog2::OnCancel();
}

// Asks the pages together, not just the one that changed: with two modified, clearing one leaves
// the button enabled.
void CPageSheet::UpdateApplyButton()
{
    bool modified = false;
    for (int i = 0; i < GetPageCount(); ++i)
        modified = modified || GetPage(i)->IsModified();
    ApplyButton()->setEnabled(modified);
}

// ---- Tabbed sheets ----

CPropertySheet2::CPropertySheet2(const QString& caption, WinPoint* savedPos, QWidget* parent, int* startPage)
    : CPageSheet(caption, savedPos, parent, startPage)
{
    tabs_ = new QTabWidget(this);
    Layout()->insertWidget(0, tabs_);
}

CPropertySheet2::~CPropertySheet2() = default;

void CPropertySheet2::AddPage(CPropertyPage2* page)
{
    tabs_->addTab(page, page->Caption());
}

int CPropertySheet2::GetPageCount() const
{
    return tabs_->count();
}

CPropertyPage2* CPropertySheet2::GetPage(int index) const
{
    // The cast holds because AddPage, which takes only CPropertyPage2, is what fills the tabs. An
    // index out of range gives null.
    return static_cast<CPropertyPage2*>(tabs_->widget(index));
}

CPropertyPage2* CPropertySheet2::GetActivePage() const
{
    return static_cast<CPropertyPage2*>(tabs_->currentWidget());
}

int CPropertySheet2::GetActiveIndex() const
{
    return tabs_->currentIndex();
}

void CPropertySheet2::SetActivePage(int index)
{
    tabs_->setCurrentIndex(index);
}

void CPropertySheet2::OnInitDialog()
{
    // With 3 pages a stored index of 3 or -1 is ignored and the current tab stays.
    if (startPage_ && *startPage_ >= 0 && *startPage_ < GetPageCount())
        SetActivePage(*startPage_);
    if (CPropertyPage2* page = GetActivePage())
        ActivatePage(page);
    // Connected only after the first activation: earlier, SetActivePage could run OnTabChanged and
    // the page would be activated twice, OnInitDialog followed at once by OnSetActive.
    connect(tabs_, &QTabWidget::currentChanged, this, &CPropertySheet2::OnTabChanged);
    CDialog2::OnInitDialog();
}

void CPropertySheet2::OnTabChanged()
{
    // Written at each tab change, not on closing, so Cancel keeps it too; the caller's variable
    // must outlive the sheet.
    if (startPage_)
        *startPage_ = GetActiveIndex();
    if (CPropertyPage2* page = GetActivePage())
        ActivatePage(page);
}

void CPropertySheet2::SetTitleFor(const CDoc& document)
{
    setWindowTitle(QString::asprintf("Properties for %s", document.path.c_str()));
}

int CPageSheet::HelpContext() const
{
    const CPropertyPage2* page = GetActivePage();
    return page ? page->TemplateId() : TemplateId();
}
