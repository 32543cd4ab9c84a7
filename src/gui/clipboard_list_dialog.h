// The windows of the clipboard list (app/clipboard_list.h): the "Clipboard Name" prompt that names
// a new entry, the "Clipboard List" dialog that lists the entries of some kinds with a preview and
// lets the user delete, rename and choose one, and what text boxes do with them: Copy To Clipboard
// List adds the box's selection as an entry, Paste from Clipboard List puts a chosen entry in place
// of the selection.
//
//   std::string text;
//   bool rich = false;
//   if (PasteTextFromClipboardList(this, true, &text, &rich)) box->insertPlainText(...);
#pragma once
#include "app/clipboard_list.h"
#include "app/clipboard_limits.h"
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CRichEditCtrl2;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

constexpr int kClipboardNameTemplate = 20751;
constexpr int kClipboardNameEdit = 117;
constexpr int kClipboardListTemplate = 20760;
constexpr int kClipboardListView = 20761;
constexpr int kClipboardDelete = 20762;
constexpr int kClipboardTextPreview = 20763;
constexpr int kClipboardRichPreview = 20764;
constexpr int kClipboardPicturePreview = 20765;
constexpr int kClipboardRename = 20766;

// "Clipboard Name": one line, the entry's name.
class CClipboardNameDlg : public CDialog2 {
    Q_OBJECT
public:
    CClipboardNameDlg(QWidget* parent, const std::string& name);
    QLineEdit* NameEdit() const { return edit_; }
    std::string name;
    void OnOK() override;

private:
    QLineEdit* edit_ = nullptr;
};

// The prompt with the name proposed: the edited name on OK, "" on Cancel.
std::string PromptClipboardName(QWidget* parent, const std::string& name);

// "Clipboard List": the entries whose kind is in the mask, as rows of their type and name; the
// focused row's entry is previewed (a text in the plain box, a rich text in the rich box, the run
// options a Limits entry sets as lines of text, a Circuit entry's items drawn to fit the picture
// area, an Image entry's image at its top-left corner, scaled down to fit), and "Delete" and "Rename" act on it. On the whole
// list (kClipAllKinds) a Text entry's text is edited in its box. OK chooses the focused row's entry;
// Cancel gives the list back as it was when the dialog opened.
class CClipboardDlg : public CDialog2 {
    Q_OBJECT
public:
    CClipboardDlg(QWidget* parent, uint32_t mask);
    // The entry's index in the list, -1 for none (after OK).
    int ChosenEntry() const { return chosen_; }
    QTreeWidget* List() const { return list_; }
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    void FillList();
    // The list index of the focused row's entry, -1 for none.
    int FocusedEntry() const;
    void SelectRow(int row);
    void OnItemChanged();
    // The fragment's items drawn to fit the picture area (inset by 2 pixels), or why they cannot be.
    void ShowCircuitPreview(const CClipItem& item);
    // The image at the area's top-left corner (inset by 2 pixels) on white: at its size when it fits,
    // else scaled down by the smaller of the two ratios.
    void ShowImagePreview(const CClipItem& item);
    void HidePreviews();
    void OnDelete();
    void OnRename();
    // The plain box edited: the focused Text entry takes its text.
    void OnTextChange();
    void UpdateButtons();
    bool Editing() const { return mask_ == 0xFFFFFFFFu; }
    uint32_t mask_;
    int chosen_ = -1;
    std::vector<CClipItem> saved_;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* textPreview_ = nullptr;
    CRichEditCtrl2* richPreview_ = nullptr;
    QLabel* picturePreview_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* rename_ = nullptr;
};

// A plain text (lines ended by LF) as a new Text entry, named in the prompt (its first three words
// proposed); an empty text, an empty name or a list that cannot be read adds nothing. Whether the
// entry was added and saved (a failed save is reported, the entry kept for the run).
bool AddTextToClipboardList(QWidget* parent, const std::string& text);
// The same for a rich text, its plain text giving the proposed name.
bool AddRtfToClipboardList(QWidget* parent, const std::string& rtf);
// The dialog on the Text and RTF entries; on OK with an entry chosen the list is saved and the
// entry's text returned: a Text entry's text, an RTF entry's plain text for a plain target (rich
// false), else its RTF (rich true). Line ends are LF. False when nothing was chosen.
bool PasteTextFromClipboardList(QWidget* parent, bool plainTarget, std::string* text, bool* rich);

// The kinds a schematic page pastes (Text, Circuit, RTF, Image), and every kind (Edit Clipboard
// List..., where the dialog lists the whole list).
constexpr uint32_t kClipSchematicKinds = kClipText | kClipCircuit | kClipRtf | kClipImage;
constexpr uint32_t kClipAllKinds = 0xFFFFFFFFu;
// A schematic fragment's sections as a new Circuit entry, named in the prompt with the name
// proposed; nothing for no sections, an empty name or a list that cannot be read. Whether it was
// added and saved.
bool AddCircuitToClipboardList(QWidget* parent, const std::string& proposed, const std::vector<std::string>& sections);
// The kinds an analysis window pastes (Text, RTF, Image).
constexpr uint32_t kClipPlotKinds = kClipText | kClipRtf | kClipImage;
// The dialog on the kinds a schematic, or an analysis window, pastes: the chosen entry's index
// after OK (the list saved), else -1.
int ChooseClipItemForSchematic(QWidget* parent);
int ChooseClipItemForPlot(QWidget* parent);
// Edit > Edit Clipboard List...: the dialog on every entry; OK saves the list, Cancel gives it back.
void OnEditClipboardList(QWidget* parent);
// The image on the system clipboard as a new Image entry: its bytes as a BMP file named
// "Clipboard.bmp", or the name of the first file the clipboard also holds; that name is proposed in
// the prompt. Nothing without an image, for an empty name or a list that cannot be read. Whether it
// was added and saved.
bool AddImageToClipboardList(QWidget* parent);
// The limits of an analysis window as a new Limits entry of its kind, named in the prompt ("Limit"
// proposed); nothing for an empty name or a list that cannot be read. Whether it was added and saved.
bool AddLimitsToClipboardList(QWidget* parent, const CClipLimits& limits);
// The dialog on the Limits entries of the analysis kind: on OK with one chosen the list is saved and
// its record returned in limits; false when nothing was chosen.
bool ChooseClipLimits(QWidget* parent, int analysisKind, CClipLimits* limits);
// A Text entry's text, an RTF entry's plain text; line ends LF.
std::string ClipItemPlainText(const CClipItem& item);
