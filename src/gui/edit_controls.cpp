/*
 * Text boxes with formatted runs, built on QTextEdit, plus the highlighter that colours
 * expressions. Contents go in and out as CRichText runs, with RTF as their outer form, and
 * FormatOf and CharFormatOf translate each run's format to and from Qt's. Style changes act on the
 * selection through MergeFormat or ChangeSelection, so the calls that style the whole box select
 * everything first. The context menu is built at its first opening and brought up to date at each
 * one, and its clipboard list commands reuse the same RTF paths. The highlighter passes its state
 * from line to line through Qt's integer block state.
 */
#include "gui/edit_controls.h"

#include "app/shortcut_table.h"

#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/dialog_base.h"
#include "gui/draw_context.h"
#include "gui/expression_menus.h"
#include "gui/standard_objects.h"
#include "platform/font_spec.h"
#include "support/expr_coloring.h"
#include "support/wait_dialog.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

#include <algorithm>

namespace edit_controls {

// Half points of a font description's height at the screen's resolution (0 gives the default
// height).
int HalfPointsOf(const FontSpec& font)
{
    // A half point is 10 twips, and adding 5 before the division rounds to the nearest: 240 twips
    // give 24 half points (12 pt), and 165 twips give 17 (8.5 pt).
    const int16_t height = font.height != 0 ? font.height : static_cast<int16_t>(DefaultFontHeight());
    return (FontHeightToTwips(height) + 5) / 10;
}

// Only properties that the Qt format really carries are copied; the others stay at the defaults of
// CRichFormat, so a run without a size, face or colour of its own is not pinned to one.
CRichFormat FormatOf(const QTextCharFormat& format)
{
    CRichFormat rich;
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold)
        rich.style |= kFontBold;
    if (format.fontItalic())
        rich.style |= kFontItalic;
    if (format.fontUnderline())
        rich.style |= kFontUnderline;
    if (format.fontStrikeOut())
        rich.style |= kFontStrikeOut;
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        rich.script = kScriptSuper;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        rich.script = kScriptSub;
    // The 0.5 rounds to the nearest half point when the cast cuts the fraction: 8.25 pt becomes
    // 17.0 and is stored as 17.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        rich.halfPoints = static_cast<int16_t>(format.fontPointSize() * 2 + 0.5);
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        // Qt may hold a list of fallback families; a run has room for one face, so the first is
        // taken.
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            rich.face = families.front().toStdString();
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        rich.color = ColorValueOf(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        rich.highlight = ColorValueOf(format.background().color());
    return rich;
}

// Weight, italic, underline, strikeout and script are set even when off, so merging the result
// into text also switches those styles off. Size, face and colours are left out when the run has
// none, and a merge then leaves the text's own values alone.
QTextCharFormat CharFormatOf(const CRichFormat& rich)
{
    QTextCharFormat format;
    format.setFontWeight(rich.style & kFontBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(rich.style & kFontItalic);
    format.setFontUnderline(rich.style & kFontUnderline);
    format.setFontStrikeOut(rich.style & kFontStrikeOut);
    format.setVerticalAlignment(rich.script == kScriptSuper ? QTextCharFormat::AlignSuperScript
                                : rich.script == kScriptSub ? QTextCharFormat::AlignSubScript
                                                            : QTextCharFormat::AlignNormal);
    if (rich.halfPoints > 0)
        format.setFontPointSize(rich.halfPoints / 2.0);
    if (!rich.face.empty())
        format.setFontFamilies(QStringList{QString::fromStdString(rich.face)});
    if (rich.color != kColorNone)
        format.setForeground(ToQColor(rich.color));
    if (rich.highlight != kColorNone)
        format.setBackground(ToQColor(rich.highlight));
    return format;
}

// Line separators of the box (Shift+Enter) are line breaks of the runs.
std::string RunText(const QString& text)
{
    // QTextDocument keeps a line break inside a paragraph as U+2028, which means nothing to the
    // run text, where every break is '\n'.
    QString copy = text;
    copy.replace(QChar::LineSeparator, QChar('\n'));
    copy.replace(QChar::ParagraphSeparator, QChar('\n'));
    return copy.toStdString();
}

} // namespace edit_controls

CRichEditCtrl2::CRichEditCtrl2(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);   // pasted text arrives as plain text in the box's formats
    setLineWrapMode(QTextEdit::WidgetWidth);
}

bool CRichEditCtrl2::StreamInRTF(const std::string& rtf)
{
    CRichText rich;
    // Parsing goes into a local value first, so RTF that cannot be read returns false with the
    // box's contents untouched.
    if (!ParseRtf(rtf, rich))
        return false;
    SetRichText(rich);
    return true;
}

void CRichEditCtrl2::StreamOutRTF(std::string& out) const
{
    out = WriteRtf(RichText());
}

// Walks the document block by block and adds one run per fragment of equal format. Blocks are
// joined by "\n" and none follows the last, so an empty block still counts as a line: the blocks
// "a", "" and "b" give "a\n\nb".
CRichText CRichEditCtrl2::RichText() const
{
    CRichText rich;
    const QTextDocument* doc = document();
    rich.baseFace = doc->defaultFont().family().toStdString();
    // A line break takes the format of the character before it.
    CRichFormat last = edit_controls::FormatOf(doc->begin().charFormat());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // The break goes before each block except the first, while last still holds the format of
        // the text that ended the block before.
        if (block != doc->begin())
            rich.Append(last, "\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = edit_controls::FormatOf(fragment.charFormat());
            rich.Append(last, edit_controls::RunText(fragment.text()));
        }
    }
    return rich;
}

void CRichEditCtrl2::SetRichText(const CRichText& rich)
{
    // clear() also drops the undo history, so Undo cannot bring back the text from before the
    // load.
    clear();
    QTextCursor cursor(document());
    // A "\n" in a run's text starts a new block when inserted, which is how the breaks written by
    // RichText become paragraphs again. The base face of rich is not applied here.
    for (const CRichRun& run : rich.runs)
        cursor.insertText(QString::fromStdString(run.text), edit_controls::CharFormatOf(run.format));
    setTextCursor(cursor);
}

void CRichEditCtrl2::ReplaceSelectionRich(const CRichText& rich)
{
    QTextCursor cursor = textCursor();
    // The edit block joins the removal and all the insertions into one undo step; otherwise a
    // single Undo would take back just the last run.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (const CRichRun& run : rich.runs)
        cursor.insertText(QString::fromStdString(run.text), edit_controls::CharFormatOf(run.format));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

std::string CRichEditCtrl2::SelectionRTF() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return "";
    // The selection is copied into a temporary box so that the whole-document writer can serve for
    // a part. The default font goes along because RichText takes the base face from it.
    CRichEditCtrl2 scratch;
    scratch.document()->setDefaultFont(document()->defaultFont());
    QTextCursor(scratch.document()).insertFragment(cursor.selection());
    std::string rtf;
    scratch.StreamOutRTF(rtf);
    return rtf;
}

void CRichEditCtrl2::SetTextQuiet(const std::string& text, bool notify)
{
    // A blocker built on a null pointer blocks nothing, so notify lets the box's signals through.
    // Otherwise the box's own signals, such as textChanged, are held back until the return; those
    // of its document still go out, so a highlighter on it keeps working.
    const QSignalBlocker blocker(notify ? nullptr : this);
    setPlainText(QString::fromStdString(text));
}

void CRichEditCtrl2::SelectAll()
{
    selectAll();
}

void CRichEditCtrl2::SetBackColor(uint32_t color)
{
    QPalette colors = palette();
    // kColorNone takes the base colour of the application's default palette, which undoes a colour
    // set earlier.
    colors.setColor(QPalette::Base, color == kColorNone ? QPalette().color(QPalette::Base) : ToQColor(color));
    setPalette(colors);
}

void CRichEditCtrl2::SetAllTextColor(uint32_t color)
{
    // The whole text stays selected afterwards, and a caret or selection the user had is lost;
    // ApplyFontSpec does the same.
    SelectAll();
    SetSelectionColor(color);
}

void CRichEditCtrl2::ApplyFontSpec(const FontSpec& font)
{
    SelectAll();
    ApplyFontSpecToSelection(font);
}

void CRichEditCtrl2::ApplyFontSpecToSelection(const FontSpec& font)
{
    CRichFormat rich;
    rich.style = font.styleBits & 0x0F;
    rich.halfPoints = static_cast<int16_t>(edit_controls::HalfPointsOf(font));
    rich.face = GetFaceName(font.faceIndex);
    QTextCharFormat format = edit_controls::CharFormatOf(rich);
    // CharFormatOf always sets a vertical alignment. Merged as it is, it would flatten
    // superscripts and subscripts in the selection, so the property is taken out and a font change
    // leaves them raised or lowered.
    format.clearProperty(QTextFormat::TextVerticalAlignment);
    MergeFormat(format);
}

// Unlike ApplyFontSpecToSelection, which ignores font.color, this applies the font's colour as
// well.
void CRichEditCtrl2::ApplyStyleToSelection(const FontSpec& font)
{
    ApplyFontSpecToSelection(font);
    SetSelectionColor(font.color);
}

// The colour of the text comes from textColor and not from font.color. The font, textColor and
// charBackColor go to the selection, while backColor fills the whole box whatever is selected.
void CRichEditCtrl2::ApplyTextStyle(const FontSpec& font, uint32_t textColor, uint32_t charBackColor,
                                    uint32_t backColor, bool selectAll)
{
    if (selectAll)
        SelectAll();
    ApplyFontSpecToSelection(font);
    SetSelectionColor(textColor);
    SetSelectionHighlight(charBackColor);
    SetBackColor(backColor);
}

CRichFormat CRichEditCtrl2::SelectionFormat() const
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // The format of the selection's first character.
        QTextCursor first(document());
        // charFormat() describes the character before the cursor, hence the + 1: for a selection
        // from 4 to 9 the cursor stands at 5 and reads the character at 4. At 4 it would read the
        // one in front of the selection.
        first.setPosition(cursor.selectionStart() + 1);
        return edit_controls::FormatOf(first.charFormat());
    }
    return edit_controls::FormatOf(currentCharFormat());
}

void CRichEditCtrl2::ToggleSelectionStyle(uint8_t bit)
{
    // The first selected character decides for the whole selection: if it is bold and the rest is
    // not, toggling bold makes everything regular. The format built below carries just the one
    // property, so merging leaves the other styles as they are.
    const bool set = (SelectionFormat().style & bit) == 0;
    QTextCharFormat format;
    if (bit == kFontBold)
        format.setFontWeight(set ? QFont::Bold : QFont::Normal);
    else if (bit == kFontItalic)
        format.setFontItalic(set);
    else if (bit == kFontUnderline)
        format.setFontUnderline(set);
    else if (bit == kFontStrikeOut)
        format.setFontStrikeOut(set);
    MergeFormat(format);
}

void CRichEditCtrl2::ToggleSelectionScript(int8_t script)
{
    // Asking for the script that the first character already has returns the selection to the
    // baseline; asking for the other one switches straight over, with no normal step between.
    const bool has = SelectionFormat().script == script;
    QTextCharFormat format;
    format.setVerticalAlignment(has                     ? QTextCharFormat::AlignNormal
                                : script == kScriptSuper ? QTextCharFormat::AlignSuperScript
                                                         : QTextCharFormat::AlignSubScript);
    MergeFormat(format);
}

void CRichEditCtrl2::SetSelectionColor(uint32_t color)
{
    // Removing a colour means clearing the property, which a merge cannot do, since it only adds
    // or overwrites. That is why this goes through ChangeSelection and not MergeFormat.
    ChangeSelection([color](QTextCharFormat& format) {
        if (color == kColorNone)
            format.clearForeground();
        else
            format.setForeground(ToQColor(color));
    });
}

void CRichEditCtrl2::SetSelectionHighlight(uint32_t color)
{
    ChangeSelection([color](QTextCharFormat& format) {
        if (color == kColorNone)
            format.clearBackground();
        else
            format.setBackground(ToQColor(color));
    });
}

void CRichEditCtrl2::SetSelectionFace(const std::string& face)
{
    ChangeSelection([&face](QTextCharFormat& format) { format.setFontFamilies(QStringList{QString::fromStdString(face)}); });
}

void CRichEditCtrl2::SetSelectionSize(int halfPoints)
{
    // Sizes are counted in half points, so 21 sets 10.5 pt.
    ChangeSelection([halfPoints](QTextCharFormat& format) { format.setFontPointSize(halfPoints / 2.0); });
}

void CRichEditCtrl2::ChangeSelection(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat current = currentCharFormat();
    change(current);
    setCurrentCharFormat(current);
    if (!cursor.hasSelection())
        return;
    // Each piece of the selection keeps its other properties.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is cut to the selection: with 4 to 9 selected, a fragment covering 2 to
            // 6 gives 4 to 6. A fragment wholly outside gives from >= to and is passed over.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            QTextCursor part(document());
            part.setPosition(from);
            part.setPosition(to, QTextCursor::KeepAnchor);
            part.setCharFormat(format);
        }
    cursor.endEditBlock();
}

void CRichEditCtrl2::MergeFormat(const QTextCharFormat& format)
{
    // textCursor() returns a copy, so with nothing selected the merge into it does not reach the
    // box. The second call sets the format that the next typed text takes.
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
}

CRichEditMenuCtrl::CRichEditMenuCtrl(QWidget* parent) : CRichEditCtrl2(parent)
{
}

CRichEditMenuCtrl::~CRichEditMenuCtrl() = default;

// Keeps pointers, not copies, and BuildMenu reads them when the menu is first opened. The call
// must therefore come before that, and both objects must still exist then.
void CRichEditMenuCtrl::OfferVariables(CG2DDoc& doc, CLimitFunctionChoices& choices)
{
    variablesDoc_ = &doc;
    variablesChoices_ = &choices;
}

void CRichEditMenuCtrl::ChooseVariable(QAction* chosen)
{
    // The menu's triggered signal arrives for every item, Undo and Paste included, so items that
    // did not come from the variables menu are turned away here, as are those without data and any
    // choice in a read-only box.
    if (!variables_ || !chosen || !variableActions_.count(chosen) || !chosen->data().isValid() || isReadOnly())
        return;
    const CVariablesChoice choice = variables_->Choice(chosen->data().toInt());
    // A picker takes the focus; the box keeps its selection meanwhile.
    const std::string picked =
        choice.kind == kChoiceCategory || choice.kind == kChoiceNodePicker ? variables_->Pick(choice) : std::string();
    variables_->Apply(choice, picked, *this, {});
    setFocus();
}

CExprEdit::CExprEdit(QWidget* parent, bool comments) : CRichEditMenuCtrl(parent)
{
    setAcceptRichText(false);
    // The document owns the highlighter and deletes it. Its colours live in the text layout and
    // not in the character formats, so RichText and the RTF output do not contain them.
    new CExprHighlighter(document(), comments);
}

bool CRichEditMenuCtrl::event(QEvent* event)
{
    // TakeCaseKey sees each event first, and one that it takes does not reach QTextEdit.
    return TakeCaseKey(this, event) || CRichEditCtrl2::event(event);
}

void CRichEditMenuCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    OpenContextMenu(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
    event->accept();
}

void CRichEditMenuCtrl::OpenContextMenu(const QPoint& screenPoint, bool fromKeyboard)
{
    // The box takes the focus first, so that commands chosen by a right click on an unfocused box
    // are followed by typing in this box.
    setFocus();
    if (!menu_)
        BuildMenu();
    UpdateMenu();
    // A menu opened by key appears under the caret. cursorRect() is in viewport coordinates, so
    // the viewport and not the box must map it to the screen.
    const QPoint at = fromKeyboard ? viewport()->mapToGlobal(cursorRect().bottomLeft()) : screenPoint;
    menu_->exec(at);
}

namespace edit_controls {

// The main menu's text of a command, without its separator mark.
QString CommandText(int id)
{
    // An id without a row gives an empty text. A leading '-' marks a separator in the table and is
    // cut off.
    const CMainCommandRow* row = FindMainCommand(id);
    QString text = row ? QString::fromUtf8(row->text) : QString();
    if (text.startsWith('-'))
        text.remove(0, 1);
    return text;
}

// The list indexes of the Text and RTF entries, in list order.
std::vector<size_t> TextEntries()
{
    // The list must be loaded before it is counted. The results are positions in the full list: if
    // only its second and fourth items are Text or RTF, they are 1 and 3.
    LoadClipboardList();
    std::vector<size_t> entries;
    for (size_t i = 0; i < ClipboardList().size(); ++i)
        if (ClipboardList()[i].kind & kClipTextKinds)
            entries.push_back(i);
    return entries;
}

} // namespace edit_controls

void CRichEditMenuCtrl::BuildMenu()
{
    menu_ = new QMenu(this);
    if (variablesDoc_) {
        variables_ = std::make_unique<CExpressionMenu>(*variablesDoc_, false, *variablesChoices_, this);
        // Walks the variables menu and its submenus with a stack and notes every action.
        // ChooseVariable uses the set to know its own items, and UpdateMenu uses it to leave them
        // alone.
        std::vector<QMenu*> menus = {variables_->Menu()};
        while (!menus.empty()) {
            QMenu* menu = menus.back();
            menus.pop_back();
            for (QAction* action : menu->actions()) {
                variableActions_.insert(action);
                if (action->menu())
                    menus.push_back(action->menu());
            }
        }
        // The top-level items are placed directly in the context menu, sharing the same actions,
        // so variables_ has to live as long as this menu.
        for (QAction* action : variables_->Menu()->actions())
            menu_->addAction(action);
        // Added after the walk, so it is not among variableActions_: ChooseVariable ignores it and
        // its own handler answers.
        QAction* buffers = menu_->addAction("Buffers...");
        buffers->setData(kCmdVariablesBuffers);
        connect(buffers, &QAction::triggered, this, [] {
            MessagePrintf(nullptr, 0,
                          "%%EThe waveform buffer is not kept by this program yet: no buffered waveform can be chosen.");
        });
        menu_->addSeparator();
        connect(menu_, &QMenu::triggered, this, &CRichEditMenuCtrl::ChooseVariable);
    }
    // Undo and Redo get their key texts each time the menu opens.
    const auto add = [this](QMenu& into, int id, const QString& text, std::function<void()> run) {
        QAction* action = into.addAction(text);
        // The id stored here is how UpdateMenu recognises the item later.
        action->setData(id);
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    const auto command = [&](int id, std::function<void()> run) {
        return add(*menu_, id, edit_controls::CommandText(id), std::move(run));
    };
    command(kCmdUndo, [this] { undo(); });
    command(kCmdRedo, [this] { redo(); });
    menu_->addSeparator();
    command(kCmdCut, [this] { cut(); });
    command(kCmdCopy, [this] { copy(); });
    command(kCmdCopyToClipList, [this] { CopyToClipboardList(); });
    command(kCmdPaste, [this] { paste(); });
    // The Text and RTF entries of the clipboard list as they are now: one item each, or with more
    // than kClipMenuEntries of them the command that opens the list.
    const std::vector<size_t> entries = edit_controls::TextEntries();
    if (entries.size() > kClipMenuEntries) {
        pasteFromList_ = command(kCmdPasteFromClipList, [this] { PasteFromClipboardList(); });
    } else {
        QString title = edit_controls::CommandText(kCmdPasteFromClipList);
        // The dots announce a dialog; here the entry opens a submenu, so they are dropped.
        title.remove("...");
        QMenu* list = menu_->addMenu(title);
        list->setObjectName("pasteFromListMenu");
        for (size_t n = 0; n < entries.size(); ++n)
            add(*list, kCmdFirstClipEntry + static_cast<int>(n),
                QString::fromStdString(ClipboardList()[entries[n]].name), [this, n] { PasteClipboardListEntry(n); });
        // pasteFromList_ is the submenu's action here and the plain command in the other branch,
        // so UpdateMenu can enable or disable either form in the same way.
        pasteFromList_ = list->menuAction();
        pasteFromList_->setData(kCmdPasteFromClipList);
    }
    pasteEntries_ = entries.size();
    command(kCmdClear, [this] { textCursor().removeSelectedText(); });
    menu_->addSeparator();
    command(kCmdSelectAll, [this] { SelectAll(); });
}

void CRichEditMenuCtrl::UpdateMenu()
{
    const bool editable = !isReadOnly();
    const bool selection = textCursor().hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // With no clipboard data object to ask, Paste stays enabled; it is greyed when the clipboard
    // is known to hold no text.
    const bool pasteable = editable && (!clipboard || clipboard->hasText());
    for (QAction* action : menu_->actions()) {
        if (variableActions_.count(action))
            continue;   // the variables menu's own
        const int id = action->data().toInt();
        // Undo and Redo: the command table's key text after a tab.
        if (id == kCmdUndo || id == kCmdRedo) {
            // Everything from the tab on is cut before the current key text is added; otherwise
            // each opening would append another one.
            action->setText(action->text().section('\t', 0, 0) + QString::fromStdString(GetShortcutText(id, kHotKeyTab)));
        }
        switch (id) {
        case kCmdUndo: action->setEnabled(editable && document()->isUndoAvailable()); break;
        case kCmdRedo: action->setEnabled(editable && document()->isRedoAvailable()); break;
        case kCmdCut:
        case kCmdClear: action->setEnabled(editable && selection); break;
        case kCmdCopy:
        case kCmdCopyToClipList: action->setEnabled(selection); break;
        case kCmdPaste: action->setEnabled(pasteable); break;
        default: break;
        }
    }
    // Set outside the loop because the entry may be a command or a submenu; pasteEntries_ is the
    // count taken when the menu was built.
    pasteFromList_->setEnabled(editable && pasteEntries_ > 0);
}

void CRichEditMenuCtrl::CopyToClipboardList()
{
    if (!textCursor().hasSelection())
        return;
    AddRtfToClipboardList(this, SelectionRTF());
}

void CRichEditMenuCtrl::PasteFromClipboardList()
{
    if (isReadOnly())
        return;
    std::string text;
    bool rich = false;
    if (PasteTextFromClipboardList(this, false, &text, &rich))
        InsertClipText(text, rich);
}

void CRichEditMenuCtrl::PasteClipboardListEntry(size_t n)
{
    // n counts only Text and RTF entries, so the positions are worked out again at the moment of
    // pasting, and an n beyond the present entries does nothing.
    const std::vector<size_t> entries = edit_controls::TextEntries();
    if (isReadOnly() || n >= entries.size())
        return;
    const CClipItem& item = ClipboardList()[entries[n]];
    CRichText rich;
    // The RTF is parsed here as a test, because InsertClipText would insert the raw RTF source if
    // it could not read it. An entry that fails goes in as its plain text.
    if (item.kind == kClipRtf && ParseRtf(item.text, rich))
        InsertClipText(item.text, true);
    else
        InsertClipText(ClipItemPlainText(item), false);
}

void CRichEditMenuCtrl::InsertClipText(const std::string& text, bool rich)
{
    CRichText runs;
    // Both branches replace the selection, but only runs that parse bring their own formats.
    if (rich && ParseRtf(text, runs))
        ReplaceSelectionRich(runs);
    else
        textCursor().insertText(QString::fromStdString(text));
    setFocus();
}

CExprHighlighter::CExprHighlighter(QTextDocument* document, bool comments, uint32_t commentColor)
    : QSyntaxHighlighter(document), comments_(comments), commentColor_(commentColor)
{
}

void CExprHighlighter::highlightBlock(const QString& text)
{
    // The state a line leaves: depth, in quotes and in a comment, for the line after it.
    CExprColoringState state;
    // Qt reports -1 for the first line, and the default state is then used. Otherwise bit 0 is the
    // quotes, bit 1 the comment, and the bits above hold the depth plus 0x8000.
    if (const int previous = previousBlockState(); previous >= 0) {
        state.depth = (previous >> 2) - 0x8000;
        state.inQuotes = (previous & 1) != 0;
        state.inComment = (previous & 2) != 0;
    }
    // A view over the QString's UTF-16 units, without a copy, so the positions of the marks are
    // the indexes setFormat expects.
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    for (const CExprMark& mark : ExpressionLineMarks(line, comments_, state)) {
        QTextCharFormat format;
        // kExprMarkComment is not a palette entry, so it must be told apart before PaletteColor is
        // asked.
        const bool comment = mark.paletteEntry == kExprMarkComment;
        format.setFontWeight(comment ? QFont::Normal : QFont::Bold);
        format.setForeground(ToQColor(comment ? commentColor_ : PaletteColor(mark.paletteEntry)));
        setFormat(mark.position, mark.length, format);
    }
    // The offset keeps a negative depth, left by surplus closing brackets, from making the state
    // negative, and the clamp keeps the sum between 1 and 0xFFFF. Depth 2 inside quotes is stored
    // as (0x8002 << 2) | 1 = 0x20009 and read back as 2 with quotes on. When the stored value
    // changes, Qt highlights the next line again, so an opened quote or comment carries downwards.
    const int depth = std::clamp(state.depth, -0x7FFF, 0x7FFF) + 0x8000;
    setCurrentBlockState((depth << 2) | (state.inQuotes ? 1 : 0) | (state.inComment ? 2 : 0));
}
