#include "platform/presenter.h"
#include "platform/window.h"

#include "support/console_presenter.h"
#include "support/message_dialog.h"
#include "support/message_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Captures what the console presenter writes.
class Capture {
public:
    Capture() : file_(std::tmpfile()) {}
    ~Capture() { std::fclose(file_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::FILE* File() { return file_; }
    std::string Text()
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
};

} // namespace

// The console never asks: every box gets its default answer.
TEST(ConsolePresenter, AnswersEachBoxWithItsDefault)
{
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 4}, {3, 6}, {4, 6}, {5, 4}, {6, 32}, {7, 2}, {8, 2}, {9, 2}};
    for (const Case& c : cases) {
        Capture out;
        CConsolePresenter console(out.File());
        int warnAgain = -1;
        CMessageInfo info;
        info.title = "OX11 Warning";
        info.text = "Overwrite it?\n";
        info.style = c.style;
        info.warnAgain = &warnAgain;
        info.extraText = "x = 1 +";
        CMessageDlg box(info, 0);
        EXPECT_EQ(console.RunMessageBox(box), c.answer) << c.style;
        EXPECT_EQ(warnAgain, 1) << c.style;
        EXPECT_EQ(out.Text(), "OX11 Warning: Overwrite it?\nx = 1 +\n") << c.style;
        EXPECT_EQ(console.PlainMessageBox("Plain", "Ondrix", c.style | 0x30), c.answer) << c.style;
    }

    Capture out;
    CConsolePresenter console(out.File());
    CMessageInfo info;
    info.title = "Ondrix";
    info.text = "Details follow";
    info.linesApart = 1;
    info.AddLine("Part:", "R1");
    CMessageDlg box(info, 0);
    EXPECT_EQ(console.OpenModelessBox(box), 1);
    EXPECT_EQ(out.Text(), "Ondrix: Details follow\nPart:\tR1\n");
}

TEST(ConsolePresenter, IsTheDefaultUntilAnotherIsInstalled)
{
    CConsolePresenter other(stderr);
    CPresenter& console = GetPresenter();
    EXPECT_NE(dynamic_cast<CConsolePresenter*>(&console), nullptr);
    EXPECT_EQ(SetPresenter(&other), &console);
    EXPECT_EQ(&GetPresenter(), &other);
    EXPECT_EQ(SetPresenter(nullptr), &other);
    EXPECT_EQ(&GetPresenter(), &console);
    EXPECT_EQ(console.PeekKey(), 0);
}

TEST(BatchReport, SinkReceivesParentTitleAndText)
{
    struct Sink : CBatchReportSink {
        void LogMessage(CWnd* parent, const char* title, const char* text) override
        {
            got.push_back(std::string(title) + "|" + text);
            parents.push_back(parent);
        }
        std::vector<std::string> got;
        std::vector<CWnd*> parents;
    } sink;

    EXPECT_FALSE(IsBatchReportOpen());
    BatchLogMessage(nullptr, "lost", "lost");
    EXPECT_EQ(SetBatchReportSink(&sink), nullptr);
    EXPECT_TRUE(IsBatchReportOpen());
    CWnd window;
    BatchLogMessage(&window, "OX11 Error", "Bad value");
    BatchLogMessage(nullptr, nullptr, nullptr);
    EXPECT_EQ(SetBatchReportSink(nullptr), &sink);
    EXPECT_FALSE(IsBatchReportOpen());
    EXPECT_EQ(sink.got, (std::vector<std::string>{"OX11 Error|Bad value", "|"}));
    EXPECT_EQ(sink.parents, (std::vector<CWnd*>{&window, nullptr}));
}
