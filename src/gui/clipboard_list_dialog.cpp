/*
 * Runs modal dialogs over the shared in-memory list that ClipboardList() returns, and offers
 * functions that add an entry to it or take one out for pasting. The list dialog changes that list
 * in place as the user deletes, renames or types, and keeps a copy from its opening so that Cancel
 * can put it back. The dialog does not write the file: its callers save after OK. The adding
 * functions load the list first, stop if that fails, then prompt for a name, append and save.
 * Entries are handed around as indices into the whole list, because a kind mask can make row
 * numbers differ from them.
 */
#include "gui/clipboard_list_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "circuit/clip_fragment.h"
#include "gui/edit_controls.h"
#include "gui/page_pictures.h"
#include "gui/page_view.h"
#include "support/message_dialog.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace clipboard_list_dialog {

// The object name by which a control can be found from its id, for example 20761 gives "c20761".
QString ControlName(int id)
{
    return QString("c%1").arg(id);
}

// The plain text of a rich text (the RTF itself when it cannot be read).
std::string PlainOfRtf(const std::string& rtf)
{
    CRichText rich;
    // Returning the source keeps the result non-empty for an unreadable entry, so previews,
    // proposed names and pastes still have something to show.
    if (!ParseRtf(rtf, rich))
        return rtf;
    return rich.PlainText();
}

} // namespace clipboard_list_dialog

// ---- Clipboard Name ----

CClipboardNameDlg::CClipboardNameDlg(QWidget* parent, const std::string& proposed)
    : CDialog2(kClipboardNameTemplate, nullptr, parent), name(proposed)
{
    setWindowTitle("Clipboard Name");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter a name to identify this entry by", this));
    edit_ = new QLineEdit(QString::fromStdString(proposed), this);
    edit_->setObjectName(clipboard_list_dialog::ControlName(kClipboardNameEdit));
    edit_->selectAll();
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CClipboardNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CClipboardNameDlg::reject);
}

void CClipboardNameDlg::OnOK()
{
    // The public name changes on OK alone; after Cancel it still holds the proposal, so a caller
    // has to test the dialog's result before reading it.
    name = edit_->text().toStdString();
    CDialog2::OnOK();
}

std::string PromptClipboardName(QWidget* parent, const std::string& name)
{
    CClipboardNameDlg dialog(parent, name);
    // Cancel and an OK on an emptied line both end as "", and the callers take "" as "do nothing".
    if (dialog.DoModal() != kIdOk)
        return "";
    return dialog.name;
}

// ---- Clipboard List ----

CClipboardDlg::CClipboardDlg(QWidget* parent, uint32_t mask) : CDialog2(kClipboardListTemplate, parent, nullptr), mask_(mask)
{
    setWindowTitle("Clipboard List");
    setObjectName("ClipboardList");
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    list_ = new QTreeWidget(this);
    list_->setObjectName(clipboard_list_dialog::ControlName(kClipboardListView));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Type", "Name"});
    panes->addWidget(list_, 1);
    textPreview_ = new QPlainTextEdit(this);
    textPreview_->setObjectName(clipboard_list_dialog::ControlName(kClipboardTextPreview));
    // A Text entry's text is edited in the dialog on the whole list (Edit Clipboard List...); where
    // entries are chosen for pasting it is only shown.
    textPreview_->setReadOnly(!Editing());
    richPreview_ = new CRichEditCtrl2(this);
    richPreview_->setObjectName(clipboard_list_dialog::ControlName(kClipboardRichPreview));
    richPreview_->setReadOnly(true);
    // textChanged also fires when the program sets the text, which is why OnItemChanged blocks the
    // box's signals while it loads an entry.
    connect(textPreview_, &QPlainTextEdit::textChanged, this, [this] { OnTextChange(); });
    picturePreview_ = new QLabel(this);
    picturePreview_->setObjectName(clipboard_list_dialog::ControlName(kClipboardPicturePreview));
    picturePreview_->setFrameShape(QFrame::Panel);
    picturePreview_->setFrameShadow(QFrame::Sunken);
    picturePreview_->setAlignment(Qt::AlignCenter);
    picturePreview_->setWordWrap(true);
    picturePreview_->setMinimumSize(160, 120);
    panes->addWidget(textPreview_, 1);
    panes->addWidget(richPreview_, 1);
    panes->addWidget(picturePreview_, 1);
    layout->addLayout(panes, 1);
    // A centred row: Delete, Rename, OK, Cancel and Help.
    auto* buttons = new QHBoxLayout;
    // Makes one button of the row, named by its id. Auto-default is off because a QPushButton in a
    // dialog would otherwise take Enter whenever it has the focus; Enter goes to OK, the default
    // button.
    const auto button = [this, buttons](const char* text, int id) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(clipboard_list_dialog::ControlName(id));
        pushButton->setAutoDefault(false);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    buttons->addStretch(1);
    delete_ = button("Delete", kClipboardDelete);
    rename_ = button("Rename", kClipboardRename);
    QPushButton* ok = button("OK", kIdOk);
    ok->setDefault(true);
    QPushButton* cancel = button("Cancel", kIdCancel);
    QPushButton* help = button("&Help...", 9);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CClipboardDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CClipboardDlg::reject);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(rename_, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { OnItemChanged(); });
    resize(480, 260);
    SetPositionRect(DialogPositionRect("Clipboard"));
}

void CClipboardDlg::OnInitDialog()
{
    LoadClipboardList();
    // The copy for Cancel is taken after the load and before any row can be edited, so it holds
    // the list exactly as the user first sees it.
    saved_ = ClipboardList();
    HidePreviews();
    // The name column takes what the type column leaves of the list's width.
    const int width = list_->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 3;
    list_->setColumnWidth(0, std::max(0, width) * 2 / 5);
    list_->header()->setStretchLastSection(true);
    // No row is current after filling, so UpdateButtons starts with Delete and Rename disabled and
    // the previews stay hidden until a row is picked.
    FillList();
    UpdateButtons();
    CDialog2::OnInitDialog();
}

// Rebuilds the rows from the shared list. The old current row is lost and no change is signalled,
// so a caller that wants a selection has to call SelectRow afterwards.
void CClipboardDlg::FillList()
{
    // Without the blocker, clearing the rows would run OnItemChanged in the middle of the rebuild.
    const QSignalBlocker blocker(list_);
    list_->clear();
    const std::vector<CClipItem>& entries = ClipboardList();
    for (size_t i = 0; i < entries.size(); ++i) {
        if ((entries[i].kind & mask_) == 0)
            continue;
        auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(ClipItemKindName(entries[i])),
                                                QString::fromStdString(entries[i].name)});
        // Each row carries its entry's index in the whole list. If entry 0 is a Circuit and entry
        // 1 a Text, a dialog on the text kinds shows entry 1 in row 0. An erase shifts the later
        // indices, so the rows must be refilled after it.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
    }
}

int CClipboardDlg::FocusedEntry() const
{
    const QTreeWidgetItem* row = list_->currentItem();
    return row ? row->data(0, Qt::UserRole).toInt() : -1;
}

// Makes a row current and refreshes the preview. A row out of range leaves the current one as it
// is.
void CClipboardDlg::SelectRow(int row)
{
    list_->setFocus();
    if (row >= 0 && row < list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(row));
    // Called directly because the list sends no change signal when the row was already the current
    // one, and the preview still has to be renewed.
    OnItemChanged();
}

// Shows the preview that fits the focused entry and hides the others. With no focused entry the
// kind is 0, which matches none of the tests, so all three boxes disappear.
void CClipboardDlg::OnItemChanged()
{
    const int entry = FocusedEntry();
    const std::vector<CClipItem>& entries = ClipboardList();
    const bool shown = entry >= 0 && entry < static_cast<int>(entries.size());
    const uint32_t kind = shown ? entries[static_cast<size_t>(entry)].kind : 0;
    CClipLimits limits;
    // A Limits entry is recognised by reading its record, not by one kind constant, since its kind
    // depends on the analysis it belongs to.
    const bool isLimits = shown && ClipLimitsOf(entries[static_cast<size_t>(entry)], &limits);
    textPreview_->setVisible(kind == kClipText || isLimits);
    richPreview_->setVisible(kind == kClipRtf);
    picturePreview_->setVisible(kind == kClipCircuit || kind == kClipImage);
    if (kind == kClipCircuit || kind == kClipImage) {
        // The visibility changes above only schedule a new layout; without activating it here the
        // preview would be scaled to the label's old size.
        layout()->activate();   // the picture area's size as it shows now
        if (kind == kClipCircuit)
            ShowCircuitPreview(entries[static_cast<size_t>(entry)]);
        else
            ShowImagePreview(entries[static_cast<size_t>(entry)]);
    }
    if (kind == kClipText || isLimits) {
        const std::string text = isLimits ? ClipLimitsText(limits) : FromClipLineEnds(entries[static_cast<size_t>(entry)].text);
        // Loading the box is not an edit: unblocked, textChanged would make OnTextChange write the
        // text straight back into the entry.
        const QSignalBlocker quiet(textPreview_);
        textPreview_->setPlainText(QString::fromStdString(text));
        // The run options' lines are shown, not edited.
        textPreview_->setReadOnly(isLimits || !Editing());
    } else if (kind == kClipRtf) {
        const std::string& rtf = entries[static_cast<size_t>(entry)].text;
        // When the rich box does not accept the RTF, it gets the plain text, or the RTF source if
        // that cannot be parsed either.
        if (!richPreview_->StreamInRTF(rtf))
            richPreview_->SetTextQuiet(clipboard_list_dialog::PlainOfRtf(rtf), false);
    }
    UpdateButtons();
}

void CClipboardDlg::HidePreviews()
{
    textPreview_->hide();
    richPreview_->hide();
    picturePreview_->hide();
}

// Reads the fragment into a temporary document, renders it through a view and keeps just the
// resulting pixmap. The view refers to the document, so the document is declared first and
// destroyed last.
void CClipboardDlg::ShowCircuitPreview(const CClipItem& item)
{
    std::unique_ptr<CCTDoc> circuit;
    const int read = ReadFragmentLines(FragmentSectionsOf(item), &circuit);
    if (read != kStatusOk || !circuit) {
        picturePreview_->setPixmap(QPixmap());
        picturePreview_->setText("The circuit of this entry cannot be read.");
        return;
    }
    CCirView view(*circuit, 0, 0);
    const QRect shown = PagePictureArea(view);
    const QSize area = picturePreview_->contentsRect().size() - QSize(4, 4);
    if (area.width() <= 0 || area.height() <= 0 || shown.isEmpty())
        return;
    // Document units per pixel: the larger ratio, so that the whole extent fits.
    const double zoom = std::max(static_cast<double>(shown.width()) / area.width(),
                                 static_cast<double>(shown.height()) / area.height());
    // QLabel::setText drops the label's picture, so the old message is cleared before the new
    // pixmap is set, not after.
    picturePreview_->setText(QString());
    picturePreview_->setPixmap(QPixmap::fromImage(view.RenderImage(area, zoom, shown.topLeft())));
}

void CClipboardDlg::ShowImagePreview(const CClipItem& item)
{
    QImage image;
    // The entry's text holds the bytes of an image file, and Qt finds the format from their
    // content.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(item.text.data()), static_cast<int>(item.text.size()))) {
        picturePreview_->setPixmap(QPixmap());
        picturePreview_->setText("The image of this entry cannot be read.");
        return;
    }
    const QSize whole = picturePreview_->contentsRect().size();
    const QSize area = whole - QSize(4, 4);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The canvas covers the whole contents area, while the image is limited to that area less 4
    // pixels each way, which leaves the 2 pixel margin on every side.
    QImage shown(whole, QImage::Format_RGB32);
    shown.fill(Qt::white);
    if (image.width() > 0 && image.height() > 0) {
        QSize size = image.size();
        if (size.width() > area.width() || size.height() > area.height()) {
            // An image of 300 by 100 in an area of 150 by 100 has the ratios 0.5 and 1.0; the
            // smaller gives 150 by 50 and keeps the proportions. An image that already fits skips
            // this and is not enlarged.
            const double ratio = std::min(static_cast<double>(area.width()) / size.width(),
                                          static_cast<double>(area.height()) / size.height());
            size = QSize(static_cast<int>(size.width() * ratio), static_cast<int>(size.height() * ratio));
        }
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(2, 2), size), image);
    }
    picturePreview_->setText(QString());
    picturePreview_->setPixmap(QPixmap::fromImage(shown));
}

// Writes the typed text into the shared list at once, with the line ends converted the opposite
// way to loading. The kind test keeps the lines shown for a Limits entry from replacing its
// record. Nothing reaches the file until a caller saves after OK.
void CClipboardDlg::OnTextChange()
{
    const int entry = FocusedEntry();
    std::vector<CClipItem>& entries = ClipboardList();
    if (!Editing() || entry < 0 || entry >= static_cast<int>(entries.size()) ||
        entries[static_cast<size_t>(entry)].kind != kClipText)
        return;
    entries[static_cast<size_t>(entry)].text = ToClipLineEnds(textPreview_->toPlainText().toStdString());
}

void CClipboardDlg::UpdateButtons()
{
    const bool focused = list_->topLevelItemCount() > 0 && list_->currentItem() != nullptr;
    delete_->setEnabled(focused);
    rename_->setEnabled(focused);
}

void CClipboardDlg::OnDelete()
{
    const int entry = FocusedEntry();
    std::vector<CClipItem>& entries = ClipboardList();
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return;
    // The row is noted before FillList, which discards the current item.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    entries.erase(entries.begin() + entry);
    FillList();
    if (list_->topLevelItemCount() == 0) {
        textPreview_->hide();
        richPreview_->hide();
        list_->setFocus();
        UpdateButtons();
        return;
    }
    // The selection stays at the same row, which now holds the following entry, or moves up when
    // the last one went: deleting row 2 of 3 selects min(2, 1) = 1.
    SelectRow(std::min(row, list_->topLevelItemCount() - 1));
}

void CClipboardDlg::OnRename()
{
    const int entry = FocusedEntry();
    std::vector<CClipItem>& entries = ClipboardList();
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return;
    const std::string name = PromptClipboardName(this, entries[static_cast<size_t>(entry)].name);
    if (name.empty())
        return;
    // The temporary Text entry is built just to run the name through the same clean-up that new
    // text entries get.
    entries[static_cast<size_t>(entry)].name = TextClipItem(name, "").name;   // line breaks as blanks
    FillList();
    // Refilling lost the selection. Renaming does not move the entry, so its row is found again by
    // the stored index; the row number alone would not do in a masked list.
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->data(0, Qt::UserRole).toInt() == entry)
            SelectRow(row);
}

void CClipboardDlg::OnOK()
{
    // Taken while the rows still exist. It is -1 when OK is pressed with no row focused, so
    // callers check the range.
    chosen_ = FocusedEntry();
    CDialog2::OnOK();
}

void CClipboardDlg::OnCancel()
{
    // Undoes deletions, renames and typed text together. The dialog has saved nothing so far, so
    // the file needs no undoing.
    ClipboardList() = saved_;
    chosen_ = -1;
    CDialog2::OnCancel();
}

// ---- Text boxes ----

namespace clipboard_list_dialog {

// The common path for text and rich text: the item arrives without a name, and plain supplies the
// words proposed for it. The checks come before the prompt, so that the user is not asked to name
// something that cannot be added.
bool AddEntry(QWidget* parent, CClipItem item, const std::string& plain)
{
    // A list that cannot be read takes nothing (its file would lose what it holds).
    if (item.text.empty() || LoadClipboardList() != kStatusOk)
        return false;
    const std::string name = PromptClipboardName(parent, ClipNameFromText(plain));
    if (name.empty())
        return false;
    item.name = TextClipItem(name, "").name;
    ClipboardList().push_back(std::move(item));
    return SaveClipboardList() == kStatusOk;
}

} // namespace clipboard_list_dialog

bool AddTextToClipboardList(QWidget* parent, const std::string& text)
{
    // The stored text gets the list's line ends, while the proposed name is made from the text as
    // it came.
    return clipboard_list_dialog::AddEntry(parent, TextClipItem("", ToClipLineEnds(text)), text);
}

bool AddRtfToClipboardList(QWidget* parent, const std::string& rtf)
{
    return clipboard_list_dialog::AddEntry(parent, RtfClipItem("", rtf), clipboard_list_dialog::PlainOfRtf(rtf));
}

bool PasteTextFromClipboardList(QWidget* parent, bool plainTarget, std::string* text, bool* rich)
{
    // Both results are reset first, so a caller sees an empty text and false after Cancel too.
    text->clear();
    *rich = false;
    CClipboardDlg dialog(parent, kClipTextKinds);
    if (dialog.DoModal() != kIdOk)
        return false;
    // Saved before the choice is checked: OK also confirms deletions and renames, even when no
    // entry is focused.
    SaveClipboardList();
    const int entry = dialog.ChosenEntry();
    const std::vector<CClipItem>& entries = ClipboardList();
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return false;
    const CClipItem& item = entries[static_cast<size_t>(entry)];
    CRichText readable;
    // The parse is a test and its result is dropped; what a rich target receives is the stored RTF
    // itself. An RTF entry for a plain target fails the middle condition and goes to the branch
    // below.
    if (item.kind == kClipRtf && !plainTarget && ParseRtf(item.text, readable)) {
        *text = item.text;
        *rich = true;
    } else {
        // A rich text that cannot be read comes as its source.
        *text = FromClipLineEnds(item.kind == kClipRtf ? clipboard_list_dialog::PlainOfRtf(item.text) : item.text);
    }
    return true;
}

bool AddCircuitToClipboardList(QWidget* parent, const std::string& proposed, const std::vector<std::string>& sections)
{
    if (sections.empty() || LoadClipboardList() != kStatusOk)
        return false;
    const std::string name = PromptClipboardName(parent, proposed);
    if (name.empty())
        return false;
    ClipboardList().push_back(CircuitClipItem(name, sections));
    return SaveClipboardList() == kStatusOk;
}

namespace clipboard_list_dialog {

// The index returned counts in the whole list, whatever the mask hid, and holds until the list is
// next changed. OK without a focused row gives -1, the same as Cancel.
int ChooseEntry(QWidget* parent, uint32_t mask)
{
    CClipboardDlg dialog(parent, mask);
    if (dialog.DoModal() != kIdOk)
        return -1;
    SaveClipboardList();
    return dialog.ChosenEntry();
}

} // namespace clipboard_list_dialog

int ChooseClipItemForSchematic(QWidget* parent)
{
    return clipboard_list_dialog::ChooseEntry(parent, kClipSchematicKinds);
}

int ChooseClipItemForPlot(QWidget* parent)
{
    return clipboard_list_dialog::ChooseEntry(parent, kClipPlotKinds);
}

void OnEditClipboardList(QWidget* parent)
{
    // This mask is the one for which Editing() is true, so the text box can be typed in here.
    CClipboardDlg dialog(parent, kClipAllKinds);
    if (dialog.DoModal() == kIdOk)
        SaveClipboardList();
}

bool AddImageToClipboardList(QWidget* parent)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull() || LoadClipboardList() != kStatusOk)
        return false;
    // The image is encoded before the prompt, so a failure to encode ends the call without asking
    // for a name.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return false;
    std::string source = "Clipboard.bmp";
    // The mime data belongs to the system clipboard and may go away once the prompt runs its event
    // loop, so everything needed from it is read before then. A local file /pics/logo.png gives
    // the name "logo.png", though the bytes stored are still BMP.
    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().front().isLocalFile())
        source = QFileInfo(data->urls().front().toLocalFile()).fileName().toStdString();
    const std::string name = PromptClipboardName(parent, source);
    if (name.empty())
        return false;
    ClipboardList().push_back(ImageClipItem(name, source, bytes.toStdString()));
    return SaveClipboardList() == kStatusOk;
}

bool AddLimitsToClipboardList(QWidget* parent, const CClipLimits& limits)
{
    // A result of 0 means that the list has no entry kind for this analysis, so there is nothing
    // to store the limits as.
    if (ClipKindFromAnalysis(limits.kind) == 0 || LoadClipboardList() != kStatusOk)
        return false;
    const std::string name = PromptClipboardName(parent, "Limit");
    if (name.empty())
        return false;
    ClipboardList().push_back(LimitsClipItem(name, limits));
    return SaveClipboardList() == kStatusOk;
}

bool ChooseClipLimits(QWidget* parent, int analysisKind, CClipLimits* limits)
{
    const uint32_t kind = ClipKindFromAnalysis(analysisKind);
    if (kind == 0)
        return false;
    // The kind serves directly as the mask, so limits saved for another analysis are not offered.
    CClipboardDlg dialog(parent, kind);
    if (dialog.DoModal() != kIdOk)
        return false;
    SaveClipboardList();
    const int entry = dialog.ChosenEntry();
    const std::vector<CClipItem>& entries = ClipboardList();
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return false;
    return ClipLimitsOf(entries[static_cast<size_t>(entry)], limits);
}

// Any kind other than RTF passes through as its stored text, so a caller should pick Text and RTF
// entries before asking.
std::string ClipItemPlainText(const CClipItem& item)
{
    return FromClipLineEnds(item.kind == kClipRtf ? clipboard_list_dialog::PlainOfRtf(item.text) : item.text);
}
