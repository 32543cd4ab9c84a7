/*
 * Edits the header texts and the column delimiter of the numeric output, with a live sample. Edits
 * go straight into the document, because the sample is built from it; OnInitDialog therefore keeps
 * the opening values, and OnCancel puts them back. The constructor only builds the controls, and
 * OnInitDialog must fill them before either closing method runs. While it does so, updating_ keeps
 * the text signals from writing half-loaded texts to the document.
 */
#include "gui/num_out_header_page.h"

#include "plots/g2d_doc.h"
#include "plots/num_out_header.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CG2DNumOutHeaderPage::CG2DNumOutHeaderPage(CG2DDoc& document)
    : CPropertyPage2(15501, "Header"), document_(document)
{
    auto* layout = new QVBoxLayout(this);
    auto* parts = new QHBoxLayout;
    const char* const captions[3] = {"Left", "Center", "Right"};
    const Qt::Alignment alignments[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int part = 0; part < 3; ++part) {
        auto* group = new QGroupBox(captions[part]);
        auto* groupLayout = new QVBoxLayout(group);
        texts_[part] = new QPlainTextEdit;
        // The three edit ids are consecutive, so part 1 gets 15503, the centre edit.
        texts_[part]->setObjectName(QString::number(kHeaderLeftEdit + part));
        texts_[part]->document()->setDefaultTextOption(QTextOption(alignments[part]));
        groupLayout->addWidget(texts_[part]);
        parts->addWidget(group);
        // setPlainText emits textChanged too. Without the guard, loading the left text would run
        // StoreEdits while the other two edits were still empty and wipe their templates before
        // they were read.
        connect(texts_[part], &QPlainTextEdit::textChanged, this, [this] {
            if (updating_)
                return;
            BuildSample();
            SetModified(true);
        });
    }
    layout->addLayout(parts);

    auto* delimiterBox = new QGroupBox("Delimiters");
    auto* delimiterLayout = new QHBoxLayout(delimiterBox);
    delimiters_ = new QButtonGroup(this);
    const char* const names[5] = {"Tab", "Semicolon", "Comma", "Space", "Other"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(names[i]);
        radio->setObjectName(QString::number(kDelimiterTab + i));
        delimiters_->addButton(radio, kDelimiterTab + i);
        delimiterLayout->addWidget(radio);
    }
    other_ = new QLineEdit;
    other_->setObjectName(QString::number(kHeaderOtherEdit));
    other_->setMaxLength(1);
    other_->setMaximumWidth(40);
    delimiterLayout->addWidget(other_);
    delimiterLayout->addStretch();
    layout->addWidget(delimiterBox);
    connect(delimiters_, &QButtonGroup::idClicked, this, [this](int id) { TakeDelimiter(id); });
    // textEdited reports only typing, so the setText in ShowDelimiter does not come here. Checking
    // the button in code emits no idClicked, so TakeDelimiter has to be called directly.
    connect(other_, &QLineEdit::textEdited, this, [this] {
        delimiters_->button(kDelimiterOther)->setChecked(true);
        TakeDelimiter(kDelimiterOther);
    });

    auto* helpBox = new QGroupBox("Help");
    helpBox->setObjectName("15511");
    auto* helpLayout = new QVBoxLayout(helpBox);
    help_ = new QPlainTextEdit;
    help_->setObjectName(QString::number(kHeaderHelpEdit));
    help_->setReadOnly(true);
    helpLayout->addWidget(help_);
    layout->addWidget(helpBox);

    auto* sampleBox = new QGroupBox("Sample");
    sampleBox->setObjectName("15513");
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sample_ = new QPlainTextEdit;
    sample_->setObjectName(QString::number(kHeaderSampleEdit));
    sample_->setReadOnly(true);
    sample_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sampleLayout->addWidget(sample_);
    layout->addWidget(sampleBox);
}

void CG2DNumOutHeaderPage::OnInitDialog()
{
    updating_ = true;
    for (int part = 0; part < 3; ++part) {
        openedHeader_[part] = document_.numericOutput.headerTemplates[part];
        texts_[part]->setPlainText(QString::fromStdString(openedHeader_[part]));
    }
    openedDelimiter_ = document_.numericOutput.delimiter;
    ShowDelimiter(openedDelimiter_);
    help_->setPlainText(QString::fromStdString(NumOutHeaderHelp()));
    // Three tab stops: after the longest macro, after the first column's longest description, and
    // after the second column's macro.
    const QFontMetrics metrics(help_->font());
    const int macro = metrics.horizontalAdvance("$NAMEEXT ") + 14;
    const int description = metrics.horizontalAdvance("This prints the circuit name with its extension.") + 14;
    help_->setTabStopDistance(macro);
    // Read after the tab distance is set, so that writing the option back keeps that distance
    // along with the array.
    QTextOption option = help_->document()->defaultTextOption();
    // Tab stops are positions from the left edge, not widths: with macro 80 and description 300
    // they lie at 80, 380 and 460.
    option.setTabArray({static_cast<qreal>(macro), static_cast<qreal>(macro + description),
                        static_cast<qreal>(2 * macro + description)});
    help_->document()->setDefaultTextOption(option);
    // The sample needs a fixed-width font for its spacing to line up; the size follows the page's
    // own font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    sample_->setFont(fixed);
    updating_ = false;
    BuildSample();
}

// Copies all three texts, whichever one changed, so the edits must be loaded before this is
// called.
void CG2DNumOutHeaderPage::StoreEdits()
{
    for (int part = 0; part < 3; ++part)
        document_.numericOutput.headerTemplates[part] = texts_[part]->toPlainText().toStdString();
}

void CG2DNumOutHeaderPage::BuildSample()
{
    StoreEdits();
    QString sample = QString::fromStdString(
        NumOutHeaderSample(document_.numericOutput.headerTemplates, NumOutLineWidth(document_), document_));
    // The edit's own text uses bare line feeds, so without this the comparison below would never
    // match a sample with CR LF. One final line feed is dropped because it would show as an empty
    // last line.
    sample.replace("\r\n", "\n");
    if (sample.endsWith('\n'))
        sample.chop(1);
    // Setting the same text again would needlessly reset the cursor and the scroll position.
    if (sample_->toPlainText() != sample)
        sample_->setPlainText(sample);
}

void CG2DNumOutHeaderPage::ShowDelimiter(char delimiter)
{
    const int choice = DelimiterRadio(delimiter);
    delimiters_->button(choice)->setChecked(true);
    // The edit shows a character only for Other; for the four named delimiters it is cleared.
    other_->setText(choice == kDelimiterOther ? QString(QChar(delimiter)) : QString());
}

void CG2DNumOutHeaderPage::TakeDelimiter(int choice)
{
    const char delimiter = DelimiterFromRadio(choice, other_->text().toStdString());
    // Clicking the delimiter already in use does not mark the page as modified.
    if (delimiter != document_.numericOutput.delimiter) {
        document_.numericOutput.delimiter = delimiter;
        SetModified(true);
    }
}

// Only the texts are stored here; TakeDelimiter has already put the delimiter in the document.
void CG2DNumOutHeaderPage::OnOK()
{
    StoreEdits();
}

void CG2DNumOutHeaderPage::OnCancel()
{
    for (int part = 0; part < 3; ++part)
        document_.numericOutput.headerTemplates[part] = openedHeader_[part];
    document_.numericOutput.delimiter = openedDelimiter_;
}
