/*
 * Two property pages that edit the program-wide defaults for model plots. The colour page ties its
 * entries to named records and leaves the editing to CColorFontPage, adding a reset and a sample
 * drawn from the edited values. The format page edits working copies of three number formats and
 * writes them to the records on OK. Both resets change the records at once and then reload what
 * the page shows.
 */
#include "gui/model_program_pages.h"

#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/format_dialog.h"
#include "plots/plot_default_records.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <iterator>

namespace model_program_pages {

// The record name is the key for FindNamedItem, the caption is only shown. The kind tells a plain
// colour from an entry that also has a font.
struct CModelColorRow {
    const char* caption;
    const char* record;   // the named colour of the default records
    int helpId;
    int kind;
};
// The entries in the page's order: five colours, then the scale's colour with its font.
const CModelColorRow kModelColors[] = {
    {"Grid", "MDL Grid", 19300, kColorEntryColor},
    {"Graph Background", "MDL Graph Background", 19301, kColorEntryColor},
    {"Window Background", "MDL Window Background", 19156, kColorEntryColor},
    {"Curve", "MDL Curve", 19302, kColorEntryColor},
    {"Data Points", "MDL Data Points", 19303, kColorEntryColor},
    {"Scale", "MDL Scale", 19304, kColorEntryText},
};
// DrawSample compares this with the number of entries to learn whether every record was found.
constexpr int kModelColorCount = static_cast<int>(std::size(kModelColors));

// The entry last selected, kept while the program runs.
int& LastModelColorEntry()
{
    // Handed out by reference, so the colour page both reads and assigns it through this function.
    // It starts at 0, the Grid entry.
    static int last = 0;
    return last;
}

// The index is 0 for the X scale, 1 for the Y scale and 2 for the parameters, with no range check.
// The pointer leads to the record itself, so writing through it changes the program-wide format.
CNumFormat* ProgramFormat(int which)
{
    CPreferenceRecords& records = PreferenceRecords();
    CNumFormat* const formats[3] = {&records.modelScaleX, &records.modelScaleY, &records.modelParameter};
    return formats[which];
}

const char* const kScaleText = "40.00";

} // namespace model_program_pages

// ---- CMDLColorPage ----

CMDLColorPage::CMDLColorPage() : CColorFontPage(kMdlColorTemplate, "Color/Font")
{
    // Entries follow the table's order, which DrawSample relies on. A row whose record is not
    // found is left out.
    for (const model_program_pages::CModelColorRow& row : model_program_pages::kModelColors)
        if (CNamedItem* item = FindNamedItem(row.record))
            AddEntry(row.caption, row.helpId, row.kind, &item->font);
    setStatusTip("Sets the colors and the scale font of new model program windows.");
    DefaultButton()->setStatusTip("This restores the internal default settings.");
}

void CMDLColorPage::OnInitDialog()
{
    SetDefaultButton()->hide();
    // Must be set before the base class's OnInitDialog, which would otherwise run without the
    // remembered entry.
    startEntry_ = model_program_pages::LastModelColorEntry();
    CColorFontPage::OnInitDialog();
}

void CMDLColorPage::OnOK()
{
    CColorFontPage::OnOK();
    // Only OK remembers the entry; leaving the page another way keeps the earlier one.
    model_program_pages::LastModelColorEntry() = CurrentEntry();
}

void CMDLColorPage::OnDefault()
{
    // The order counts: the base class is told before the records change, and the entries are
    // reloaded after it, so that they show the built-in values.
    NoteTargetsReset();
    ResetModelColors();
    ReloadEntries();
    SetModified(true);
}

void CMDLColorPage::DrawSample(QPainter& painter, const QRect& area) const
{
    const std::vector<CColorFontEntry>& entries = Entries();
    // The entries are taken by position below. Without the Curve record, for example, there would
    // be five and index 3 would be Data Points, so nothing is drawn unless all are there.
    if (static_cast<int>(entries.size()) != model_program_pages::kModelColorCount)
        return;
    const FontSpec& grid = entries[0].edited;
    const FontSpec& graph = entries[1].edited;
    const FontSpec& window = entries[2].edited;
    const FontSpec& curve = entries[3].edited;
    const FontSpec& points = entries[4].edited;
    const FontSpec& scale = entries[5].edited;
    CLogFont logFont;
    FontSpec::ToLogFont(scale, &logFont);
    const QFont scaleFont = FontOfLogFont(logFont);
    const int textWidth = QFontMetrics(scaleFont).horizontalAdvance(model_program_pages::kScaleText);

    painter.fillRect(area, ToQColor(window.color));
    QRect inner = area.adjusted(5, 5, -5, -5);
    // Leaves room for the scale text on the left. With the area starting at 0 and a text 30 wide,
    // the graph begins at 5 + 30 + 6 = 41, and the text, drawn from 4, ends at about 34.
    inner.setLeft(inner.left() + textWidth + 6);
    painter.fillRect(inner, ToQColor(graph.color));
    painter.setPen(ToQColor(grid.color));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner);
    const QPoint centre = inner.center();
    painter.drawLine(inner.left(), centre.y(), inner.right(), centre.y());
    painter.drawLine(centre.x(), inner.top(), centre.x(), inner.bottom());
    painter.setPen(ToQColor(curve.color));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The ellipse
    // is twice the graph's size, so its centre is at the graph's lower right corner; the quarter
    // from 90 to 180 degrees rises from the lower left corner to the upper right.
    painter.drawArc(QRect(inner.left(), inner.top(), inner.width() * 2, inner.height() * 2), 90 * 16, 90 * 16);
    painter.setPen(ToQColor(points.color));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(inner.right() - 4, inner.bottom() - 4, 4, 4));
    painter.drawRect(QRect(centre.x() - 2, inner.top() + 10, 5, 5));
    painter.drawRect(QRect(inner.left(), inner.top(), 4, 4));
    painter.setFont(scaleFont);
    painter.setPen(ToQColor(scale.color));
    // The point given to drawText lies on the baseline, so the ascent is added to put the top of
    // the text 2 pixels below the area's edge.
    painter.drawText(QPoint(area.left() + 4, area.top() + 2 + QFontMetrics(scaleFont).ascent()),
                     model_program_pages::kScaleText);
}

// ---- CMDLFormatPage ----

CMDLFormatPage::CMDLFormatPage() : CPropertyPage2(kMdlFormatTemplate, "Formats")
{
    setStatusTip("Sets the numeric formats of new model program windows.");
    auto* layout = new QGridLayout(this);
    const char* const captions[3] = {"X Scale", "Y Scale", "Parameters"};
    const int buttons[3] = {kMdlFormatXButton, kMdlFormatYButton, kMdlFormatParameterButton};
    const int labels[3] = {kMdlFormatXLabel, kMdlFormatYLabel, kMdlFormatParameterLabel};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(captions[i], this), i, 0);
        auto* button = new QPushButton("Format...", this);
        // The control's number serves as its object name, so it can be looked up by id.
        button->setObjectName(QString::number(buttons[i]));
        layout->addWidget(button, i, 1);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QString::number(labels[i]));
        layout->addWidget(labels_[i], i, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { EditFormat(i); });
    }
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName(QString::number(kColorFontDefault));
    defaults->setStatusTip("This restores the internal default settings.");
    layout->addWidget(defaults, 3, 0);
    // The empty row 4 takes the spare height and keeps the rows together at the top; the
    // description column takes the spare width.
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

void CMDLFormatPage::OnInitDialog()
{
    // Two copies are taken: working_ is what the user edits, initial_ stays untouched for
    // OnCancel.
    for (int i = 0; i < 3; ++i) {
        working_[i] = *model_program_pages::ProgramFormat(i);
        initial_[i] = working_[i];
    }
    ShowDescriptions();
}

void CMDLFormatPage::ShowDescriptions()
{
    for (int i = 0; i < 3; ++i)
        labels_[i]->setText(QString::fromStdString(working_[i].GetDescription()));
}

void CMDLFormatPage::EditFormat(int which)
{
    // The dialog gets the working copy, so the program-wide format stays as it is until OnOK.
    CFormatDlg dialog(this, &working_[which]);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    ShowDescriptions();
    SetModified(true);
}

void CMDLFormatPage::OnOK()
{
    for (int i = 0; i < 3; ++i)
        *model_program_pages::ProgramFormat(i) = working_[i];
}

void CMDLFormatPage::OnCancel()
{
    // Writing back is needed even though edits stay in the working copies, because OnDefault
    // changes the records straight away.
    for (int i = 0; i < 3; ++i)
        *model_program_pages::ProgramFormat(i) = initial_[i];
}

void CMDLFormatPage::OnDefault()
{
    // Resets the records first and then copies them into working_, so a later OK writes these
    // values or whatever was edited since. initial_ is left alone, which lets Cancel undo the
    // reset.
    ResetModelProgramFormats();
    for (int i = 0; i < 3; ++i)
        working_[i] = *model_program_pages::ProgramFormat(i);
    ShowDescriptions();
    SetModified(true);
}
