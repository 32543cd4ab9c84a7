// The bases of the program's property sheets and pages. A sheet is a dialog of tabbed pages with
// OK, Cancel and Apply; it keeps the dialog base's position memory, tracing and open-dialog list.
// The page protocol: OK and Apply reach every page that was ever shown, in page order; a page that
// refuses its values keeps the sheet open (SetVeto) and the later pages are not asked; Cancel
// reaches each shown page once, whether it comes from the button, Esc or the close box; the sheet
// writes its active page index into the caller's variable so that it opens there next time. The
// sheet's optional status bar (the dialog base's) shows the prompt (status tip) of the control under
// the mouse, on its pages and on its own buttons.
// CPageSheet holds that protocol; CPropertySheet2 shows its pages as tabs, CTreePropertySheet
// (gui/tree_sheet.h) chooses them from a tree of captions.
#pragma once
#include "gui/dialog_base.h"

#include <QDialogButtonBox>
#include <QString>
#include <QWidget>

class CDoc;
class CPageSheet;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class CPropertyPage2 : public QWidget {
    Q_OBJECT
public:
    // A page on template templateId (also its help context) with its tab caption.
    CPropertyPage2(int templateId, const QString& caption);

    int TemplateId() const { return templateId_; }
    const QString& Caption() const { return caption_; }
    // Set once the page was first shown (its controls filled); only such pages take part in OK,
    // Apply and Cancel.
    bool IsInitialized() const { return initialized_; }
    bool IsApplied() const { return applied_; }
    bool IsCancelled() const { return cancelled_; }

    // The page's confirmation (OK and Apply) and cancellation; a page that refuses its values
    // calls SetVeto on its sheet in OnOK.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    CPageSheet* GetParentSheet() const;
    // A change in one of the page's controls: the sheet's Apply button comes alive.
    void SetModified(bool modified);
    bool IsModified() const { return modified_; }
    void OnControlChanged() { SetModified(true); }
    // The status bar that shows this page's prompts: its sheet's, from the page's first showing
    // (null when the sheet has none).
    CStatusBar2* StatusBar() const { return m_pStatusBar; }

protected:
    // The prompts of the page's controls go to its status bar.
    bool event(QEvent* event) override;
    // Fills the controls; called the first time the page is shown.
    virtual void OnInitDialog() {}
    // Called each later time the page becomes active: the controls show the data again.
    virtual void OnSetActive() {}

private:
    friend class CPageSheet;
    void Activate();

    int templateId_ = 0;
    QString caption_;
    CStatusBar2* m_pStatusBar = nullptr;
    bool initialized_ = false;
    bool applied_ = false;
    bool cancelled_ = false;
    bool modified_ = false;
};

// The page protocol of a sheet, whatever shows its pages: OK, Apply and Cancel over the pages that
// were shown, the veto, the Apply button that follows the pages' modified state, the status bar.
class CPageSheet : public CDialog2 {
    Q_OBJECT
public:
    // The sheet's controls go above its row of buttons (OK, Cancel, Apply and the extra ones).
    CPageSheet(const QString& caption, WinPoint* savedPos, QWidget* parent, int* startPage,
               QDialogButtonBox::StandardButtons extraButtons = {});
    ~CPageSheet() override;

    // The pages in the order they were added.
    virtual int GetPageCount() const = 0;
    virtual CPropertyPage2* GetPage(int index) const = 0;
    // The page shown now (null before the first).
    virtual CPropertyPage2* GetActivePage() const = 0;

    // Apply: every shown page confirms (no veto consulted), is marked applied and unmodified.
    virtual void ApplyPages();
    // OK: every shown page confirms in order; a veto keeps the sheet open.
    void OnOK() override;
    // Cancel: every shown page not cancelled yet is cancelled, once.
    void OnCancel() override;
    // The active page's template id.
    int HelpContext() const override;

    // Called by a page's OnOK to keep the sheet open.
    void SetVeto() { veto_ = true; }
    // Set by every Apply; a derived sheet reads it after Cancel to undo what Apply changed.
    bool Applied() const { return applied_; }
    bool Cancelled() const { return cancelled_; }

    QPushButton* ApplyButton() const;
    // The sheet's row of buttons (OK, Cancel, Apply); derived sheets relabel them and add theirs.
    QDialogButtonBox* ButtonBox() const { return buttons_; }

protected:
    const char* TraceFormat(int which) const override;
    // The page's first showing fills it, a later one shows its data again.
    static void ActivatePage(CPropertyPage2* page) { page->Activate(); }
    QVBoxLayout* Layout() const { return layout_; }

    int* startPage_ = nullptr;

private:
    void UpdateApplyButton();

    QVBoxLayout* layout_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    bool applied_ = false;
    bool veto_ = false;
    bool cancelled_ = false;

    friend class CPropertyPage2;
};

class CPropertySheet2 : public CPageSheet {
    Q_OBJECT
public:
    // A sheet with its caption, saved point record (may be null), parent and the caller's index of
    // the page to show first (may be null; the sheet writes the active index back into it).
    CPropertySheet2(const QString& caption, WinPoint* savedPos, QWidget* parent, int* startPage);
    ~CPropertySheet2() override;

    // Adds a page in tab order; the sheet owns it from then on.
    void AddPage(CPropertyPage2* page);
    int GetPageCount() const override;
    CPropertyPage2* GetPage(int index) const override;
    CPropertyPage2* GetActivePage() const override;
    int GetActiveIndex() const;
    void SetActivePage(int index);

    // The caption "Properties for %s" with the document's file.
    void SetTitleFor(const CDoc& document);

protected:
    void OnInitDialog() override;

private:
    void OnTabChanged();

    QTabWidget* tabs_ = nullptr;
};
