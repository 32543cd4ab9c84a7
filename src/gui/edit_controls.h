// The program's rich-edit control: a text box of formatted runs that reads and writes its contents
// as RTF through the program's own RTF layer (support/rtf_text.h), with the operations the text
// pages use on its whole text and on its selection.
//
//   CRichEditCtrl2 box(parent);
//   if (!box.StreamInRTF(rtf)) box.SetTextQuiet(plain, false);   // malformed RTF: the plain text
//   std::string out;
//   box.StreamOutRTF(out);
#pragma once
#include "platform/draw_styles.h"
#include "support/rtf_text.h"

#include <QSyntaxHighlighter>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <set>
#include <string>

class CRichEditCtrl2 : public QTextEdit {
    Q_OBJECT
public:
    explicit CRichEditCtrl2(QWidget* parent = nullptr);

    // Replaces the whole contents with the RTF text; false, with the contents left as they were,
    // when the text is not readable RTF.
    bool StreamInRTF(const std::string& rtf);
    // The whole contents as RTF (out is emptied first).
    void StreamOutRTF(std::string& out) const;
    // The contents as runs, and replacing them with runs.
    CRichText RichText() const;
    void SetRichText(const CRichText& rich);
    // The runs in place of the selection, the caret after them.
    void ReplaceSelectionRich(const CRichText& rich);
    // The selection alone as RTF (empty when nothing is selected).
    std::string SelectionRTF() const;
    // Sets the text; with notify false no change is signalled.
    void SetTextQuiet(const std::string& text, bool notify);
    void SelectAll();
    // The box's own background (kColorNone: the palette's base colour).
    void SetBackColor(uint32_t color);
    // The colour of the whole text (kColorNone: the automatic colour).
    void SetAllTextColor(uint32_t color);
    // The whole text in the font: size, face, bold, italic, underline and strike-out.
    void ApplyFontSpec(const FontSpec& font);
    // The font, text colour and character background (kColorNone: automatic) for the selection, or
    // the whole text with selectAll; then the box's background.
    void ApplyTextStyle(const FontSpec& font, uint32_t textColor, uint32_t charBackColor, uint32_t backColor,
                        bool selectAll);

    // The format at the caret, or of the selection's first character.
    CRichFormat SelectionFormat() const;
    // A style bit toggled over the selection (set when the first character lacks it, else cleared).
    void ToggleSelectionStyle(uint8_t bit);
    // Superscript or subscript set over the selection, or cleared when the selection has it.
    void ToggleSelectionScript(int8_t script);
    void SetSelectionColor(uint32_t color);
    void SetSelectionHighlight(uint32_t color);
    void SetSelectionFace(const std::string& face);
    void SetSelectionSize(int halfPoints);
    // The font (size, face and styles) and its colour for the selection.
    void ApplyStyleToSelection(const FontSpec& font);

private:
    void ApplyFontSpecToSelection(const FontSpec& font);
    // Merges the format into the selection and the caret's format.
    void MergeFormat(const QTextCharFormat& format);
    // Changes the format of every piece of the selection, and the caret's format.
    void ChangeSelection(const std::function<void(QTextCharFormat&)>& change);
};

class CExpressionMenu;
class CG2DDoc;
struct CLimitFunctionChoices;
class QAction;
class QMenu;

// The variables menu's "Buffers..." in an expression box: the waveforms of the waveform buffer.
constexpr int kCmdVariablesBuffers = 14302;

// A rich-edit control with a context menu of its own: Undo and Redo, Cut, Copy, Copy to Clipboard
// List, Paste, Paste From Clipboard List (a submenu of the list's Text and RTF entries, or with more
// than 22 of them the command that opens the list), Clear and Select All under the main menu's
// texts; Ctrl+L and Ctrl+U change the case of the selection. Offered the variables of an analysis,
// the menu begins with its variables and functions menu, whose choice goes into the box. The menu
// is built at the first right click and kept; later clicks only refresh which items are enabled.
// Opened from the keyboard it opens at the caret.
class CRichEditMenuCtrl : public CRichEditCtrl2 {
    Q_OBJECT
public:
    explicit CRichEditMenuCtrl(QWidget* parent = nullptr);
    ~CRichEditMenuCtrl() override;
    // The variables and functions menu of the document's analysis kind at the head of the context
    // menu (before its first right click), "Buffers..." after it; the device-variable picker
    // remembers its choices in choices. A name or operator goes in at the selection, a function
    // wraps the whole text. The waveform buffer is not kept by this program: "Buffers..." says so
    // and leaves the text alone.
    void OfferVariables(CG2DDoc& doc, CLimitFunctionChoices& choices);
    // The menu once it was opened (null before); its actions carry their command ids as data.
    QMenu* ContextMenu() const { return menu_; }
    // Builds the menu when there is none, refreshes it and shows it at the screen point; from the
    // keyboard (fromKeyboard) at the caret.
    void OpenContextMenu(const QPoint& screenPoint, bool fromKeyboard);
    // The selection with its formats as an RTF entry (nothing without a selection).
    void CopyToClipboardList();
    // The entry chosen in the Clipboard List dialog, or the n-th Text or RTF entry of the list, in
    // place of the selection: a rich text with its formats, a text as it is. Nothing when none was
    // chosen, the entry no longer exists or the box is read-only.
    void PasteFromClipboardList();
    void PasteClipboardListEntry(size_t n);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+L and Ctrl+U: the selection in lower or upper case, each character keeping its format,
    // wherever the box stands.
    bool event(QEvent* event) override;

private:
    void BuildMenu();
    void UpdateMenu();
    void InsertClipText(const std::string& text, bool rich);
    void ChooseVariable(QAction* chosen);
    QMenu* menu_ = nullptr;
    CG2DDoc* variablesDoc_ = nullptr;
    CLimitFunctionChoices* variablesChoices_ = nullptr;
    std::unique_ptr<CExpressionMenu> variables_;
    std::set<const QAction*> variableActions_;   // the variables menu's items, submenus' included
    QAction* pasteFromList_ = nullptr;   // the submenu's action or the command
    size_t pasteEntries_ = 0;            // the Text and RTF entries when the menu was built
};

// An expression box: a rich-edit control with the context menu that colours its brackets by depth
// and, with comments on, a comment from a ';' to the end of the text (CExprHighlighter). Its
// contents are plain text: pasting takes a clipboard's plain text.
class CExprEdit : public CRichEditMenuCtrl {
    Q_OBJECT
public:
    explicit CExprEdit(QWidget* parent = nullptr, bool comments = false);
};

// The colouring of an expression box: each pair of brackets bold in the palette colour of its
// depth, and with comments on, the comment from a ';' to the end of the text not bold in the
// comment colour. It colours the box's document whenever it changes; the colours are the box's
// display only (the text and its undo steps stay as they are).
class CExprHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The comment colour: red, the colour of comments where the circuit's text page gives none.
    CExprHighlighter(QTextDocument* document, bool comments, uint32_t commentColor = 0x0000FF);

protected:
    void highlightBlock(const QString& text) override;

private:
    bool comments_;
    uint32_t commentColor_;
};
