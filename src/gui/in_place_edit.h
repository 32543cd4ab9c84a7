// The in-place text editor of a schematic page view: a text box that opens over a text of the page
// so that the user changes it where it stands: the value of an attribute of a component or graphic
// object (a double click on it), or a grid text. It grows with the text while the user types. Enter
// commits a single-line box (in a multi-line one it starts a new line), Esc drops the change, and a
// click elsewhere, a scroll, a zoom or anything that takes the focus away commits it. A commit that
// changed the text is one undo step, "Text change" (circuit/selection_edits.h); an unchanged or
// dropped edit saves none.
//
// One editor per view; it is hidden while no edit is under way.
#pragma once
#include "gui/edit_controls.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CCirRecord;
class CCirText;
class CCirView;
struct CCirAttrValue;
struct CDocRect;
struct CTextMeasure;

class CInPlaceTextEdit : public CRichEditCtrl2 {
    Q_OBJECT
public:
    explicit CInPlaceTextEdit(CCirView& view);

    // Starts editing the value of attribute index of the object. multiline: Enter adds a line.
    void BeginAttributeEdit(CCirRecord* owner, size_t attribute, bool multiline);
    // Starts editing a grid text, always multi-line.
    void BeginTextEdit(CCirText* gridText);
    // Ends the edit: stores the text when it changed and accept is set, then hides the box. Harmless
    // when no edit is under way.
    void Commit();
    bool Active() const { return active_; }
    bool Multiline() const { return multiline_; }
    // The edited grid text is rich text: the box shows its own fonts and colours, and a commit
    // stores its rich text with its plain text.
    bool RichMode() const { return richMode_; }
    // The colours the box took from the text: its text colour and its background.
    uint32_t TextColor() const { return textColor_; }
    uint32_t BackColor() const { return backColor_; }
    // The rectangle (view pixels) that the text needs where the edited item stands.
    QRect ComputeRect(const QString& text) const;
    // Makes the box as large as its text needs, and scrolls back to the first visible line.
    void GrowToFit(int firstVisibleLine);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Open(const QString& text, const std::string& rtf);
    int FirstVisibleLine() const;
    // Whether the edited item is still part of the view's circuit.
    bool ItemStillThere() const;

    CCirView& view_;
    CCirRecord* owner_ = nullptr;
    size_t attribute_ = 0;
    CCirText* gridText_ = nullptr;
    bool accept_ = true;
    bool active_ = false;
    bool multiline_ = false;
    bool richMode_ = false;
    uint32_t textColor_ = 0;
    uint32_t backColor_ = 0;
    // Set while a commit runs: hiding the box moves the focus, which would commit again.
    bool committing_ = false;
};

// Commits the editor's pending edit, if any (views call it before they scroll, zoom, take a click
// or start anything else).
void CommitTextEdit(CInPlaceTextEdit* editor);

// Where the attribute's text stands on the page (document units), as the page paints it; with
// valueOnly, the part after "NAME=" of an attribute that shows its name. Empty for a text not shown.
CDocRect AttributeTextRect(const CCirRecord& object, const CCirAttrValue& attr, const CTextMeasure& measure,
                           bool valueOnly);
