// The small dialogs of the Help menu: the About box, Tip of the Day (the tips of "tip.ox11",
// app/program_texts.h; the "Tip" section of the settings file keeps whether it opens at start-up
// and the tip shown next) and Statistics (the program, the machine and the last run).
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CG2DDoc;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class CRichEditMenuCtrl;

constexpr int kAboutTemplate = 17756;
constexpr int kAboutProductLine = 101;
constexpr int kTipTemplate = 6500;
constexpr int kTipShowAtStartup = 6502;
constexpr int kTipNext = 6501;
constexpr int kTipPrevious = 6503;
constexpr int kTipClose = 8;
constexpr int kTipText = 2021;
constexpr int kStatisticsTemplate = 17050;
constexpr int kStatisticsList = 109;
constexpr int kStatisticsCopy = 17052;

class CAboutDlg : public CDialog2 {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
    // Control 101: "Ondrix" and the version, as "ondrix --version" prints them.
    QLabel& ProductLine() const { return *product_; }

protected:
    void OnInitDialog() override;

private:
    QLabel* product_ = nullptr;
};

// The text of the tip at *index in the tips file, the index brought into the file's range (a
// negative one is the last tip, the others taken modulo the count). A tips file that cannot be
// opened gives the message of that failure with its path; an empty or damaged one an empty text.
std::string GetTipText(const std::string& path, int* index);

class CTipDlg : public CDialog2 {
    Q_OBJECT
public:
    // index: the tip shown first, which Next and Previous move and Close advances by one.
    CTipDlg(bool showAtStartup, int* index, QWidget* parent);
    bool ShowAtStartup() const;
    CRichEditMenuCtrl& Text() const { return *text_; }
    QPushButton& Button(int id) const;
    QCheckBox& ShowBox() const { return *show_; }
    // Shows the tip at the index: its first line (the title) bold and 1.3 times as large.
    void ShowTip();

protected:
    void OnInitDialog() override;

private:
    int* index_;
    QCheckBox* show_ = nullptr;
    CRichEditMenuCtrl* text_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Help > Tip of the Day: the dialog with the settings' show flag and index; its Close stores the
// check box into the flag (the index has moved on).
void RunTipOfTheDay(QWidget* parent);
// Whether start-up shows Tip of the Day: the setting is on and the command line asked for no
// analysis.
bool TipAtStartup(int startupAnalysis);

// The program lines of the Statistics dialog: version, build date, memory, system, character set
// and languages (the run's lines: app/run_statistics.h).
void AddProgramStatistics(std::vector<std::string>& lines);

class CStatisticsDlg : public CDialog2 {
    Q_OBJECT
public:
    // document: the current analysis (null: none; only the program lines then).
    CStatisticsDlg(const CG2DDoc* document, bool running, QWidget* parent);
    QListWidget& List() const { return *list_; }
    QPushButton& CopyButton() const { return *copy_; }
    // The lines joined with CR LF (none after the last), as Copy puts them on the clipboard.
    QString ListText() const;

private:
    QListWidget* list_ = nullptr;
    QPushButton* copy_ = nullptr;
};
