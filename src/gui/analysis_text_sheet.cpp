/*
 * Edits a text block in a property sheet with a text page, a border page and, for an analysis,
 * controls that tie the text to a curve. The pages share the sheet's settings: OnInitDialog fills
 * the controls from them, font and colour handlers write to them at once, and OnOK writes the
 * rest. On the text page richMode_ tells which of two boxes holds the text, and updating_ silences
 * the rich box during programmed changes. The analysis sheet loads the settings from its plot
 * object before making the pages, and stores them back after Apply or OK.
 */
#include "gui/analysis_text_sheet.h"

#include "app/text_styles.h"
#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/build_command_dialog.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/edit_controls.h"
#include "platform/font_spec.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <iterator>

namespace analysis_text_sheet {

// The object name is "c" followed by the command number, so id 12 gives "c12".
QString ControlName(int id)
{
    return QString("c%1").arg(id);
}

template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    // Hands the same pointer back, so that a control can be created, named and stored in one
    // expression with its own type kept.
    widget->setObjectName(ControlName(id));
    return widget;
}

// The colour popup's forms: the font form (one button a row, "More Colors...") and the background
// form (with "No Color" too).
constexpr unsigned kFontPopup = kPopupOneButtonPerRow | kPopupMoreColors;
constexpr unsigned kBackgroundPopup = kFontPopup | kPopupNoColor;

// A tool button with a drop-down arrow: a press on the arrow (or Alt+Down) runs the arrow's work, a
// click on the rest of the button the button's own.
class CDropArrowButton : public QToolButton {
public:
    explicit CDropArrowButton(QWidget* parent) : QToolButton(parent)
    {
        setPopupMode(QToolButton::MenuButtonPopup);
        // The action gives the button its arrow; the menu it would make is never shown.
        addAction(new QAction("Colors...", this));
    }
    void SetArrowWork(std::function<void()> work) { work_ = std::move(work); }
    QRect ArrowRect() const
    {
        // The option must be filled from the button first: the style works out the arrow's part
        // from the button's present size and features.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && ArrowRect().contains(event->position().toPoint())) {
            if (work_)
                work_();
            // The press ends here without reaching QToolButton, so the button does not go down, no
            // clicked signal follows and the button's own work does not run as well. This holds
            // even when no arrow work has been set.
            event->accept();
            return;
        }
        QToolButton::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
            if (work_)
                work_();
            return;
        }
        QToolButton::keyPressEvent(event);
    }

private:
    std::function<void()> work_;
};

// The image of a colour button: its letter over a bar in the colour (a colour of "NONE" is drawn
// hollow in grey).
QIcon ColorBarIcon(const QString& letter, uint32_t color)
{
    // The image is 17 by 17 pixels: the letter is centred in the top 13 rows and the bar takes
    // rows 13 to 16.
    QPixmap image(17, 17);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    painter.drawText(QRect(0, 0, 17, 13), Qt::AlignCenter, letter);
    if (color == kColorNone) {
        painter.setPen(ToQColor(0xC0C0C0));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel past the given width and height,
        // so 16 by 3 covers the same 17 by 4 pixels as the filled bar below.
        painter.drawRect(0, 13, 16, 3);
    } else {
        painter.fillRect(QRect(0, 13, 17, 4), ToQColor(color));
    }
    return QIcon(image);
}

// Removes the line ends at the end of a rich text, as for a plain text.
void TrimTrailingLineEnds(CRichText& rich)
{
    // Works backwards over the runs, because line ends may be spread over several of them. A run
    // left empty is dropped and the search goes on in the one before; the first run that keeps
    // some text ends it. The runs "ab\n" and "\r\n" become the single run "ab", and a text of
    // nothing but line ends becomes one without runs.
    while (!rich.runs.empty()) {
        std::string& text = rich.runs.back().text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty())
            break;
        rich.runs.pop_back();
    }
}

// The special characters: an entry beginning with "&" opens a submenu of that title, an empty one
// closes it, every other entry is a character; a character's command is kTextSpecialCharFirst plus
// its place in the table.
constexpr const char* kSpecialCharacters[] = {
    "&Currency", "¢", "$", "£", "¤", "¥", "€", "",
    "&Quotes", "‘", "’", "´", "„", "“", "”", "",
    "&Numbers", "¼", "½", "¾", "º", "¹", "²", "³", "",
    "&Others", "‚", "…", "¨", "†", "‡", "ˆ", "‰", "•", "·", "–", "—", "¯", "˜", "™", "‹", "›", "ª", "¸", "«", "»",
    "¬", "°", "ƒ", "¿", "¡", "®", "©", "Œ", "¦", "÷", "±", "×", "Š", "Ž", "š", "œ", "ž", "§", "µ", "¶", "Æ",
    "Ç", "Ð", "Ñ", "ð", "Ø", "Þ", "ß", "æ", "ç", "ñ", "ø", "þ", "",
    "&A", "À", "Á", "Â", "Ã", "Ä", "Å", "à", "á", "â", "ã", "ä", "å", "",
    "&E", "È", "É", "Ê", "Ë", "è", "é", "ê", "ë", "",
    "&I", "Ì", "Í", "Î", "Ï", "ì", "í", "î", "ï", "",
    "&O", "Ò", "Ó", "Ô", "Õ", "Ö", "ò", "ó", "ô", "õ", "ö", "",
    "&U", "Ù", "Ú", "Û", "Ü", "ù", "ú", "û", "ü", "",
    "&Y", "Ÿ", "Ý", "ý", "ÿ", "",
};
// Titles and empty closing entries count as places too: "¢" stands at place 1 and "‘" at place 9,
// after the seven currency entries and the closing one. An entry put in or taken out shifts the
// command numbers of the characters after it, and this check makes such a change show itself.
static_assert(std::size(kSpecialCharacters) == 142);

bool SameFont(const FontSpec& a, const FontSpec& b)
{
    // The colour is part of the comparison, so a font that differs from a predefined style in
    // nothing but its colour does not count as that style.
    return a.height == b.height && a.faceIndex == b.faceIndex && a.styleBits == b.styleBits && a.color == b.color;
}

// A plain box's selection with its paragraph marks as line ends.
std::string SelectedPlainText(const QPlainTextEdit& box)
{
    // Qt gives the breaks of a selection as U+2029 and not as line feeds, so they are turned back
    // before the text leaves the box.
    return box.textCursor().selectedText().replace(QChar(QChar::ParagraphSeparator), QChar('\n')).toStdString();
}

} // namespace analysis_text_sheet


// ---- Text page ----

CTextPage::CTextPage(CTextSheet& sheet, int templateId) : CPropertyPage2(templateId, "Text"), sheet_(sheet)
{
    // The constructor only builds and connects the controls. Their values come later, in
    // OnInitDialog.
    setObjectName("textPage");
    layout_ = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    tools_ = tools;
    struct CStyleButton {
        int id;
        const char* text;
        const char* tip;
    };
    // The order is relied on elsewhere: the place in this table is the index given to
    // OnStyleButton and used in styles_. Places 0 to 3 match the style bits listed there and in
    // RefreshToolBar, and 4 and 5 are superscript and subscript.
    static const CStyleButton kButtons[] = {{kTextBold, "B", "Bold"},
                                            {kTextItalic, "I", "Italic"},
                                            {kTextUnderline, "U", "Underline"},
                                            {kTextStrikeOut, "S", "Strikethrough"},
                                            {kTextSuperscript, "x\u00B2", "Superscript"},
                                            {kTextSubscript, "x\u2082", "Subscript"}};
    // The font lists stand on a row of their own above the buttons, so that a narrow page shows
    // every button.
    auto* lists = new QToolBar(this);
    styleList_ = analysis_text_sheet::Named(new QComboBox(lists), kTextStyleList);
    styleList_->setToolTip("Sets a predefined style that will be used for the text.");
    styleList_->setFixedWidth(128);
    // The data of -1 marks the entry that stands for no style; OnStyleChosen takes a negative
    // number as nothing chosen. The real entries carry their place in TextStyles().
    styleList_->addItem("<Select Style>", -1);
    for (size_t i = 0; i < TextStyles().size(); ++i)
        styleList_->addItem(QString::fromStdString(TextStyles()[i].name), static_cast<int>(i));
    lists->addWidget(styleList_);
    // The lists are connected through activated, which reports a choice by the user and not a
    // setCurrentIndex. RefreshToolBar can therefore set the lists without starting these handlers
    // again.
    connect(styleList_, &QComboBox::activated, this, [this] { OnStyleChosen(); });
    faces_ = analysis_text_sheet::Named(new QComboBox(lists), kTextFaceList);
    faces_->setToolTip("List of the available font names.");
    faces_->addItems(QFontDatabase::families());
    faces_->setFixedWidth(128);
    lists->addWidget(faces_);
    sizes_ = analysis_text_sheet::Named(new QComboBox(lists), kTextSizeList);
    sizes_->setToolTip("List of the available point sizes for the specified font.");
    sizes_->setEditable(true);
    for (const int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizes_->addItem(QString::number(points));
    sizes_->setFixedWidth(48);
    lists->addWidget(sizes_);
    connect(faces_, &QComboBox::activated, this, [this] { OnFaceChosen(); });
    connect(sizes_, &QComboBox::activated, this, [this] { OnSizeChosen(); });
    // A size typed by hand need not be in the list, so it is also taken when the line is finished
    // with Return or loses the focus.
    connect(sizes_->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnSizeChosen(); });
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = analysis_text_sheet::Named(new QToolButton(tools), kButtons[i].id);
        button->setText(kButtons[i].text);
        button->setToolTip(kButtons[i].tip);
        button->setCheckable(true);
        tools->addWidget(button);
        styles_[i] = button;
        connect(button, &QToolButton::clicked, this, [this, i] { OnStyleButton(i); });
    }
    tools->addSeparator();
    // The colour buttons. The font colour and the highlight apply the page's colour and their
    // arrows choose one in the colour popup (the font form: no "No Color"); the background button
    // and its arrow always ask (the background form, with "No Color").
    static const CStyleButton kColorButtons[] = {{kTextFontColor, "A", "Font Color"},
                                                 {kTextBackColor, "ab", "Text Background Color"},
                                                 {kTextHighlight, "H", "Text Highlight Color"}};
    // The index has the same meaning in kColorButtons, in colors_ and in RenewColorBars: 0 is the
    // font colour, 1 the background and 2 the highlight.
    for (size_t i = 0; i < std::size(kColorButtons); ++i) {
        auto* button = analysis_text_sheet::Named(new analysis_text_sheet::CDropArrowButton(tools), kColorButtons[i].id);
        button->setText(kColorButtons[i].text);
        button->setToolTip(kColorButtons[i].tip);
        // The loop's index and button are captured by value, since the work runs long after the
        // loop has ended. For the font colour and the highlight the popup works directly on the
        // page's member, which the handler then applies.
        const auto choose = [this, i, button] {
            if (i == 0) {
                if (ShowColorPopup(this, fontColor_, button, analysis_text_sheet::kFontPopup))
                    OnFontColor();
            } else if (i == 1) {
                // The popup gets a copy, and OnBackColor stores the result in both the page and
                // the settings once a colour has been chosen.
                uint32_t color = backColor_;
                if (ShowColorPopup(this, color, button, analysis_text_sheet::kBackgroundPopup))
                    OnBackColor(color);
            } else if (ShowColorPopup(this, highlightColor_, button, analysis_text_sheet::kFontPopup)) {
                OnHighlight();
            }
        };
        button->SetArrowWork(choose);
        if (i == 0)
            connect(button, &QToolButton::clicked, this, [this] { OnFontColor(); });
        else if (i == 1)
            connect(button, &QToolButton::clicked, this, choose);
        else
            connect(button, &QToolButton::clicked, this, [this] { OnHighlight(); });
        tools->addWidget(button);
        colors_[i] = button;
    }
    buildCommand_ = analysis_text_sheet::Named(new QToolButton(tools), kTextBuildCommand);
    buildCommand_->setText("Cmd");
    buildCommand_->setToolTip("Build Command");
    connect(buildCommand_, &QToolButton::clicked, this, [this] { OnBuildCommand(); });
    auto* copyToList = analysis_text_sheet::Named(new QToolButton(tools), kTextCopyToList);
    copyToList->setText("C");
    copyToList->setToolTip("Copy To Clipboard List");
    connect(copyToList, &QToolButton::clicked, this, [this] { OnCopyToList(); });
    auto* pasteFromList = analysis_text_sheet::Named(new QToolButton(tools), kTextPasteFromList);
    pasteFromList->setText("P");
    pasteFromList->setToolTip("Paste from Clipboard List");
    connect(pasteFromList, &QToolButton::clicked, this, [this] { OnPasteFromList(); });
    auto* special = analysis_text_sheet::Named(new QToolButton(tools), kTextSpecialChars);
    special->setText("\u00A9");
    special->setToolTip("Insert special characters");
    special->setPopupMode(QToolButton::InstantPopup);
    // The menu is made before text_ and rich_ exist. That works because its items touch the boxes
    // only when they are triggered.
    special->setMenu(BuildSpecialCharacterMenu());
    // The tool bar's order: the clipboard list, Build Command, the special characters.
    tools->addWidget(copyToList);
    tools->addWidget(pasteFromList);
    tools->addWidget(buildCommand_);
    tools->addWidget(special);
    layout_->addWidget(lists);
    layout_->addWidget(tools);
    text_ = analysis_text_sheet::Named(new QPlainTextEdit(this), kTextBox);
    layout_->addWidget(text_, 1);
    rich_ = analysis_text_sheet::Named(new CRichEditMenuCtrl(this), kTextRichEdit);
    // Both boxes have a place in the layout, and RefreshToolBar shows the one that richMode_ names
    // and hides the other.
    rich_->hide();
    layout_->addWidget(rich_, 1);

    auto* options = new QHBoxLayout;
    formula_ = analysis_text_sheet::Named(new QCheckBox("Formula", this), kTextFormula);
    delimiters_ = analysis_text_sheet::Named(new QLineEdit(this), kTextDelimiter);
    delimiters_->setMaximumWidth(48);
    useRtf_ = analysis_text_sheet::Named(new QCheckBox("Use RTF", this), kTextUseRtf);
    options->addWidget(formula_);
    delimiterLabel_ = new QLabel("Delimiter", this);
    options->addWidget(delimiterLabel_);
    options->addWidget(delimiters_);
    options->addWidget(useRtf_);
    options->addStretch(1);
    layout_->addLayout(options);
    connect(formula_, &QCheckBox::toggled, delimiters_, &QWidget::setEnabled);
    connect(formula_, &QCheckBox::toggled, this, [this] { OnControlChanged(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { OnControlChanged(); });
    // Loading or restyling the rich text from code also raises textChanged, so changes made while
    // updating_ is set are not reported as the user's.
    connect(rich_, &QTextEdit::textChanged, this, [this] {
        if (!updating_)
            OnControlChanged();
    });
    connect(rich_, &QTextEdit::cursorPositionChanged, this, [this] { RefreshToolBar(); });
    connect(rich_, &QTextEdit::selectionChanged, this, [this] { RefreshToolBar(); });
    // Connected to clicked and not to toggled, so that setChecked in OnInitDialog and
    // OnBuildCommand moves the tick without converting the text. Code that wants the conversion
    // calls SwitchRtf itself.
    connect(useRtf_, &QCheckBox::clicked, this, [this](bool checked) { SwitchRtf(checked); });
    connect(delimiters_, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });

    auto* place = new QHBoxLayout;
    angle_ = analysis_text_sheet::Named(new QLineEdit(this), kTextAngle);
    angle_->setMaximumWidth(64);
    place->addWidget(new QLabel("Rotation Angle", this));
    place->addWidget(angle_);
    place->addWidget(new QLabel("degrees", this));
    auto* anchors = new QGroupBox("Anchor Location", this);
    auto* anchorRow = new QHBoxLayout(anchors);
    anchorV_ = analysis_text_sheet::Named(new QComboBox(anchors), kTextAnchorV);
    // The entries carry the anchor values as data, and the settings are matched and written
    // through that data. The order shown in the list is therefore free to differ from the values.
    anchorV_->addItem("Top", kAnchorTop);
    anchorV_->addItem("Bottom", kAnchorBottom);
    anchorH_ = analysis_text_sheet::Named(new QComboBox(anchors), kTextAnchorH);
    anchorH_->addItem("Right", kAnchorRight);
    anchorH_->addItem("Left", kAnchorLeft);
    anchorH_->addItem("Center", kAnchorCenter);
    anchorRow->addWidget(anchorV_);
    anchorRow->addWidget(anchorH_);
    place->addWidget(anchors);
    place->addStretch(1);
    layout_->addLayout(place);
    // textEdited reports typing but not setText, so the angle that OnOK writes back into the box
    // is not taken for a new change.
    connect(angle_, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });
    for (QComboBox* anchor : {anchorV_, anchorH_})
        connect(anchor, &QComboBox::activated, this, [this] { OnControlChanged(); });
    // The three switches below are created for a schematic's text alone. OnInitDialog and OnOK ask
    // Schematic() again before they use enabled_, gridSnap_ or pin_, and new code that touches
    // them must do so too.
    if (!Schematic())
        return;
    // A grid text of a schematic: switched on or off, held on the grid, shown as a pin's text.
    auto* switches = new QHBoxLayout;
    enabled_ = analysis_text_sheet::Named(new QCheckBox("Enabled", this), kTextEnabled);
    gridSnap_ = analysis_text_sheet::Named(new QCheckBox("Grid Snap", this), kTextGridSnap);
    pin_ = analysis_text_sheet::Named(new QCheckBox("Pin", this), kTextPin);
    for (QCheckBox* box : {enabled_, gridSnap_, pin_}) {
        switches->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { OnControlChanged(); });
    }
    switches->addStretch(1);
    layout_->addLayout(switches);
}

// Brings the shared settings into the controls. The mode and the page's colours are set before
// RefreshToolBar runs at the end, because it reads richMode_ to choose the visible box and the
// source of the format shown.
void CTextPage::OnInitDialog()
{
    // The page is never narrower than the buttons: none of them hides behind the bar's extension.
    int width = 0;
    for (QAction* action : tools_->actions())
        if (QWidget* button = tools_->widgetForAction(action))
            width += button->sizeHint().width() + tools_->layout()->spacing();
    const QMargins margins = tools_->contentsMargins();
    tools_->setMinimumWidth(width + margins.left() + margins.right() +
                            2 * tools_->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tools_) +
                            tools_->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, tools_) + 16);
    const CTextSettings& block = sheet_.settings;
    text_->setPlainText(QString::fromStdString(block.text));
    fontColor_ = block.font.color;
    backColor_ = highlightColor_ = block.backgroundColor;
    // The presence of RTF in the settings is what makes a block rich; there is no separate flag.
    // OnOK keeps to this by clearing rtfText for a plain text.
    richMode_ = !block.rtfText.empty();
    useRtf_->setChecked(richMode_);
    if (richMode_) {
        // Streaming and styling move the cursor and change the text, which would raise change
        // reports and tool bar refreshes on a half loaded box. The flag holds them back until the
        // text is complete.
        updating_ = true;
        rich_->setFont(CFont2(block.font).font);
        // A rich text that cannot be read comes as its plain text in the block's font and colours.
        if (!rich_->StreamInRTF(block.rtfText)) {
            rich_->SetTextQuiet(block.text, false);
            rich_->ApplyTextStyle(block.font, fontColor_, highlightColor_, backColor_, true);
            rich_->moveCursor(QTextCursor::End);
        }
        rich_->SetBackColor(block.backgroundColor);
        updating_ = false;
    }
    formula_->setChecked(block.formula);
    delimiters_->setText(QString::fromStdString(block.delimiters));
    // Setting the check box is not enough: it starts unchecked, so for a block without a formula
    // setChecked(false) changes nothing and toggled does not fire. The delimiters would then stay
    // enabled.
    delimiters_->setEnabled(block.formula);
    for (QWidget* hidden : {static_cast<QWidget*>(formula_), static_cast<QWidget*>(delimiters_),
                            static_cast<QWidget*>(delimiterLabel_)})
        hidden->setVisible(!block.flagMode);
    if (Schematic()) {
        enabled_->setChecked(block.enabled);
        gridSnap_->setChecked(block.gridSnap);
        pin_->setChecked(block.pin);
        // A flag has no formula, pin or switch of its own.
        enabled_->setVisible(!block.flagMode);
        pin_->setVisible(!block.flagMode);
    }
    angle_->setText(QString::number(block.angle));
    // findData gives -1 for a value that is not in the list, and the list then falls back to its
    // first entry. OnOK writes that entry back, so such a value becomes Top here and Right in the
    // list below.
    anchorV_->setCurrentIndex(std::max(0, anchorV_->findData(block.anchorV)));
    anchorH_->setCurrentIndex(std::max(0, anchorH_->findData(block.anchorH)));
    RenewFont();
    RenewColorBars();
    RefreshToolBar();
    if (richMode_)
        rich_->setFocus();
    else
        text_->setFocus();
}

void CTextPage::OnSetActive()
{
    RenewFont();
}

// Writes the controls into the shared settings. The font and the background colour are not read
// here, because their handlers have stored them at the moment of choice.
void CTextPage::OnOK()
{
    CTextSettings& block = sheet_.settings;
    block.formula = formula_->isChecked();
    block.delimiters = DelimitersFromBox(delimiters_->text().toStdString());
    const std::string typed = angle_->text().toStdString();
    block.angle = normalize_angle_text(typed.c_str());
    // The box is rewritten when the text of the stored angle differs from what was typed, so that
    // after an Apply the page shows the value really in use.
    if (std::to_string(block.angle) != typed)
        angle_->setText(QString::number(block.angle));
    block.anchorV = static_cast<uint8_t>(anchorV_->currentData().toInt());
    block.anchorH = static_cast<uint8_t>(anchorH_->currentData().toInt());
    if (Schematic()) {
        block.gridSnap = gridSnap_->isChecked();
        block.pin = pin_->isChecked();
        block.enabled = enabled_->isChecked();
    }
    if (richMode_) {
        CRichText rich = rich_->RichText();
        // The trim comes before both results are taken, so that the RTF and the plain text kept
        // beside it hold the same characters.
        analysis_text_sheet::TrimTrailingLineEnds(rich);
        block.rtfText = WriteRtf(rich);
        block.text = rich.PlainText();
    } else {
        block.text = WithoutTrailingLineEnds(text_->toPlainText().toStdString());
        // Old RTF left here would bring the block up in rich mode the next time, with the earlier
        // text in place of the one just typed.
        block.rtfText.clear();
    }
}

// Carries the text from one box to the other. Towards rich, the whole text starts in the block's
// font and the page's colours. Towards plain, the formats of single characters are lost, and what
// can be kept for the block as a whole is its dominant styles.
void CTextPage::SwitchRtf(bool toRich)
{
    CTextSettings& block = sheet_.settings;
    setUpdatesEnabled(false);
    updating_ = true;
    if (toRich) {
        rich_->setFont(CFont2(block.font).font);
        rich_->SetTextQuiet(text_->toPlainText().toStdString(), false);
        rich_->ApplyTextStyle(block.font, fontColor_, highlightColor_, backColor_, true);
        rich_->moveCursor(QTextCursor::End);
    } else {
        const CRichText rich = rich_->RichText();
        // Replaces the low four style bits with those that dominate in the rich text and leaves
        // the high bits as they are. With styleBits 0x13 and a dominant style of 0x04, the result
        // is 0x10 | 0x04 = 0x14.
        block.font.styleBits = static_cast<uint8_t>((block.font.styleBits & ~0x0F) | DominantStyles(rich, 0x0F));
        text_->setPlainText(QString::fromStdString(rich.PlainText()));
        // A plain text has one font colour and one background, so the page's colours go back to
        // the block's, and the highlight follows the background again.
        fontColor_ = block.font.color;
        backColor_ = highlightColor_ = block.backgroundColor;
        RenewFont();
        RenewColorBars();
    }
    // The new mode must be set and updating_ cleared before RefreshToolBar is called: it shows the
    // box that richMode_ names, and it returns at once while updating_ is set.
    richMode_ = toRich;
    updating_ = false;
    RefreshToolBar();
    setUpdatesEnabled(true);
    (richMode_ ? static_cast<QWidget*>(rich_) : static_cast<QWidget*>(text_))->setFocus();
    OnControlChanged();
}

void CTextPage::OnBuildCommand()
{
    // The same condition by which RefreshToolBar enables the button.
    if (!Schematic() || sheet_.settings.flagMode)
        return;
    const CTextSettings& block = sheet_.settings;
    // A plain text goes to the dialog as RTF of its text in the block's font and colours.
    CRichEditCtrl2 scratch;
    // A rich edit that is not shown, used as a converter: it turns a plain text into RTF for the
    // dialog and the dialog's RTF back into plain text.
    scratch.hide();
    std::string rtf;
    if (richMode_) {
        rich_->StreamOutRTF(rtf);
    } else {
        scratch.setFont(CFont2(block.font).font);
        scratch.SetTextQuiet(text_->toPlainText().toStdString(), false);
        scratch.ApplyTextStyle(block.font, fontColor_, highlightColor_, backColor_, true);
        scratch.StreamOutRTF(rtf);
    }
    // The dialog gets the address of rtf and leaves its result there, so the code after it reads
    // the same string it passed in.
    CBuildCommandDlg dialog(this, &rtf, {}, true);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Bold keywords cannot be kept in a plain box, so the page goes over to rich mode first.
    // SwitchRtf sets richMode_, and the next test then loads the dialog's RTF over the text it has
    // just converted. Without bold keywords a plain text stays plain.
    if (!richMode_ && dialog.KeywordsMadeBold()) {
        useRtf_->setChecked(true);
        SwitchRtf(true);
    }
    if (richMode_) {
        updating_ = true;
        rich_->StreamInRTF(rtf);
        rich_->moveCursor(QTextCursor::End);
        updating_ = false;
        RefreshToolBar();
    } else if (scratch.StreamInRTF(rtf)) {
        text_->setPlainText(scratch.toPlainText());
    }
    OnControlChanged();
}

void CTextPage::OnStyleButton(size_t index)
{
    static const uint8_t kBits[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut};
    if (richMode_) {
        // The first four buttons are style bits and the last two are scripts. The refresh
        // afterwards is needed because a checkable button flips on a click by itself, while its
        // state has to show the format the selection now has.
        if (index < std::size(kBits))
            rich_->ToggleSelectionStyle(kBits[index]);
        else
            rich_->ToggleSelectionScript(index == 4 ? kScriptSuper : kScriptSub);
        RefreshToolBar();
        OnControlChanged();
    } else if (index < std::size(kBits)) {
        ToggleStyle(kBits[index]);
    }
}

void CTextPage::OnFontColor()
{
    // The block's own font takes the colour in both modes, so that it is there when a rich text is
    // switched back to plain. In rich mode the selection is coloured as well, and the hidden plain
    // box is left until SwitchRtf renews it.
    sheet_.settings.font.color = fontColor_;
    if (richMode_)
        rich_->SetSelectionColor(fontColor_);
    else
        RenewFont();
    RenewColorBars();
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::OnBackColor(uint32_t color)
{
    sheet_.settings.backgroundColor = backColor_ = color;
    if (richMode_) {
        rich_->SetBackColor(color);
    } else {
        // In a plain text the highlight is the same thing as the background and follows it. In
        // rich mode it is a format of its own and keeps its colour.
        highlightColor_ = color;
        RenewFont();
    }
    RenewColorBars();
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::OnHighlight()
{
    // The button is disabled in plain mode; this test covers a call that comes some other way,
    // such as from the button's arrow work.
    if (!richMode_)
        return;
    rich_->SetSelectionHighlight(highlightColor_);
    RenewColorBars();
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::OnFaceChosen()
{
    const std::string face = faces_->currentText().toStdString();
    if (face.empty())
        return;
    FontSpec& font = sheet_.settings.font;
    if (richMode_) {
        rich_->SetSelectionFace(face);
        // In rich mode the block's font follows the choice when a stretch of text is selected.
        // With a bare cursor the block keeps its face. OnSizeChosen treats the height in the same
        // way.
        if (rich_->textCursor().hasSelection())
            font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face.c_str()));
    } else {
        font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face.c_str()));
        RenewFont();
    }
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::OnSizeChosen()
{
    // Points typed or chosen; an empty or unreadable size keeps the last one.
    bool ok = false;
    const double points = sizes_->currentText().toDouble(&ok);
    // Zero, negative and too large sizes are turned down like unreadable ones. The refresh puts
    // the size in force back into the box in place of what was typed.
    if (!ok || points <= 0 || points > kRtfMaxHalfPoints / 2) {
        RefreshToolBar();
        return;
    }
    // A negative height in screen pixels, rounded to the nearest: at 96 pixels per inch 12 points
    // give -16, and 10 points give 13.33 and so -13. The lower limit of 1 keeps a tiny size from
    // becoming 0, which RefreshToolBar reads as the default height.
    const int height = -std::max(1, static_cast<int>(points * ScreenPixelsPerInchY() / 72.0 + 0.5));
    FontSpec& font = sheet_.settings.font;
    if (richMode_) {
        // Rich text counts in half points, so 10.5 points are passed on as 21.
        rich_->SetSelectionSize(static_cast<int>(points * 2 + 0.5));
        if (rich_->textCursor().hasSelection())
            font.height = static_cast<int16_t>(height);
    } else {
        font.height = static_cast<int16_t>(height);
        RenewFont();
    }
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::RenewColorBars()
{
    static const char* const kLetters[] = {"A", "ab", "H"};
    const uint32_t colors[] = {fontColor_, backColor_, highlightColor_};
    for (size_t i = 0; i < std::size(colors); ++i)
        colors_[i]->setIcon(analysis_text_sheet::ColorBarIcon(kLetters[i], colors[i]));
}

void CTextPage::ToggleStyle(uint8_t bit)
{
    // Flips the bit in the block's font, so a second press takes the style off again. Used in
    // plain mode, where the style holds for the whole text.
    sheet_.settings.font.styleBits ^= bit;
    RenewFont();
    RefreshToolBar();
    OnControlChanged();
}

// Brings the tool bar in line with the present mode and format. It may be called after each
// change, because the signals it could raise are not the ones the handlers are connected to: they
// listen to clicked, activated and editingFinished, which programmed changes do not send.
void CTextPage::RefreshToolBar()
{
    // The rich box reports cursor and selection moves during programmed changes too. Whoever sets
    // updating_ has to call this again after clearing it, or the bar keeps its old state.
    if (updating_)
        return;
    static const uint8_t kBits[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut};
    text_->setVisible(!richMode_);
    rich_->setVisible(richMode_);
    const CRichFormat format = richMode_ ? rich_->SelectionFormat() : CRichFormat{};
    const uint8_t style = richMode_ ? format.style : sheet_.settings.font.styleBits;
    for (size_t i = 0; i < std::size(kBits); ++i)
        styles_[i]->setChecked((style & kBits[i]) != 0);
    // Superscript, subscript and the highlight are formats of rich text only.
    styles_[4]->setEnabled(richMode_);
    styles_[5]->setEnabled(richMode_);
    styles_[4]->setChecked(richMode_ && format.script == kScriptSuper);
    styles_[5]->setChecked(richMode_ && format.script == kScriptSub);
    colors_[2]->setEnabled(richMode_);
    buildCommand_->setEnabled(Schematic() && !sheet_.settings.flagMode);
    // The lists show the face and size of the selection, or of the block's font.
    const FontSpec& font = sheet_.settings.font;
    // The selection may have no face to report, and the block's font then fills the gap. The size
    // below falls back in the same way when halfPoints is not above zero.
    const std::string face = richMode_ && !format.face.empty() ? format.face : GetFaceName(font.faceIndex);
    const int16_t height = font.height != 0 ? font.height : static_cast<int16_t>(DefaultFontHeight());
    // Half points are halved and twips divided by 20, so 24 half points and 240 twips both give 12
    // points.
    const double points = richMode_ && format.halfPoints > 0 ? format.halfPoints / 2.0
                                                             : FontHeightToTwips(height) / 20.0;
    // A face the system does not have is listed all the same, so that the list shows it.
    const QString faceName = QString::fromStdString(face);
    // The comparison ignores case, so a face that differs from a listed one in its letter case is
    // not put in a second time.
    if (!faceName.isEmpty() && faces_->findText(faceName, Qt::MatchFixedString) < 0)
        faces_->insertItem(0, faceName);
    faces_->setCurrentIndex(faces_->findText(faceName, Qt::MatchFixedString));
    // Rounds to half points, which hides the loss from whole pixels: 10 points kept as 13 pixels
    // at 96 per inch measure 9.75, and round(19.5) / 2 shows 10 again.
    sizes_->setEditText(QString::number(std::round(points * 2) / 2));
    SelectMatchingStyle();
}

void CTextPage::SelectMatchingStyle()
{
    // Entry 0 is the placeholder and doubles as "not found": the search runs on while item is 0,
    // so the first matching style wins and a font without a match shows "<Select Style>". The
    // comparison is with the block's font, in rich mode too.
    int item = 0;
    const std::vector<CTextStyle>& styles = TextStyles();
    for (size_t i = 0; i < styles.size() && item == 0; ++i)
        if (analysis_text_sheet::SameFont(styles[i].font, sheet_.settings.font))
            item = std::max(0, styleList_->findData(static_cast<int>(i)));
    styleList_->setCurrentIndex(item);
}

void CTextPage::OnStyleChosen()
{
    const int style = styleList_->currentData().toInt();
    // The placeholder was chosen. The refresh sets the list back to the style that matches the
    // font, if there is one.
    if (style < 0 || style >= static_cast<int>(TextStyles().size())) {
        RefreshToolBar();
        return;
    }
    const FontSpec font = TextStyles()[static_cast<size_t>(style)].font;
    sheet_.settings.font = font;
    if (richMode_) {
        updating_ = true;
        // Without a selection the style goes to the whole text. The text has to be selected for
        // that, and the cursor is moved to the end afterwards so that the next key typed does not
        // replace everything. A selection made by the user is left standing.
        const bool all = !rich_->textCursor().hasSelection();
        if (all)
            rich_->SelectAll();
        rich_->ApplyStyleToSelection(font);
        if (all)
            rich_->moveCursor(QTextCursor::End);
        updating_ = false;
    } else {
        fontColor_ = font.color;
        RenewFont();
        RenewColorBars();
    }
    RefreshToolBar();
    OnControlChanged();
}

QMenu* CTextPage::BuildSpecialCharacterMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName("specialCharacters");
    QMenu* submenu = nullptr;
    const auto& table = analysis_text_sheet::kSpecialCharacters;
    // One pass over the table, with submenu as the only state: a title sets it, an empty entry
    // clears it, and a character goes into the submenu that is open. The loop index is what gives
    // the character its command number.
    for (size_t i = 0; i < std::size(table); ++i) {
        const QString text = QString::fromUtf8(table[i]);
        if (text.startsWith('&')) {
            submenu = menu->addMenu(text);
        } else if (text.isEmpty()) {
            submenu = nullptr;
        } else if (submenu) {
            QAction* item = submenu->addAction(text);
            item->setData(kTextSpecialCharFirst + static_cast<int>(i));
            connect(item, &QAction::triggered, this, [this, text] { InsertSpecialCharacter(text); });
        }
    }
    return menu;
}

// A selection in the box is replaced by the character. The focus goes back to the box so that
// typing can go on.
void CTextPage::InsertSpecialCharacter(const QString& character)
{
    if (richMode_) {
        rich_->insertPlainText(character);
        rich_->setFocus();
    } else {
        text_->insertPlainText(character);
        text_->setFocus();
    }
    OnControlChanged();
}

void CTextPage::OnCopyToList()
{
    // The rich box hands over RTF, which keeps the formats, and the plain box hands over bare
    // text.
    if (richMode_)
        AddRtfToClipboardList(this, rich_->SelectionRTF());
    else
        AddTextToClipboardList(this, analysis_text_sheet::SelectedPlainText(*text_));
}

void CTextPage::OnPasteFromList()
{
    std::string text;
    bool rich = false;
    // The branch for rich text below writes to rich_ without asking for the mode. It counts on a
    // plain page, which passes true as the second argument, getting no rich entry back.
    if (!PasteTextFromClipboardList(this, !richMode_, &text, &rich))
        return;
    CRichText runs;
    if (rich && ParseRtf(text, runs)) {
        rich_->ReplaceSelectionRich(runs);
        rich_->setFocus();
    } else if (richMode_) {
        rich_->insertPlainText(QString::fromStdString(text));
        rich_->setFocus();
    } else {
        text_->insertPlainText(QString::fromStdString(text));
        text_->setFocus();
    }
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::RenewFont()
{
    const CTextSettings& block = sheet_.settings;
    text_->setFont(CFont2(block.font).font);
    // The plain box shows the block's font colour on its background colour.
    QPalette colors = text_->palette();
    colors.setColor(QPalette::Text, ToQColor(block.font.color));
    // A background of "NONE" has no colour to paint, so the box takes the standard base colour. It
    // must be set explicitly, because the palette is a copy of the box's own and may still hold an
    // earlier background.
    colors.setColor(QPalette::Base, block.backgroundColor == kColorNone ? QPalette().color(QPalette::Base)
                                                                         : ToQColor(block.backgroundColor));
    text_->setPalette(colors);
}

// ---- Border page ----

CTextColorPage::CTextColorPage(CTextSheet& sheet) : CPropertyPage2(kBorderPage, "Border"), sheet_(sheet)
{
    setObjectName("borderPage");
    auto* form = new QFormLayout(this);
    auto* border = new QGroupBox("Border", this);
    auto* borderLayout = new QVBoxLayout(border);
    grid_ = analysis_text_sheet::Named(new CColorGrid(border), kBorderColor);
    // The grid is given the address of color_ and keeps the choice there; OnOK reads it from the
    // member and not from the grid.
    grid_->Init(&color_, kColorGridBaseId, true);
    borderLayout->addWidget(grid_);
    weight_ = analysis_text_sheet::Named(new QComboBox(this), kBorderWeight);
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    weight_->setToolTip("Weight (thickness) of the border");
    form->addRow(border);
    form->addRow("&Weight", weight_);
    connect(grid_, &CColorGrid::ColorCommand, this, [this] { OnControlChanged(); });
    connect(weight_, &QComboBox::activated, this, [this] { OnControlChanged(); });
}

void CTextColorPage::OnInitDialog()
{
    CTextSettings& block = sheet_.settings;
    // A weight of 0 is not in the list, so the settings themselves are raised to 1 when the page
    // opens.
    if (block.borderWeight == 0)
        block.borderWeight = 1;
    grid_->SetItemColor(block.borderColor);
    // The entry for a weight stands one place below its number: weight 3 is entry 2. A weight
    // above 10 shows as 10, and OnOK then stores 10.
    weight_->setCurrentIndex(std::clamp<int>(block.borderWeight, 1, 10) - 1);
}

void CTextColorPage::OnOK()
{
    sheet_.settings.borderColor = color_;
    sheet_.settings.borderWeight = static_cast<uint8_t>(weight_->currentData().toInt());
}

// ---- Sheet ----

CTextSheet::CTextSheet(const QString& caption, const char* positionKey, QWidget* parent)
    : CPropertySheet2(caption, nullptr, parent, nullptr)
{
    setSizeGripEnabled(true);
    SetPositionRect(DialogPositionRect(positionKey));
}

// The text page comes from the caller, so that a derived sheet can bring a page with controls of
// its own. The border page is the same for them and comes second.
void CTextSheet::AddPages(CTextPage* textPage)
{
    AddPage(textPage);
    AddPage(new CTextColorPage(*this));
}

// ---- Analysis text page ----

CAnalysisTextObjectPage::CAnalysisTextObjectPage(CTextSheet& sheet, CG2DView& view, CPlotObject& object)
    : CTextPage(sheet, kTextPageAnalysis), view_(view), object_(object)
{
    auto* binding = new QHBoxLayout;
    // The two radio buttons exclude each other without a button group because they have the same
    // parent widget.
    absolute_ = analysis_text_sheet::Named(new QRadioButton("Absolute", this), kTextAbsolute);
    absolute_->setStatusTip("Specifies that the text is to adhere to an absolute screen location.");
    relative_ = analysis_text_sheet::Named(new QRadioButton("Relative", this), kTextRelative);
    relative_->setStatusTip("Specifies the text is to adhere to a location relative to a curve.");
    curves_ = analysis_text_sheet::Named(new QListWidget(this), kTextCurveList);
    curves_->setStatusTip("Specifies the curve to adhere to for relative text.");
    curves_->setMaximumHeight(80);
    auto* radios = new QVBoxLayout;
    radios->addWidget(absolute_);
    radios->addWidget(relative_);
    binding->addLayout(radios);
    binding->addWidget(curves_, 1);
    // The base constructor has already laid out the common controls, so this row is placed under
    // them.
    layout_->addLayout(binding);
    connect(absolute_, &QRadioButton::clicked, this, [this] { OnAbsolute(); });
    connect(relative_, &QRadioButton::clicked, this, [this] { OnRelative(); });
}

void CAnalysisTextObjectPage::OnInitDialog()
{
    // The base page is filled first; the binding is then read from the plot object itself, as it
    // is not part of the shared text settings.
    CTextPage::OnInitDialog();
    InitBinding();
}

void CAnalysisTextObjectPage::InitBinding()
{
    const CObjectView view = view_.ObjectView();
    const std::vector<CPlot>* plots = view.plots;
    const int count = plots ? static_cast<int>(plots->size()) : 0;
    // An index outside the present list of plots counts as no binding, and the text is then
    // treated as absolute.
    const bool hasPlot = object_.plotIndex >= 0 && object_.plotIndex < count;
    (hasPlot ? relative_ : absolute_)->setChecked(true);
    const int bound = hasPlot ? object_.plotIndex : -1;
    // The anchor is noted as a screen position in the binding the text has now. OnOK turns the
    // same pixels back into coordinates of the binding chosen by then, so a change between
    // absolute and relative leaves the text where it stands on the screen.
    anchorX_ = CoordToPixel(view, bound, object_.x1, kPlotX);
    anchorY_ = CoordToPixel(view, bound, object_.y1, kPlotY);
    const int under = view_.PlotAtPoint(QPoint(anchorX_, anchorY_));
    // An absolute text offers the curves of the graph under its anchor, so that there is something
    // to choose from if it is made relative.
    const int listed = hasPlot ? object_.plotIndex : under;
    if (listed >= 0) {
        // The curves of the plot's graph on the view's page.
        const CPlot& owner = (*plots)[static_cast<size_t>(listed)];
        for (int i = 0; i < count; ++i) {
            const CPlot& plot = (*plots)[static_cast<size_t>(i)];
            // Leaves out hidden plots and those of another page or graph, so a row's number is not
            // a plot's index. With plots 0, 1 and 2 of one graph and plot 1 hidden, row 1 stands
            // for plot 2; the index is kept in the row's data for this reason.
            if (plot.hidden || plot.page != view_.Page() || plot.plotGroup != owner.plotGroup)
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(plot.yExpression), curves_);
            item->setData(Qt::UserRole, i);
            if (i == listed)
                curves_->setCurrentItem(item);
        }
    }
    curves_->setEnabled(hasPlot);
    if (hasPlot || under >= 0)
        return;
    // Nothing to follow under the anchor: the text stays absolute.
    relativeAllowed_ = false;
    // The absolute button was checked above and both buttons are now disabled, so the choice
    // cannot change while the sheet is open.
    absolute_->setEnabled(false);
    relative_->setEnabled(false);
    curves_->setEnabled(false);
}

void CAnalysisTextObjectPage::OnAbsolute()
{
    curves_->setEnabled(false);
    curves_->clearSelection();
    // Clearing the selection leaves the current row in place, and ReadBinding goes by the current
    // row, so that has to be cleared as well.
    curves_->setCurrentItem(nullptr);
    OnControlChanged();
}

void CAnalysisTextObjectPage::OnRelative()
{
    curves_->setEnabled(true);
    // The relative button is already checked when clicked arrives, so this takes the plot of the
    // current row. Without a current row, as after OnAbsolute, the object's plot index stays as it
    // is.
    ReadBinding();
    int plot = object_.plotIndex;
    // A text without a plot takes the one under its anchor, or plot 0 when there is none there.
    // The loop then looks for the row that carries this index; if no row does, the list's current
    // row does not change.
    if (plot < 0)
        plot = std::max(0, view_.PlotAtPoint(QPoint(anchorX_, anchorY_)));
    for (int row = 0; row < curves_->count(); ++row)
        if (curves_->item(row)->data(Qt::UserRole).toInt() == plot)
            curves_->setCurrentRow(row);
    OnControlChanged();
}

// Writes the chosen binding into the plot object. Absolute is stored as -1 in both indexes and
// both ids; relative puts the same plot into both indexes, and without a current row it leaves
// them unchanged.
void CAnalysisTextObjectPage::ReadBinding()
{
    if (absolute_->isChecked()) {
        object_.plotIndex = object_.plotIndex2 = -1;
        object_.plotId = object_.plotId2 = -1;
        return;
    }
    if (!relativeAllowed_)
        return;
    if (QListWidgetItem* item = curves_->currentItem())
        object_.plotIndex = object_.plotIndex2 = item->data(Qt::UserRole).toInt();
}

void CAnalysisTextObjectPage::OnOK()
{
    CTextPage::OnOK();
    // The binding has to be read before the coordinates are worked out, because PixelToCoord is
    // given the new plotIndex. When a text bound to plot 2 is made absolute, the noted pixels are
    // converted with -1 and not with 2.
    ReadBinding();
    const CObjectView view = view_.ObjectView();
    object_.x1 = PixelToCoord(view, object_.plotIndex, anchorX_, kPlotX);
    object_.y1 = PixelToCoord(view, object_.plotIndex, anchorY_, kPlotY);
}

// ---- Analysis text sheet ----

CAnalysisTextSheet::CAnalysisTextSheet(CG2DView& view, CPlotObject& object, bool addMode)
    : CTextSheet("Analysis Text", "AnalysisText", &view), view_(view), object_(object), addMode_(addMode)
{
    setObjectName("AnalysisText");
    // The settings must be loaded before the pages are made and shown, as the pages work on them.
    // The copy in saved_ is what OnCancel goes back to, so it is taken before a page can touch the
    // object.
    LoadTextSettings(settings, object_);
    saved_.CopyFrom(object_);
    AddPages(new CAnalysisTextObjectPage(*this, view_, object_));
    ApplyButton()->setVisible(!addMode_);
}

int CAnalysisTextSheet::Run()
{
    return DoModal() == QDialog::Accepted ? kSheetOk : kSheetCancel;
}

void CAnalysisTextSheet::SaveFirstUndo()
{
    // The step is saved before the pages change the object's binding.
    if (firstApply_ && !addMode_)
        view_.Document().SaveUndo("Text change");
    firstApply_ = false;
}

void CAnalysisTextSheet::ApplyPages()
{
    // The order matters: first the undo step with the object as it was, then the pages, which
    // write the settings and the binding, and last the settings into the object. OnOK follows the
    // same order.
    SaveFirstUndo();
    CTextSheet::ApplyPages();
    ApplyToObject();
}

void CAnalysisTextSheet::OnOK()
{
    SaveFirstUndo();
    CTextSheet::OnOK();
    ApplyToObject();
}

void CAnalysisTextSheet::ApplyToObject()
{
    CG2DDoc& doc = view_.Document();
    StoreTextSettings(settings, object_);
    // The formula is evaluated after the settings are stored, since it works on the text now in
    // the object. The notification comes last, so that it goes out with the finished object, and
    // is left out while the object is still being added.
    EvaluateTextFormula(doc, object_);
    if (!addMode_)
        NotifyObjectsEdited(doc);
}

void CAnalysisTextSheet::OnCancel()
{
    // Asked before the base class closes the sheet, so that the answer is the one from before the
    // cancel.
    const bool wasApplied = Applied();
    CTextSheet::OnCancel();
    if (!wasApplied)
        return;
    // What was applied goes back to the object as it was when the sheet opened.
    const uint16_t state = object_.style.state;
    object_.CopyFrom(saved_);
    // The state word is carried over the copy: it keeps its present value, while the rest of what
    // CopyFrom restores goes back to the opening state.
    object_.style.state = state;
    // Cancels the step that the first Apply saved, since the change it belonged to has been taken
    // back.
    view_.Document().CancelUndoStep(false);
    view_.RepaintNow();
}
