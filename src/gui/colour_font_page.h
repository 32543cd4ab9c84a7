// The colour-and-font page: a list of named entries (20201), each bound to a target font
// description whose colour, and for a text entry also whose font, the page edits on a working copy;
// the colour grid (cells from 19800) and the font controls of the font page show the selected
// entry. Nothing reaches a target before OK (or the page's "Set Default"). "Default" (1348) and
// "Set Default" (1349) are the derived pages' own actions; a derived page may draw a sample of its
// own in place of the font sample.
#pragma once
#include "gui/colour_list.h"
#include "gui/font_page.h"

#include <string>
#include <vector>

class CColorGrid;
class QComboBox;
class QListWidget;
class QPushButton;

constexpr int kColorFontList = 20201;
constexpr int kColorFontDefault = 1348;
constexpr int kColorFontSetDefault = 1349;
constexpr int kColorFontOwnSample = 20202;

// The kinds of entries: a colour, or a text's colour with its font.
constexpr int kColorEntryColor = 1;
constexpr int kColorEntryFont = 2;
constexpr int kColorEntryText = kColorEntryColor | kColorEntryFont;
// Further bits of an entry's kind: a fixed-pitch font without named styles; the fill-effects cell
// ("Effects...") of the colour grid is offered.
constexpr int kColorEntryFixedPitch = 0x40;
constexpr int kColorEntryFillEffects = 0x80;
// The named text style box (app/text_styles.h): "<Select Style>" and the styles.
constexpr int kColorFontNamedStyle = 10203;

struct CColorFontEntry {
    std::string name;
    int helpId = 0;
    int kind = kColorEntryColor;
    FontSpec* target = nullptr;
    FontSpec edited{};
    FontSpec opened{};   // the target when the page was first shown
    uint32_t pageKey = 0;   // the circuit page the entry belongs to (page << 16 | section)
};

class CColorFontPage : public CFontPage {
    Q_OBJECT
public:
    CColorFontPage(int templateId, const QString& caption);

    // Appends an entry bound to its target (its working copy takes the target's colour and font);
    // the count of entries before it.
    int AddEntry(const char* name, int helpId, int kind, FontSpec* target, uint32_t pageKey = 0);
    const std::vector<CColorFontEntry>& Entries() const { return entries_; }
    // The selected entry's index (-1 none) and its selection (the controls follow it).
    int CurrentEntry() const { return current_; }
    void SelectEntry(int index);
    // The list shows the entries of one page key (all keys 0 on a page of one set).
    uint32_t CurrentKey() const { return currentKey_; }
    // Shows the entries of the key; the row of the entry with the help id of the one shown before is
    // selected, else the first row.
    void SetCurrentKey(uint32_t key);
    // The entry of the element (help id) on the current key; null when none.
    const CColorFontEntry* FindEntry(int helpId) const;
    // The edited font of the entry shown with its colour, as the controls show it now.
    FontSpec ShownFont() const;

    // Every entry's edited colour, and font for a text entry, into its target.
    void OnOK() override;
    // The targets are untouched until OK; after a "Default" that reset them they get back what
    // they held when the page was first shown.
    void OnCancel() override;
    // The working copies taken from the targets again, the list and the controls refreshed.
    void ReloadEntries();
    // Writes the working copies into the targets (OK and "Set Default").
    void StoreEntries();
    // Repaints the sample (the font controls' own, or the page's).
    void UpdateSample();

    CListBoxColorPage* List() const { return list_; }
    CColorGrid* Grid() const { return grid_; }
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* SetDefaultButton() const { return setDefault_; }
    QWidget* OwnSample() const { return ownSample_; }
    QComboBox* NamedStyleCombo() const { return namedStyle_; }
    // The named style whose font and colour the shown entry has is selected, else "<Select Style>".
    void SyncStyleCombo();
    // The named style (its index) becomes the shown entry's font and colour.
    void OnNamedStyle(int style);

    // The buttons' actions.
    virtual void OnDefault() {}
    virtual void OnSetDefault() {}
    // A sample of the page's own in the rectangle (shown in place of the font sample when
    // HasOwnSample says so).
    virtual bool HasOwnSample() const { return false; }
    virtual void DrawSample(class QPainter& painter, const QRect& area) const;

protected:
    void OnInitDialog() override;
    void OnFontChanged() override;
    // A derived page's "Default" changed the targets themselves: Cancel puts them back.
    void NoteTargetsReset() { targetsReset_ = true; }
    // The index the list selects when the page is first shown.
    int startEntry_ = 0;

private:
    void FillList();
    // The font controls' edits kept in the working copy of the entry shown.
    void KeepShownFont();
    void ShowEntry(int index);

    std::vector<CColorFontEntry> entries_;
    int current_ = -1;
    uint32_t currentKey_ = 0;
    FontSpec shownFont_{};
    FontSpec scratch_{};
    bool targetsReset_ = false;
    CListBoxColorPage* list_ = nullptr;
    CColorGrid* grid_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* setDefault_ = nullptr;
    QWidget* ownSample_ = nullptr;
    QComboBox* namedStyle_ = nullptr;
    // Whether the grid has the "Effects..." button (an entry offers fill effects).
    bool effects_ = false;
    uint32_t unbound_ = 0;   // the grid's colour until an entry is shown
};

// The defaults of new schematic (kind 1) or text circuit (kind 2) windows: the named colours and
// fonts of the "Preferences" section, edited in place; "Default" puts the built-in ones back.
class CDefaultCircuitColorPage : public CColorFontPage {
    Q_OBJECT
public:
    explicit CDefaultCircuitColorPage(int windowKind);
    void OnDefault() override;

private:
    int windowKind_;
};
