/*
 * Shows a measurement set's output options and a number format as controls and copies them back on
 * OK. The constructor builds the two file tables in one loop, and the handlers reach the controls
 * by their position in the member arrays. Typing and browsing for a file name both end in
 * ShortMeasurementFileName. Apart from empty file names, which the constructor fills, the set
 * changes only in OnOK, which calls the base class last.
 */
#include "gui/measurements_options_dialog.h"

#include "app/file_kinds.h"
#include "app/window_positions.h"
#include "gui/bitmap_button.h"
#include "gui/file_dialogs.h"
#include "plots/measure_workbook.h"
#include "plots/measurements_data.h"
#include "support/num_format.h"
#include "support/text_copy.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace measurements_options_dialog {

// The delimiters of the radio buttons Tab, Semicolon, Comma, Space; Other takes its edit's.
constexpr int kDelimiters[4] = {9, 59, 44, 32};
// The picture of the browse buttons.
constexpr int kBrowseBitmap = 633;
// The longest file name the browse buttons take from their edits.
constexpr int kMaxFileName = 260;

QString IdName(int id)
{
    return QString("measurementOptions%1").arg(id);
}

} // namespace measurements_options_dialog

using namespace measurements_options_dialog;

CMeasurementsOptionsDlg::CMeasurementsOptionsDlg(QWidget* parent, CNumFormat& format, CMeasurementsData& set,
                                                 CG2DDoc& document)
    : CDialog2(kMeasurementOptionsDialog, DialogPositionPoint("Measurement Options"), parent), format_(format),
      set_(set), document_(document)
{
    setWindowTitle("Measurement Options");
    // The default goes straight into the set, so it stays there even after Cancel. It has to be in
    // place before the edits below are filled from the set.
    if (set_.performanceFileName.empty())
        set_.performanceFileName = DefaultMeasurementFileName(document, 0);
    if (set_.measureFileName.empty())
        set_.measureFileName = DefaultMeasurementFileName(document, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_.Attach(this, &format_, 0, "Format"));

    auto* delimiters = new QGroupBox("Text Output Delimiters", this);
    auto* row = new QGridLayout(delimiters);
    const char* names[5] = {"Tab", "Semicolon", "Comma", "Space", "Other"};
    for (int i = 0; i < 5; ++i) {
        // The four fixed buttons stand in the order of kDelimiters, with Other last at index 4.
        // They share one parent, so Qt keeps only one of them checked at a time.
        delimiters_[static_cast<size_t>(i)] = new QRadioButton(names[i], delimiters);
        delimiters_[static_cast<size_t>(i)]->setObjectName(IdName(kMeasurementDelimiterTab + i));
        row->addWidget(delimiters_[static_cast<size_t>(i)], 0, i);
    }
    other_ = new QLineEdit(delimiters);
    other_->setObjectName(IdName(kMeasurementDelimiterOther));
    other_->setMaxLength(1);
    row->addWidget(other_, 0, 5);
    layout->addWidget(delimiters);
    // Index 4, Other, stands unless a fixed delimiter matches: 59 checks button 1, while 124
    // matches none, so Other is checked and its edit shows "|".
    int checked = 4;
    for (int i = 0; i < 4; ++i)
        if (set_.textDelim == kDelimiters[i])
            checked = i;
    delimiters_[static_cast<size_t>(checked)]->setChecked(true);
    if (checked == 4)
        other_->setText(QString(QChar(set_.textDelim)));

    // The two tables' files, then Auto Measure.
    const struct {
        const char* title;
        int excel, text, file, browse;
        bool generateExcel, generateText;
        const std::string* name;
    } tables[2] = {
        {"Performance", kMeasurementPerformanceExcel, kMeasurementPerformanceText, kMeasurementPerformanceFile,
         kMeasurementPerformanceBrowse, set_.generatePerformanceExcel, set_.generatePerformanceText, &set_.performanceFileName},
        {".Measure", kMeasurementMeasureExcel, kMeasurementMeasureText, kMeasurementMeasureFile,
         kMeasurementMeasureBrowse, set_.generateMeasureExcel, set_.generateMeasureText, &set_.measureFileName},
    };
    for (int t = 0; t < 2; ++t) {
        auto* box = new QGroupBox(tables[t].title, this);
        auto* grid = new QGridLayout(box);
        // These are references into checks_, so creating the boxes fills the array: table 0 takes
        // slots 0 and 1, table 1 slots 2 and 3, and Auto Measure gets slot 4 below. OnOK reads the
        // slots by these numbers.
        QCheckBox*& excel = checks_[static_cast<size_t>(2 * t)];
        QCheckBox*& text = checks_[static_cast<size_t>(2 * t + 1)];
        excel = new QCheckBox("Generate Excel File At End of Run", box);
        excel->setObjectName(IdName(tables[t].excel));
        excel->setChecked(tables[t].generateExcel);
        text = new QCheckBox("Generate Text File At End of Run", box);
        text->setObjectName(IdName(tables[t].text));
        text->setChecked(tables[t].generateText);
        files_[t] = new QLineEdit(QString::fromStdString(*tables[t].name), box);
        files_[t]->setObjectName(IdName(tables[t].file));
        grid->addWidget(excel, 0, 0, 1, 2);
        grid->addWidget(text, 1, 0, 1, 2);
        grid->addWidget(new QLabel("Text File Name", box), 2, 0);
        grid->addWidget(files_[t], 2, 1);
        browse_[t] = new CBmpButton(box);
        browse_[t]->setObjectName(IdName(tables[t].browse));
        browse_[t]->setAccessibleName("...");
        // A push button in a QDialog is otherwise an auto default one, and Enter in an edit could
        // then press it.
        browse_[t]->setAutoDefault(false);
        browse_[t]->SetBitmapId(kBrowseBitmap);
        grid->addWidget(browse_[t], 2, 2);
        layout->addWidget(box);
        connect(browse_[t], &QPushButton::clicked, this, [this, t] { OnBrowse(t); });
        // editingFinished comes on Enter or when the edit loses focus, so a name is not rewritten
        // while it is being typed.
        connect(files_[t], &QLineEdit::editingFinished, this, [this, t] { ShortenFileName(t); });
    }
    auto* option = new QGroupBox("Option", this);
    auto* optionLayout = new QVBoxLayout(option);
    checks_[4] = new QCheckBox("Auto Measure", option);
    checks_[4]->setObjectName(IdName(kMeasurementAutoMeasure));
    checks_[4]->setChecked(set_.autoMeasure);
    optionLayout->addWidget(checks_[4]);
    layout->addWidget(option);
    AddOkCancelButtons(*layout, *this);
}

void CMeasurementsOptionsDlg::OnOK()
{
    group_.ReadControls(&format_);
    // For Other, toLatin1 returns a char, which may be signed; the mask keeps the code in 0 to
    // 255, so "§" is stored as 167 and not as -89.
    set_.textDelim = 32;
    for (int i = 0; i < 4; ++i)
        if (delimiters_[static_cast<size_t>(i)]->isChecked())
            set_.textDelim = kDelimiters[i];
    // Other with an empty edit is a blank.
    if (delimiters_[4]->isChecked() && !other_->text().isEmpty())
        set_.textDelim = other_->text().at(0).toLatin1() & 0xFF;
    set_.generatePerformanceExcel = checks_[0]->isChecked();
    set_.generatePerformanceText = checks_[1]->isChecked();
    set_.generateMeasureExcel = checks_[2]->isChecked();
    set_.generateMeasureText = checks_[3]->isChecked();
    set_.autoMeasure = checks_[4]->isChecked();
    // A name left empty is stored as empty, and the constructor puts the default in when the
    // dialog is next opened on this set.
    set_.performanceFileName = files_[0]->text().trimmed().toStdString();
    set_.measureFileName = files_[1]->text().trimmed().toStdString();
    CDialog2::OnOK();
}

void CMeasurementsOptionsDlg::OnBrowse(int table)
{
    // The edit may hold a short name, so it is turned into a path before the file dialog gets it.
    const std::string typed = TrimmedCopy(files_[table]->text().left(kMaxFileName).toStdString());
    const std::string start = typed.empty() ? std::string() : MeasurementFilePath(document_, typed);
    CKindFileDialog dialog(this, false, kWindowKindText, FileDialogString(kStrFilterTextFile), "Save", 1, start);
    // Only a name is chosen here: the file is written at the end of a run.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QFileInfo startFile(QString::fromStdString(start));
    // The start file can set the folder only when its path is absolute and its folder exists;
    // otherwise the dialog opens in the data folder.
    if (start.empty() || !startFile.isAbsolute() || !startFile.dir().exists())
        dialog.setDirectory(QString::fromStdString(DialogStartFolder(kFolderKindData)));
    if (dialog.exec() != QDialog::Accepted || dialog.Result().empty())
        return;
    files_[table]->setText(QString::fromStdString(ShortMeasurementFileName(document_, dialog.Result().front())));
}

void CMeasurementsOptionsDlg::ShortenFileName(int table)
{
    const QString shortened =
        QString::fromStdString(ShortMeasurementFileName(document_, files_[table]->text().toStdString()));
    // setText moves the cursor to the end and clears the undo history, so a name that is already
    // short is left alone.
    if (shortened != files_[table]->text())
        files_[table]->setText(shortened);
}
