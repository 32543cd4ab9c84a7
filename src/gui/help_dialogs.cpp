/*
 * Builds the About box, the tips window and the statistics list in code, and fills them from the
 * settings, the tips file, the system and the last run. The tips dialog works through a pointer to
 * the caller's index: its buttons change that number, GetTipText brings it into range and ShowTip
 * displays the result. The index therefore has to outlive the dialog. The statistics are first
 * collected as lines of text and put into the list once, in the constructor.
 */
#include "gui/help_dialogs.h"

#include "app/program_texts.h"
#include "app/window_settings.h"
#include "app/run_statistics.h"
#include "gui/edit_controls.h"
#include "plots/g2d_doc.h"
#include "support/message_text.h"
#include "support/packed_texts.h"
#include "support/program_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <langinfo.h>

namespace help_dialogs {

// Divides by 1024 until the value is below 1024 or the last unit is reached; the bound of 4 keeps
// units[unit] inside the array. 1536 gives "1.50 KB", 8589934592 takes three divisions and gives
// "8.00 GB", and 500 stays whole as "500 bytes".
std::string ByteSize(double bytes)
{
    const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    char text[40];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.2f %s", bytes, units[unit]);
    return text;
}

// The number printed is Qt's own QLocale::Language value in hexadecimal. The UTF-8 temporaries
// behind constData() live until the end of the whole call, so the pointers are valid while the
// line is formatted.
void AddLocaleLine(std::vector<std::string>& lines, const char* which, const QLocale& locale)
{
    AddStatLine(lines, "%s LID  = 0x%x %s (%s)", which, static_cast<unsigned>(locale.language()),
                locale.nativeLanguageName().toUtf8().constData(),
                QLocale::territoryToString(locale.territory()).toUtf8().constData());
}

} // namespace help_dialogs

using namespace help_dialogs;

// ---- About ----

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog2(kAboutTemplate, nullptr, parent)
{
    setWindowTitle("About Ondrix");
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    product_ = new QLabel(this);
    product_->setObjectName("aboutProduct");
    product_->setAlignment(Qt::AlignCenter);
    QFont bold = product_->font();
    bold.setBold(true);
    product_->setFont(bold);
    layout->addWidget(product_);
    for (const char* text : {"A circuit design and simulation workbench.",
                             "Circuits as netlist text; transient, AC and DC analyses.",
                             "Help > Contents explains the program."}) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialog2::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void CAboutDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    product_->setText(ProgramNameAndVersion());
}

// ---- Tip of the Day ----

std::string GetTipText(const std::string& path, int* index)
{
    // openError tells the two failures apart: nonzero means the file did not open, and the message
    // takes the place of the tip; zero with no text becomes an empty string.
    int openError = 0;
    const std::optional<std::string> text = LoadPackedTextAt(path, index, &openError);
    if (openError != 0) {
        std::string message;
        LoadMessageText(message, ErrnoToCode(openError), path.c_str(), 0);
        return message;
    }
    return text.value_or(std::string());
}

CTipDlg::CTipDlg(bool showAtStartup, int* index, QWidget* parent) : CDialog2(kTipTemplate, nullptr, parent), index_(index)
{
    setWindowTitle("Tip of the Day");
    text_ = new CRichEditMenuCtrl(this);
    text_->setObjectName("tipText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    show_ = new QCheckBox("&Show tips at startup", this);
    show_->setChecked(showAtStartup);
    previous_ = new QPushButton("&Previous  Tip", this);
    next_ = new QPushButton("&Next Tip", this);
    close_ = new QPushButton("&Close", this);
    // Enter closes the dialog even with the focus on Previous or Next, since those two give up
    // autoDefault below and so do not take over the default role.
    close_->setDefault(true);
    for (QPushButton* button : {previous_, next_})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show_);
    buttons->addStretch(1);
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    resize(525, 340);
    // The index may leave the valid range here: Previous at 0 makes it -1, and ShowTip has
    // GetTipText turn that into the last tip.
    connect(next_, &QPushButton::clicked, this, [this] {
        ++*index_;
        ShowTip();
    });
    connect(previous_, &QPushButton::clicked, this, [this] {
        --*index_;
        ShowTip();
    });
    // Close shows the next tip at the next start.
    connect(close_, &QPushButton::clicked, this, [this] {
        // No tip is loaded here, so the new index is left as it is; the next ShowTip brings it
        // into range.
        ++*index_;
        accept();
    });
}

bool CTipDlg::ShowAtStartup() const
{
    return show_->isChecked();
}

QPushButton& CTipDlg::Button(int id) const
{
    return id == kTipNext ? *next_ : id == kTipPrevious ? *previous_ : *close_;
}

void CTipDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    ShowTip();
}

// Reads the tip from the file on each call. GetTipText writes the corrected index back through
// index_, so the next step counts from the tip on show.
void CTipDlg::ShowTip()
{
    previous_->setEnabled(false);
    next_->setEnabled(false);
    const QString text = QString::fromStdString(GetTipText(ProgramTextsPath(kTipsFile), index_));
    text_->setPlainText(text);
    if (!text.isEmpty()) {
        // The title runs from position 0 to the first CR; a text without one is a title as a
        // whole. In "Hello\rWorld" the anchor stays at 0 and the position moves to 5, so just
        // "Hello" gets the format.
        QTextCursor cursor(text_->document());
        const int title = text.indexOf('\r');
        cursor.setPosition(title < 0 ? static_cast<int>(text.size()) : title, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(text_->font().pointSizeF() * 1.3);
        cursor.mergeCharFormat(format);
        text_->moveCursor(QTextCursor::Start);
    }
    previous_->setEnabled(true);
    next_->setEnabled(true);
}

void RunTipOfTheDay(QWidget* parent)
{
    CWindowSettings& settings = WindowSettings();
    // Next, Previous and Close change settings.tipIndex directly, so the moves remain even when
    // the dialog is cancelled; the show flag is stored only when it is accepted.
    CTipDlg dialog(settings.showTips != 0, &settings.tipIndex, parent);
    if (dialog.DoModal() == QDialog::Accepted)
        settings.showTips = dialog.ShowAtStartup() ? 1 : 0;
}

bool TipAtStartup(int startupAnalysis)
{
    return WindowSettings().showTips != 0 && startupAnalysis < 0;
}

// ---- Statistics ----

void AddProgramStatistics(std::vector<std::string>& lines)
{
    AddStatLine(lines, "Version = %s", ProgramNameAndVersion() + 7);   // after "Ondrix "
    AddStatLine(lines, "Executable date = %s", __DATE__);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which ends as "0 bytes". The cast comes before the product, so
    // the product is computed in double and cannot overflow a long: 4194304 pages of 4096 bytes
    // give "16.00 GB".
    AddStatLine(lines, "RAM memory installed = %s",
                ByteSize(pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0.0).c_str());
    // Zeroed so that both names are empty strings if uname fails.
    utsname system{};
    uname(&system);
    AddStatLine(lines, "Windows version = %s %s", system.sysname, system.release);
    // The character set of the texts: 65001 is UTF-8's code page number.
    const char* codeset = nl_langinfo(CODESET);
    AddStatLine(lines, "Code page  = %d", codeset && std::string(codeset) == "UTF-8" ? 65001 : 0);
    AddLocaleLine(lines, "User", QLocale::system());
    // Reads just LANG, unlike the line above, and falls back to the C locale when it is unset.
    AddLocaleLine(lines, "System", QLocale(qEnvironmentVariable("LANG", "C")));
}

CStatisticsDlg::CStatisticsDlg(const CG2DDoc* document, bool running, QWidget* parent)
    : CDialog2(kStatisticsTemplate, nullptr, parent)
{
    setWindowTitle("Statistics");
    list_ = new QListWidget(this);
    list_->setObjectName("statisticsList");
    copy_ = new QPushButton("Copy", this);
    auto* close = new QPushButton("&Close", this);
    close->setDefault(true);
    copy_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(360, 430);
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ListText()); });
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(QDialog::Accepted); });

    std::vector<std::string> lines;
    AddProgramStatistics(lines);
    if (document) {
        const CThread* run = document->GetLastThread();
        // The time lines are left out during a run; the node and waveform lines are added either
        // way.
        if (!running)
            AddTimeStatistics(lines, *document);
        AddNodeStatistics(lines, run, *document);
        AddWaveformStatistics(lines, *document);
    }
    for (const std::string& line : lines)
        list_->addItem(QString::fromStdString(line));
}

QString CStatisticsDlg::ListText() const
{
    QStringList lines;
    for (int row = 0; row < list_->count(); ++row)
        lines << list_->item(row)->text();
    return lines.join("\r\n");
}
