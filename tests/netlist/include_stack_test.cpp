/*
 * Checks the stack of open sources that lets an .INC line switch reading to another file and back.
 * PushIncludeFile opens a file on top, ReadSpiceLine reads from Current(), and PopIncludeAtEnd
 * drops exhausted entries until one with text, or entry 0, is on top. MoreText decides what
 * exhausted means for streams and memory texts. The tests write small files into a TempDir and
 * check the stack's top, the lines read and the boxes shown for errors.
 */
#include "netlist/include_stack.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using testdoubles::MessageEnvironment;

// Reads the next logical line of the run's current source into a std::string.
std::string NextLine(CThread& run)
{
    char* line = nullptr;
    const int rc = ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr);
    // A failed read becomes text such as "<5>" for code 5, so a comparison with the expected line
    // fails and shows the code.
    std::string text = rc == 0 && line ? line : "<" + std::to_string(rc) + ">";
    str_free(&line);
    return text;
}

TEST(IncludeStack, TheEndOfAnIncludeReturnsToTheLineAfterIt)
{
    TempDir dir;
    WriteBytes(dir / "main.cir", "R1 1 2\n.INC inner.inc\nR2 2 0\n");
    WriteBytes(dir / "inner.inc", "C1 1 0\n");
    CThread run;
    ASSERT_EQ(run.PushIncludeFile((dir / "main.cir").c_str()), 0);
    EXPECT_EQ(run.includeStack.top, 0);
    EXPECT_EQ(NextLine(run), "R1 1 2");
    // The reader returns the line in upper case, so the test pushes the path it wrote itself
    // instead of taking the name from the line.
    EXPECT_EQ(NextLine(run), ".INC INNER.INC");
    ASSERT_EQ(run.PushIncludeFile((dir / "inner.inc").c_str()), 0);
    EXPECT_EQ(run.includeStack.top, 1);
    // The inner file still has text, so nothing is popped and the answer is 1.
    ASSERT_EQ(PopIncludeAtEnd(run.includeStack.Current(), &run.includeStack), 1);
    EXPECT_EQ(NextLine(run), "C1 1 0");
    // Now the inner file is used up: its entry is popped, and 1 says that main.cir below it has
    // more to read.
    ASSERT_EQ(PopIncludeAtEnd(run.includeStack.Current(), &run.includeStack), 1);
    EXPECT_EQ(run.includeStack.top, 0);
    EXPECT_EQ(run.includeStack.entries[1].mode, kStreamClosed);  // the exhausted entry was closed
    EXPECT_EQ(NextLine(run), "R2 2 0");
    // 0 means that no entry has text left.
    EXPECT_EQ(PopIncludeAtEnd(run.includeStack.Current(), &run.includeStack), 0);
    EXPECT_EQ(run.includeStack.top, 0);  // entry 0 is the caller's to close
    run.includeStack.CloseAll();
    EXPECT_EQ(run.includeStack.top, -1);
    EXPECT_EQ(run.includeStack.Current(), nullptr);
}

TEST(IncludeStack, AMissingIncludeNamesTheFileAndTheIncludingLine)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "main.cir", "R1 1 2\n\n.INC missing.inc\n");
    CThread run;
    ASSERT_EQ(run.PushIncludeFile((dir / "main.cir").c_str()), 0);
    NextLine(run);
    EXPECT_EQ(NextLine(run), ".INC MISSING.INC");
    const std::string missing = dir / "missing.inc";
    EXPECT_EQ(run.PushIncludeFile(missing.c_str()), kStatusAlreadyReported);
    // A failed push leaves the including file on top.
    EXPECT_EQ(run.includeStack.top, 0);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "No such file or directory '" + missing + "'");
    EXPECT_EQ(env.presenter.boxes[0].infoText, "File:\t" + (dir / "main.cir") + "\r\nLine:\t3");
    // The including text reads on.
    EXPECT_EQ(MoreText(run.includeStack.Current()), 0);
    run.includeStack.CloseAll();
}

TEST(IncludeStack, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    ::mkdir((dir / "folder.inc").c_str(), 0755);
    ASSERT_EQ(::mkfifo((dir / "pipe.inc").c_str(), 0644), 0);
    // A folder, a pipe and a character device: each exists, but none is a regular file.
    for (const std::string& path : {dir / "folder.inc", dir / "pipe.inc", std::string("/dev/null")}) {
        CTextFile source;
        // A pipe would block the open until a writer came; it is refused before it is opened.
        EXPECT_EQ(OpenNetlistFile(source, path.c_str()), kStatusBadFileName) << path;
        EXPECT_EQ(source.stream, nullptr) << path;
        EXPECT_EQ(MoreText(&source), 0) << path;
    }
    CTextFile source;
    EXPECT_EQ(OpenNetlistFile(source, (dir / "none.inc").c_str()), kStatusFileNotFound);
    // A name with a wildcard is refused as a bad name, not reported as missing.
    EXPECT_EQ(OpenNetlistFile(source, "a*.inc"), kStatusBadFileName);
    WriteBytes(dir / "Mixed.INC", "R1 1 2\n");
    EXPECT_EQ(OpenNetlistFile(source, (dir / "mixed.inc").c_str()), 0);  // case-insensitive lookup
    EXPECT_EQ(MoreText(&source), 1);
}

TEST(IncludeStack, AFifteenthIncludeFileIsTooMany)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "nest.inc", "R1 1 2\n");
    CThread run;
    // The size counts entry 0, the main file: 15 entries, indices 0 to 14, leave room for 14
    // includes.
    for (int i = 0; i < kIncludeStackSize; ++i)
        ASSERT_EQ(run.PushIncludeFile((dir / "nest.inc").c_str()), 0) << i;
    EXPECT_EQ(run.includeStack.top, 14);
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(run.PushIncludeFile((dir / "nest.inc").c_str()), kStatusAlreadyReported);
    EXPECT_EQ(run.includeStack.top, 14);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Too many .includes.");
    EXPECT_EQ(env.presenter.boxes[0].infoText, "File:\t" + (dir / "nest.inc") + "\r\nLine:\t1");
    run.includeStack.CloseAll();
}

TEST(IncludeStack, MoreTextOfEachKindOfSource)
{
    CTextFile memory;
    const char text[] = "R1 1 2\n";
    memory.memText = text;
    // The 7 characters of the text without its terminating zero, so readPos 7 is the end.
    memory.memLength = 7;
    EXPECT_EQ(MoreText(&memory), 1);
    memory.readPos = 7;
    EXPECT_EQ(MoreText(&memory), 0);
    // Text held in this field counts as more input even when the memory text is used up.
    memory.ownedText1 = str_dup("pending");
    EXPECT_EQ(MoreText(&memory), 1);
    // End of input outweighs the text still held.
    memory.status = kStatusEndOfInput;
    EXPECT_EQ(MoreText(&memory), 0);
    EXPECT_EQ(MoreText(nullptr), 0);

    TempDir dir;
    WriteBytes(dir / "one.cir", "x");
    WriteBytes(dir / "empty.cir", "");
    CTextFile stream;
    ASSERT_EQ(stream.OpenInput((dir / "one.cir").c_str()), 0);
    EXPECT_EQ(MoreText(&stream), 1);
    // Checking for more must not consume anything: the x is still there to be read.
    EXPECT_EQ(std::getc(stream.stream), 'x');
    EXPECT_EQ(MoreText(&stream), 0);
    ASSERT_EQ(stream.OpenInput((dir / "empty.cir").c_str()), 0);
    EXPECT_EQ(MoreText(&stream), 0);
}

TEST(IncludeStack, BaseEntryIsTakenOverAndGivenBack)
{
    TempDir dir;
    WriteBytes(dir / "lib.cir", "R1 1 2\nR2 2 3\nR3 3 4\n");
    CTextFile own;
    ASSERT_EQ(OpenNetlistFile(own, (dir / "lib.cir").c_str()), 0);
    CThread run;
    // Moves the source into entry 0 and leaves own empty until DiscardIncludeStack hands it back
    // with its read position.
    run.SetIncludeBase(&own);
    EXPECT_EQ(run.includeStack.top, 0);
    EXPECT_EQ(own.memText, nullptr);  // one owner at a time
    EXPECT_EQ(NextLine(run), "R1 1 2");
    run.DiscardIncludeStack();
    EXPECT_EQ(run.includeStack.top, -1);
    // The source goes on where the stack left it.
    char* line = nullptr;
    ASSERT_EQ(ReadSpiceLine(&own, &line, 0, nullptr), 0);
    EXPECT_STREQ(line, "R2 2 3");
    // Counted from zero: the second line of lib.cir.
    EXPECT_EQ(own.statementLine, 1);
    str_free(&line);
}

TEST(ReportStrayEnds, NamesTheLineAndWhereItWasRead)
{
    MessageEnvironment env;
    CThread run;
    CTextFile source;
    source.sourceIndex = SourceFileIndex("/stray.cir");
    source.statementLine = 11;
    run.ReportStrayEnds(&source, ".ENDS X\n+ more");
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, ".Ends statement Found outside of a .Subckt.");
    EXPECT_EQ(env.presenter.boxes[0].infoText, "Text:\t.ENDS X\r\nFile:\t/stray.cir\r\nLine:\t12");
}

} // namespace
