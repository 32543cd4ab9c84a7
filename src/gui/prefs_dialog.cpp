/*
 * Builds the preferences sheet and the option pages, whose controls are generated from the
 * option-item table. Each option page ties a table row to its control and to a copy of the value
 * found at construction. Data goes from the variables to the controls in UpdateControls, back
 * again in OnOK, and from the copies to the variables in OnCancel. The dialog adds the pages and
 * redraws the document windows after changes, and ShowPreferences runs it and then saves the
 * settings.
 */
#include "gui/prefs_dialog.h"
#include "gui/toolbar_pages.h"

#include "app/option_items.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "gui/main_frame_window.h"
#include "gui/prefs_more_pages.h"
#include "gui/prefs_pages.h"
#include "gui/shortcut_page.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace prefs_dialog {

// Check boxes side by side on a page.
int FlagColumns(int page)
{
    return page == kPrefWarningPage ? 3 : 2;
}

// The item's own format is applied to a double, and the result is cut to 63 characters.
QString RealText(const COptionItem& item, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, item.format, value);
    return QString::fromLatin1(text);
}

// An edit's number as the item reads it; false when the text is no number of its kind.
bool ReadInteger(const COptionItem& item, const QLineEdit& edit, int* value)
{
    bool ok = false;
    const QString text = edit.text().trimmed();
    // An unsigned item shares the int variable of the signed ones, so large numbers are kept by
    // their bits: 4294967295 is stored as -1, and UpdateControls casts it back for display. Typing
    // -1 into such an item is refused. On failure the target keeps its value, which OnOK relies
    // on.
    if (item.kind == kOptionUnsigned) {
        const uint read = text.toUInt(&ok);
        if (ok)
            *value = static_cast<int>(read);
    } else {
        const int read = text.toInt(&ok);
        if (ok)
            *value = read;
    }
    return ok;
}

// A real read through the value evaluator; false when it is no value or lies outside the limits.
bool ReadReal(const COptionItem& item, const QLineEdit& edit, double* value)
{
    std::string error;
    const double read = CDialog2::GetDlgItemValue(&edit, &error);
    // Both limits are allowed values. The target is written only after every test has passed, so a
    // refused entry leaves the variable as it was.
    if (!error.empty() || read < item.realMin || read > item.realMax)
        return false;
    *value = read;
    return true;
}

constexpr const char* kOptionsGroup = "Options";

} // namespace prefs_dialog

// ---- The option pages ----

CPrefOptionsPage::CPrefOptionsPage(int templateId, const QString& caption) : CPropertyPage2(templateId, caption)
{
    setObjectName(QString("prefPage%1").arg(templateId));
    auto* layout = new QVBoxLayout(this);
    auto* flags = new QGridLayout;
    auto* fields = new QGridLayout;
    layout->addLayout(flags);
    layout->addLayout(fields);
    const int columns = prefs_dialog::FlagColumns(templateId);
    int flagCount = 0;
    int fieldCount = 0;
    for (const COptionItem& item : BuildOptionItems()) {
        if (item.page != templateId)
            continue;
        Entry entry;
        // The entry keeps a pointer to its table row, so the rows must stay in place for as long
        // as the page lives.
        entry.item = &item;
        // The name follows the same rule as in Find: the key, or the label where there is no key.
        const QString name = QString::fromLatin1(item.key ? item.key : item.label);
        if (item.kind == kOptionFlag) {
            entry.check = new QCheckBox(QString::fromLatin1(item.label), this);
            entry.check->setObjectName(name);
            // Flags fill the grid row by row: with two columns, flags 0, 1 and 2 go to cells
            // (0,0), (0,1) and (1,0).
            flags->addWidget(entry.check, flagCount / columns, flagCount % columns);
            ++flagCount;
            // The clicked signal comes from the user and not from setChecked, so filling the
            // controls in UpdateControls does not mark the page modified.
            connect(entry.check, &QCheckBox::clicked, this, &CPropertyPage2::OnControlChanged);
        } else {
            auto* label = new QLabel(QString::fromLatin1(item.label), this);
            entry.edit = new QLineEdit(this);
            entry.edit->setObjectName(name);
            label->setBuddy(entry.edit);
            fields->addWidget(label, fieldCount, 0);
            fields->addWidget(entry.edit, fieldCount, 1);
            ++fieldCount;
        }
        // These copies are what OnCancel puts back and what OnEditLeft compares with, so they are
        // taken before anything on the page can change a variable. Flags and both integer kinds
        // share the default case.
        switch (item.kind) {
        case kOptionReal: entry.realCopy = *item.realVar; break;
        case kOptionText:
            entry.textCopy = OptionText(item);
            if (item.nameVar)
                entry.nameCopy = *item.nameVar;
            break;
        default: entry.intCopy = *item.intVar; break;
        }
        entries_.push_back(std::move(entry));
    }
    // The connections wait until the list is complete because each one holds a reference to an
    // entry. Another push_back could move the entries and leave the references dangling, so
    // nothing may be added to the list after this.
    for (const Entry& entry : entries_)
        if (entry.edit)
            connect(entry.edit, &QLineEdit::editingFinished, this, [this, &entry] { OnEditLeft(entry); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto addButton = [&](int id, const char* text, void (CPrefOptionsPage::*handler)()) {
        auto* button = new QPushButton(text, this);
        // Button finds the button again by this property.
        button->setProperty("controlId", id);
        buttons->addWidget(button);
        buttons_.push_back(button);
        connect(button, &QPushButton::clicked, this, handler);
    };
    // "All On" runs the same handler as "Default", so it sets the page's items to their table
    // defaults.
    if (templateId == kPrefWarningPage || templateId == kPrefTipsPage) {
        addButton(kPrefAllOnButton, "All On", &CPrefOptionsPage::SetDefaults);
        addButton(kPrefAllOffButton, "All Off", &CPrefOptionsPage::OnAllOff);
    } else {
        addButton(kPrefDefaultButton, "Default", &CPrefOptionsPage::SetDefaults);
    }
    layout->addStretch();
    layout->addLayout(buttons);
}

// The first match wins, and the name must not be null.
const CPrefOptionsPage::Entry* CPrefOptionsPage::Find(const char* name) const
{
    for (const Entry& entry : entries_) {
        const char* own = entry.item->key ? entry.item->key : entry.item->label;
        if (std::strcmp(own, name) == 0)
            return &entry;
    }
    return nullptr;
}

QCheckBox* CPrefOptionsPage::Check(const char* name) const
{
    // The result is also null when the item exists but is edited as a number or text; Edit returns
    // null for a flag in the same way.
    const Entry* entry = Find(name);
    return entry ? entry->check : nullptr;
}

QLineEdit* CPrefOptionsPage::Edit(const char* name) const
{
    const Entry* entry = Find(name);
    return entry ? entry->edit : nullptr;
}

QPushButton* CPrefOptionsPage::Button(int id) const
{
    for (QPushButton* button : buttons_)
        if (button->property("controlId").toInt() == id)
            return button;
    return nullptr;
}

void CPrefOptionsPage::OnInitDialog()
{
    UpdateControls();
}

// Every control is overwritten, so entries typed but not yet applied are lost. Setting a text from
// code does not emit editingFinished, so OnEditLeft is not run by it.
void CPrefOptionsPage::UpdateControls()
{
    for (const Entry& entry : entries_) {
        const COptionItem& item = *entry.item;
        switch (item.kind) {
        case kOptionFlag: entry.check->setChecked(*item.intVar != 0); break;
        case kOptionSigned: entry.edit->setText(QString::number(*item.intVar)); break;
        case kOptionUnsigned: entry.edit->setText(QString::number(static_cast<uint>(*item.intVar))); break;
        case kOptionReal: entry.edit->setText(prefs_dialog::RealText(item, *item.realVar)); break;
        case kOptionText:
            // The limit is set before the text so that it already holds for the text shown; zero
            // or less leaves the edit's own limit.
            if (item.maxLength > 0)
                entry.edit->setMaxLength(item.maxLength);
            entry.edit->setText(QString::fromStdString(OptionText(item)));
            break;
        }
    }
}

// Leaving an edit marks the page modified only when its value differs from the one of the page's
// creation.
void CPrefOptionsPage::OnEditLeft(const Entry& entry)
{
    const COptionItem& item = *entry.item;
    bool differs = false;
    if (item.kind == kOptionSigned || item.kind == kOptionUnsigned) {
        // Starting from the copy, an unreadable entry counts as no change: with 10 at creation,
        // typing 12 marks the page modified and typing abc does not.
        int value = entry.intCopy;
        differs = prefs_dialog::ReadInteger(item, *entry.edit, &value) && value != entry.intCopy;
    } else if (item.kind == kOptionReal) {
        double value = entry.realCopy;
        differs = prefs_dialog::ReadReal(item, *entry.edit, &value) && value != entry.realCopy;
    } else if (item.kind == kOptionText) {
        differs = entry.edit->text().left(100).toStdString() != entry.textCopy;
    }
    // The mark is only ever set here; typing the old value again does not take it back.
    if (differs)
        SetModified(true);
}

void CPrefOptionsPage::OnOK()
{
    for (const Entry& entry : entries_) {
        const COptionItem& item = *entry.item;
        switch (item.kind) {
        case kOptionFlag: *item.intVar = entry.check->isChecked() ? 1 : 0; break;
        case kOptionSigned:
        // The result is ignored on purpose of the rule above: text that cannot be read leaves the
        // variable alone, and the other items are still stored.
        case kOptionUnsigned: prefs_dialog::ReadInteger(item, *entry.edit, item.intVar); break;
        case kOptionReal: prefs_dialog::ReadReal(item, *entry.edit, item.realVar); break;
        case kOptionText: SetOptionText(item, entry.edit->text().toStdString()); break;
        }
    }
    std::string error;
    // This comes after the loop because it must see all the new values. An error text takes
    // precedence over a status number, and either is only reported: the variables stay as written.
    const int status = ApplySmoothingFraction(&error);
    if (!error.empty())
        WaitDialog(nullptr, 0, "%SZ", error.c_str());
    else if (status)
        WaitDialog(nullptr, 0, "E", status);
}

void CPrefOptionsPage::OnCancel()
{
    for (const Entry& entry : entries_) {
        const COptionItem& item = *entry.item;
        switch (item.kind) {
        case kOptionReal: *item.realVar = entry.realCopy; break;
        case kOptionText:
            // Copying the optional itself also restores the state of having no name set, which a
            // plain text could not express.
            if (item.nameVar)
                *item.nameVar = entry.nameCopy;
            else
                SetOptionText(item, entry.textCopy);
            break;
        default: *item.intVar = entry.intCopy; break;
        }
    }
}

void CPrefOptionsPage::SetDefaults()
{
    // The variables change at once, before any Apply, and OnCancel undoes that from the copies.
    // The controls are refreshed afterwards, or OnOK would write their old contents back over the
    // defaults.
    ResetOptionsToDefault(TemplateId());
    UpdateControls();
    SetModified(true);
}

void CPrefOptionsPage::OnAllOff()
{
    // As with the defaults, the variables are cleared first and the controls then follow them.
    SetPageChecks(TemplateId(), 0);
    UpdateControls();
    SetModified(true);
}

CPrefOptionsGeneralPage::CPrefOptionsGeneralPage() : CPrefOptionsPage(kPrefGeneralPage, "General") {}

void CPrefOptionsGeneralPage::OnOK()
{
    // The base class must store the items first, because the list sizes are taken from them.
    CPrefOptionsPage::OnOK();
    ApplyListSizes();
}

void CPrefOptionsGeneralPage::OnCancel()
{
    // The old values have to be back in the variables before the lists are sized again.
    CPrefOptionsPage::OnCancel();
    ApplyListSizes();
}

// ---- The dialog ----

CPreferenceDlg::CPreferenceDlg(CMainFrameWindow* frame)
    : CTreePropertySheet("Preferences", DialogPositionPoint("Preference"), frame, &PreferenceStartPage()), frame_(frame)
{
    setObjectName("preferencesDialog");
    AddPreferencePage(new CPrefOptionsGeneralPage, prefs_dialog::kOptionsGroup);
    AddPreferencePage(new CPrefOptionsPage(kPrefAnalysisPage, "Analysis"), prefs_dialog::kOptionsGroup);
    AddPreferencePage(new CPrefOptionsPage(kPrefCircuitPage, "Circuit"), prefs_dialog::kOptionsGroup);
    AddPreferencePage(new CPrefPalettesPage, nullptr);
    AddPreferencePage(new CPrefRainbowPage, nullptr);
    AddPreferencePage(new CPrefStatusBarPage(frame), nullptr);
    AddPreferencePage(new CPrefPanelPage(frame), nullptr);
    AddPreferencePage(new CPrefWindowTabPage(frame), nullptr);
    AddPreferencePage(new CPrefErrorWindowPage(frame), nullptr);
    AddPreferencePage(new CPaletteNamesPage(frame ? &frame->ToolBars() : nullptr), nullptr);
    AddPreferencePage(new CPrefSavePage(frame), nullptr);
    AddPreferencePage(new CPrefOptionsPage(kPrefWarningPage, "Warnings"), nullptr);
    AddPreferencePage(new CPrefOptionsPage(kPrefTipsPage, "Did you know?"), nullptr);
    AddPreferencePage(new CPrefStylePage, nullptr);
    AddPreferencePage(new CPrefCombinationsPage, nullptr);
    AddPreferencePage(new CPrefSliderPage(frame), nullptr);
    AddPreferencePage(new CPrefLanguagePage, nullptr);
    AddPreferencePage(new CPrefThreadPage, nullptr);
    // This page and the next dereference the frame, so a dialog built without one gets 18 pages
    // instead of 20. They come last, after the pages that are made in either case.
    if (frame)
        AddPreferencePage(new CMainToolBarPage(frame->ToolBars(),
                                               [frame](const std::string& path) { frame->ShowTextOutput(path); }),
                          nullptr);
    if (frame)
        AddPreferencePage(new CPrefShortcutPage(*frame), nullptr);
    // While the main window shows its status bar, the dialog has one of its own for the prompts
    // of the controls under the mouse.
    if (WindowSettings().statusBar)
        CreateStatusBar();
}

void CPreferenceDlg::AddPreferencePage(CPropertyPage2* page, const char* group)
{
    // Pages of one group share its item of the tree.
    AddPage(page, group);
}

// A page that was not added, such as the shortcut page of a dialog without a frame, gives null.
CPropertyPage2* CPreferenceDlg::Page(int templateId) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->TemplateId() == templateId)
            return GetPage(i);
    return nullptr;
}

void CPreferenceDlg::ApplyPages()
{
    // The pages store their values first, so the redraw already uses them.
    CTreePropertySheet::ApplyPages();
    RefreshWindows();
}

void CPreferenceDlg::OnOK()
{
    CTreePropertySheet::OnOK();
    // The windows are redrawn only when the base call has ended the dialog as accepted.
    if (result() == QDialog::Accepted)
        RefreshWindows();
}

void CPreferenceDlg::OnCancel()
{
    CTreePropertySheet::OnCancel();
    // What Apply changed is undone: the windows show the old preferences again.
    if (Applied())
        RefreshWindows();
}

// Every document window is drawn again with the preferences now in force.
void CPreferenceDlg::RefreshWindows()
{
    if (!frame_)
        return;
    // An update only schedules the repaint, so the windows are drawn once control returns to the
    // event loop.
    for (QMdiSubWindow* window : frame_->MdiArea().subWindowList())
        window->update();
}

// The reference leads into the window settings themselves, so a page number written through it is
// part of what those settings hold.
int& PreferenceStartPage()
{
    return WindowSettings().preferencesPage;
}

// The frame must not be null here, although the dialog's constructor accepts that.
void ShowPreferences(CMainFrameWindow* frame, bool combinations)
{
    CPreferenceDlg dialog(frame);
    // The start page is a position and not a template id, so it has to be looked up in the
    // finished dialog, and set before DoModal runs.
    if (combinations)
        for (int i = 0; i < dialog.GetPageCount(); ++i)
            if (dialog.GetPage(i)->TemplateId() == kPrefCombinationsPage)
                PreferenceStartPage() = i;
    frame->CloseLimits();
    dialog.DoModal();
    // These steps wait for DoModal to return, and the frame's settings are stored before the file
    // is written so that the file includes them.
    frame->StoreWindowSettings();
    SaveSettingsFile(frame->SettingsPath());
    frame->SetupStatusPanes();
}
