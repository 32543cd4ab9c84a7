/*
 * Runs one edit at a time in a box laid over the view's viewport. Each Begin method commits the
 * pending edit, records its target (an object with an attribute index, or a grid text, the other
 * pointer being null) and calls Open, which sets fonts, colours and geometry and takes the focus.
 * The key handlers then enlarge the box to what ComputeRect asks for. Enter, Esc, loss of focus
 * and the view's own calls end in Commit, which hides the box, checks that the target is still in
 * the circuit's lists and stores the text. The target pointers are borrowed, so that check must
 * come before they are used.
 */
#include "gui/in_place_edit.h"

#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "circuit/selection_edits.h"
#include "gui/page_geometry.h"
#include "gui/draw_context.h"
#include "gui/page_view.h"
#include "gui/schematic_paint.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace {

// Compares addresses along the page's text list and does not read through the pointer, so it can
// be asked about a text that was deleted during the edit. Without a document the answer is false.
bool IsPageText(const CCirView& view, const CCirText* text)
{
    if (!view.Document())
        return false;
    for (CLinkNode* node = view.Document()->circuit.gridTextList.head; node; node = node->next)
        if (GridTextOfNode(node) == text)
            return true;
    return false;
}

// The same address test over the circuit's object list; ItemStillThere relies on it before it
// looks at the object's attributes.
bool IsPageObject(const CCirView& view, const CCirRecord* object)
{
    if (!view.Document())
        return false;
    for (CLinkNode* node = view.Document()->circuit.objectList.head; node; node = node->next)
        if (ObjectOfNode(node) == object)
            return true;
    return false;
}

} // namespace

CDocRect AttributeTextRect(const CCirRecord& object, const CCirAttrValue& attr, const CTextMeasure& measure,
                           bool valueOnly)
{
    const std::string shown = attr.GetDisplayText();
    if (shown.empty())
        return {};
    const QPoint at = ObjectPosition(object);
    int x = at.x() + attr.Place().offsetX;
    const int y = at.y() + attr.Place().offsetY;
    QString text = QString::fromStdString(shown);
    QFont own;
    const bool ownFont = AttributeTextFont(attr, &own);
    // An attribute with a font of its own is measured in that font, others in the page's text
    // font, so the rectangle matches what is painted.
    const auto size_of = [&](const QString& part) {
        return ownFont ? CTextMeasure::MeasureIn(own, part) : measure.Measure(part);
    };
    // This needs the display text to end with the value. With "PART=R1" and the value "R1" the
    // prefix is 7 - 2 = 5 characters, "PART=", and its width moves x to where the value starts.
    if (valueOnly && (attr.flags & kAttrShowsName) && (attr.flags & kAttrShowsValue)) {
        // The name and "=" stand before the value.
        x += size_of(QString::fromStdString(shown.substr(0, shown.size() - attr.value.size()))).x();
        text = QString::fromStdString(attr.value);
    }
    // An empty value is measured as one blank, so the box of a value that was cleared still has a
    // width and a height.
    const QPoint size = size_of(text.isEmpty() ? QStringLiteral(" ") : text);
    return {x, y, x + size.x(), y + size.y()};
}

// The box is a child of the viewport, so its geometry is in viewport pixels and it is destroyed
// with the viewport.
CInPlaceTextEdit::CInPlaceTextEdit(CCirView& view) : CRichEditCtrl2(view.viewport()), view_(view)
{
    setObjectName("InPlaceTextEdit");
    setFrameShape(QFrame::Box);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    hide();
}

void CInPlaceTextEdit::BeginAttributeEdit(CCirRecord* owner, size_t attribute, bool multiline)
{
    // The commit comes before the target is checked and replaced: the earlier text must go to the
    // earlier target, and even a call with a bad target ends the pending edit.
    Commit();
    if (!owner || attribute >= owner->attributes.size())
        return;
    owner_ = owner;
    attribute_ = attribute;
    gridText_ = nullptr;
    multiline_ = multiline;
    Open(QString::fromStdString(owner->attributes[attribute].value), std::string());
}

void CInPlaceTextEdit::BeginTextEdit(CCirText* gridText)
{
    Commit();
    if (!gridText)
        return;
    // Clearing the other pointer matters, since the rest of the class tells the two kinds of edit
    // apart by whether gridText_ is null.
    owner_ = nullptr;
    gridText_ = gridText;
    multiline_ = true;
    CTextSettings look;
    LoadGridTextSettings(look, *gridText);
    Open(QString::fromStdString(gridText->text), look.rtfText);
}

void CInPlaceTextEdit::Open(const QString& text, const std::string& rtf)
{
    // An edit dropped with Esc left this false, so each new edit sets it again.
    accept_ = true;
    active_ = true;
    // The text in its own font and colours on its own background, as the page shows it: a grid
    // text's fill, or the page's background where it has none.
    CPageColors colors;
    if (const CCTDoc* doc = view_.Document())
        if (const CCirSection* section = doc->circuit.GetSection(view_.Section()))
            if (const CCirPage* page = section->Page(view_.PageIndex()))
                colors = PageColorsOf(*page);
    QFont font = SchematicTextFont();
    uint32_t textColor = colors.attributeText;
    uint32_t backColor = colors.background;
    if (gridText_) {
        GridTextFont(*gridText_, &font);
        const CGridTextLook look = GridTextLookOf(*gridText_);
        textColor = look.color == kColorDefault || look.color == kColorNone ? colors.gridText : look.color;
        if (look.fill != kColorNone && look.fill != kColorDefault)
            backColor = look.fill;
    } else {
        const CCirAttrValue& attr = owner_->attributes[attribute_];
        AttributeTextFont(attr, &font);
        textColor = AttributeTextColor(attr, colors.attributeText);
    }
    textColor_ = textColor;
    backColor_ = backColor;
    // The text at its size on the screen, the next whole size up.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::ceil(font.pixelSize() / view_.Zoom() - 0.01))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, std::ceil(font.pointSizeF() / view_.Zoom() - 0.01)));
    // Zoom is in document units per screen pixel, hence the division. A 12 pixel font at zoom 1.5
    // gives 12 / 1.5 - 0.01 = 7.99, rounded up to 8; without the 0.01 a quotient a hair over 8
    // would become 9.
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(1);
    QPalette shown = palette();
    shown.setColor(QPalette::Text, ToQColor(textColor));
    setPalette(shown);
    // A rich text keeps its own fonts and colours; a plain one takes the text's.
    richMode_ = !rtf.empty() && StreamInRTF(rtf);
    // In plain mode formatted text from the clipboard is pasted without its formatting.
    setAcceptRichText(richMode_);
    if (!richMode_) {
        setPlainText(text);
        SetAllTextColor(textColor);
    }
    SetBackColor(backColor);
    // The size comes from the box's own plain text, because loaded rich text need not equal the
    // plain text passed in.
    setGeometry(ComputeRect(toPlainText()));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // Putting the caret at the end may have scrolled a long text, so the top line is brought back
    // into view.
    verticalScrollBar()->setValue(0);
}

// Measures a copy of the item that carries the candidate text, so the document stays untouched
// while the user types.
QRect CInPlaceTextEdit::ComputeRect(const QString& text) const
{
    const CTextMeasure measure;
    CDocRect r;
    if (gridText_) {
        CCirText shown = *gridText_;
        shown.text = text.toStdString();
        r = GetTextBoundRect(shown, measure);
        // The margins are added in document units, before the zoom is applied; the wider right
        // side leaves room for the next characters.
        r = {r.left - 4, r.top - 4, r.right + 24, r.bottom + 7};
    } else if (owner_ && attribute_ < owner_->attributes.size()) {
        CCirAttrValue shown = owner_->attributes[attribute_];
        shown.value = text.toStdString();
        r = AttributeTextRect(*owner_, shown, measure, true);
        r = {r.left + 1, r.top - 4, r.right + 21, r.bottom + 7};
    }
    const double zoom = view_.Zoom();
    const QPoint origin = view_.Origin();
    // Page to pixels: with origin 100 and zoom 2, a left edge at 300 lands on (300 - 100) / 2 =
    // 100.
    QRect box(QPoint(static_cast<int>(std::lround((r.left - origin.x()) / zoom)),
                     static_cast<int>(std::lround((r.top - origin.y()) / zoom))),
              QPoint(static_cast<int>(std::lround((r.right - origin.x()) / zoom)),
                     static_cast<int>(std::lround((r.bottom - origin.y()) / zoom))));
    // Attribute boxes get extra room from the line height. At 16 pixels the left edge moves out by
    // 16 / 3 = 5 and the right edge by 16, a multi-line box is one line taller, and the right edge
    // stops inside the viewport.
    if (!gridText_ || !multiline_) {
        const int textHeight = static_cast<int>(std::lround(measure.LineHeight() / zoom));
        box.setLeft(box.left() - textHeight / 3);
        box.setRight(box.right() + textHeight);
        if (multiline_)
            box.setBottom(box.bottom() + textHeight);
        box.setRight(std::min(box.right(), view_.viewport()->width() - 1));
    }
    return box;
}

int CInPlaceTextEdit::FirstVisibleLine() const
{
    // Wrapping is off, so one text block is one visible line.
    return cursorForPosition(QPoint(0, 0)).block().blockNumber();
}

void CInPlaceTextEdit::GrowToFit(int firstVisibleLine)
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return;
    const QRect wanted = ComputeRect(text);
    if (width() >= wanted.width() && height() >= wanted.height())
        return;
    // Joined with the present geometry, the box grows but does not shrink during an edit, and the
    // viewport limits it.
    setGeometry(wanted.united(geometry()).intersected(QRect(QPoint(0, 0), view_.viewport()->size())));
    if (FirstVisibleLine() != firstVisibleLine) {
        QTextCursor line(document()->findBlockByNumber(firstVisibleLine));
        setTextCursor(line);
        ensureCursorVisible();
    }
}

void CInPlaceTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && !multiline_)) {
        accept_ = event->key() != Qt::Key_Escape;
        Commit();
        event->accept();
        return;
    }
    // Read before the base class handles the key, because a new line may scroll the text.
    const int first = FirstVisibleLine();
    CRichEditCtrl2::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: break;
    default: GrowToFit(first);
    }
}

void CInPlaceTextEdit::keyReleaseEvent(QKeyEvent* event)
{
    CRichEditCtrl2::keyReleaseEvent(event);
    // The release of the key that ended the edit can still arrive here, when there is no target
    // left to measure.
    if (active_)
        GrowToFit(FirstVisibleLine());
}

void CInPlaceTextEdit::focusOutEvent(QFocusEvent* event)
{
    CRichEditCtrl2::focusOutEvent(event);
    Commit();
}

bool CInPlaceTextEdit::ItemStillThere() const
{
    if (gridText_)
        return IsPageText(view_, gridText_);
    return owner_ && IsPageObject(view_, owner_) && attribute_ < owner_->attributes.size();
}

void CInPlaceTextEdit::Commit()
{
    if (committing_ || !active_)
        return;
    committing_ = true;
    // The texts are taken while the edit is still open, before hiding the box sets off focus
    // events.
    const std::string text = toPlainText().toStdString();
    std::string rtf;
    if (richMode_)
        StreamOutRTF(rtf);
    active_ = false;
    // Asked before hide(), which takes the focus away. The view gets the focus only if the box had
    // it, so a commit caused by a click in another widget does not pull it back.
    const bool focused = hasFocus();
    hide();
    if (focused)
        view_.setFocus(Qt::OtherFocusReason);
    CCTDoc* doc = view_.Document();
    // The item may have gone meanwhile (an undo from the menu): then there is nothing to change.
    if (accept_ && doc && ItemStillThere()) {
        bool changed = false;
        if (gridText_)
            ChangeGridText(*doc, *gridText_, text, &changed, richMode_ ? &rtf : nullptr);
        else
            ChangeAttributeText(*doc, *owner_, attribute_, text, &changed);
    }
    owner_ = nullptr;
    gridText_ = nullptr;
    richMode_ = false;
    view_.viewport()->update();
    committing_ = false;
}

void CommitTextEdit(CInPlaceTextEdit* editor)
{
    if (editor)
        editor->Commit();
}
