/*
 * Exercises CTextFile on real files in temporary folders, on ready-made data files and on a string
 * sink, along with the path check and the signal-time removal of temporary files. A stream is
 * opened, read or written, and closed; the first failure stays in its status and comes back from
 * Close. Saving goes through a separate file that takes the place of the old one at a successful
 * Close, so several tests look at the folder before and after that step. Some tests change
 * process-wide state, such as the root folder, log level and presenter, and must put it back
 * before they return.
 */
#include "support/text_file.h"

#include "../common/temp_dir.h"
#include "platform/folders.h"
#include "platform/presenter.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/temp_file_cleanup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <pthread.h>
#include <csignal>
#include <unistd.h>

namespace {

// Reads every line of an open stream.
std::vector<std::string> AllLines(CTextFile& f)
{
    // Any result other than 0 ends the loop, a read failure as well as the end of input, so a
    // caller that must tell them apart has to look at the stream's status.
    std::vector<std::string> lines;
    char buffer[200];
    while (f.ReadTextLine(buffer, sizeof buffer, 0) == 0)
        lines.emplace_back(buffer);
    return lines;
}

} // namespace

TEST(CheckPath, FaultsInTheirOrderAndPosixPathsAccepted)
{
    struct Case {
        const char* path;
        int status;
    };
    // Null and empty paths share one status. Backslashes, drive letters and ".." are accepted; the
    // characters that make a name bad are '*', '?', '"', '>' and '|', whether they stand in a
    // folder's file name or alone.
    const Case cases[] = {
        {nullptr, kStatusEmptyFileName},
        {"", kStatusEmptyFileName},
        {"<LIBRARY>\\models.lib", kStatusPathGroup},
        {"/tmp/a*b.cir", kStatusBadFileName},  // a '<' is tested first, so '<' never gives 15010
        {"dir/a?.cir", kStatusBadFileName},
        {"say\"x\".cir", kStatusBadFileName},
        {"a>b", kStatusBadFileName},
        {"a|b", kStatusBadFileName},
        {"amp.cir", kStatusOk},
        {"../models/amp.cir", kStatusOk},
        {"/home/user/amp.cir", kStatusOk},
        {"C:\\circuits\\amp.cir", kStatusOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPath(c.path), c.status) << (c.path ? c.path : "(null)");
}

TEST(TextFile, PathFaultsAreReportedBeforeTheFileSystemIsTouched)
{
    TempDir dir;
    // The file really exists, so the refusal can come from the name alone and not from a failed
    // search.
    const std::string starred = dir / "a*.cir";
    WriteBytes(starred, "exists on Linux");  // a legal Linux name, refused as a circuit file name
    CTextFile f;
    EXPECT_EQ(f.OpenInput(starred.c_str()), kStatusBadFileName);
    // A refused open leaves the stream closed and without a C stream, so the same object can be
    // opened again, as the next lines do.
    EXPECT_EQ(f.mode, kStreamClosed);
    EXPECT_EQ(f.stream, nullptr);
    EXPECT_EQ(f.OpenOutput("<USER>/x.cir"), kStatusPathGroup);
    // On Linux "<USER>" would be a legal folder name relative to the working folder; this shows
    // that the refused save did not create it.
    EXPECT_FALSE(std::filesystem::exists("<USER>"));
    EXPECT_EQ(f.OpenInput(""), kStatusEmptyFileName);
}

TEST(TextFile, MissingFileGivesNoSuchFileAndTheTwoLogLines)
{
    TempDir dir;
    // The log is written to Verbose.Doc in the root folder, so the root is pointed at the
    // temporary folder for the time of the test. Root folder and LogLevel are shared by the whole
    // process: an ASSERT between here and their restoring would return early and leave them
    // changed for later tests.
    const std::string oldRoot = RootFolder();
    SetRootFolder(dir.Path());
    LogLevel = 1;
    CTextFile f;
    const std::string missing = dir / "missing.cir";
    const int rc = f.OpenInput(missing.c_str());
    CTextFile quietFile;
    quietFile.quiet = 1;
    EXPECT_EQ(quietFile.OpenInput((dir / "quiet.cir").c_str()), kStatusFileNotFound);
    EXPECT_EQ(quietFile.quiet, 1);  // survives the reset of the open
    LogLevel = 0;
    SetRootFolder(oldRoot);

    EXPECT_EQ(rc, kStatusFileNotFound);
    EXPECT_EQ(f.status, kStatusFileNotFound);
    // A failed open leaves the stream without a source file index.
    EXPECT_EQ(f.sourceIndex, -1);
    const std::string log = ReadBytes(dir / "Verbose.Doc");
    EXPECT_NE(log.find(" Open '" + missing + "' for input r.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Failed to Open for Input '" + missing + "'.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("quiet.cir"), std::string::npos) << log;
}

TEST(TextFile, CloseClearsTheStatusPaneOnlyAfterProgressWasShown)
{
    // A presenter that shows nothing and counts the calls that clear the status text. A null text
    // is not counted as a clear.
    class StatusPane : public CPresenter {
    public:
        int RunMessageBox(CMessageDlg&) override { return 0; }
        int OpenModelessBox(CMessageDlg&) override { return 0; }
        int PlainMessageBox(const char*, const char*, int) override { return 0; }
        void SetStatusText(const char* text) override
        {
            if (text && !*text)
                ++clears;
        }
        int clears = 0;
    } pane;
    // pane lives on this test's stack, so the former presenter has to be set back before the test
    // returns; otherwise the process would keep a pointer to a destroyed object.
    CPresenter* previous = SetPresenter(&pane);
    std::string out;
    CTextFile f;
    f.OpenString(&out);
    f.Close();
    EXPECT_EQ(pane.clears, 0);
    f.OpenString(&out);
    // The flag is set between open and close, standing in for a long operation that showed its
    // progress. Close then sends one empty text, where the first round sent none.
    f.progressShown = 1;
    f.Close();
    EXPECT_EQ(pane.clears, 1);
    SetPresenter(previous);
}

TEST(TextFile, AFolderIsNotAFile)
{
    TempDir dir;
    CTextFile f;
    // On Linux fopen opens a folder for reading without complaint and the error shows up at the
    // first read. The stream has to report it at the open, as the C library base plus the errno
    // value.
    EXPECT_EQ(f.OpenInput(dir.Path().c_str()), kStatusCLibraryBase + EISDIR);
}

TEST(TextFile, ReadsLfCrLfAndLoneCrLineEnds)
{
    TempDir dir;
    // One text holds the cases that matter: LF, CR LF, a lone CR, white space before a line end,
    // an empty line, and a last line without a line end.
    WriteBytes(dir / "a.txt", "one\ntwo\r\nthree\rfour  \t\r\n\r\nlast");
    // The same text is read once from the C stream and once from memory, and both ways must give
    // the same lines. memText tells which way is in use.
    for (int wholeFile : {0, 1}) {
        CTextFile f;
        ASSERT_EQ(wholeFile ? f.OpenSource((dir / "a.txt").c_str(), kRangeWholeFile) : f.OpenInput((dir / "a.txt").c_str()), 0);
        EXPECT_EQ(wholeFile != 0, f.memText != nullptr);
        const std::vector<std::string> expected = {"one", "two", "three", "four", "", "last"};
        EXPECT_EQ(AllLines(f), expected);
        // The read that finds the end of input does not count as a line, so the number stays at 6.
        EXPECT_EQ(f.lineNumber, 6);
        EXPECT_EQ(f.Close(), 0);
    }
}

TEST(TextFile, ReadDataLineAndReadKeyValueSkipCommentsAndBlankLines)
{
    TempDir dir;
    WriteBytes(dir / "k.txt", "\r\n; comment=1\r\n   \r\n  Max Iter \t= 100 \r\nlonely\r\n");
    CTextFile f;
    ASSERT_EQ(f.OpenInput((dir / "k.txt").c_str()), 0);
    // The buffers are short on purpose. "MAX ITER" is cut to the four characters "MAX ", and the
    // trim after the cut leaves "MAX"; "100" is cut to "10".
    char key[5];
    char value[3];
    EXPECT_EQ(f.ReadKeyValue(key, sizeof key, value, sizeof value), 0);
    EXPECT_STREQ(key, "MAX");  // upper-cased, cut to 4, trailing white space removed
    EXPECT_STREQ(value, "10");
    // A line without '=' is all key, with an empty value.
    EXPECT_EQ(f.ReadKeyValue(key, sizeof key, value, sizeof value), 0);
    EXPECT_STREQ(key, "LONE");
    EXPECT_STREQ(value, "");
    // Unlike ReadTextLine, the end of input is not a failure here: the result is 0 and the empty
    // key is what tells a reading loop to stop.
    EXPECT_EQ(f.ReadKeyValue(key, sizeof key, value, sizeof value), 0);  // end of input
    EXPECT_STREQ(key, "");
    EXPECT_EQ(f.status, 0);

    // The stream is opened again without a Close in between, and reading starts over at the top of
    // the file.
    ASSERT_EQ(f.OpenInput((dir / "k.txt").c_str()), 0);
    char line[100];
    EXPECT_EQ(f.ReadDataLine(line, sizeof line, 1), 0);
    // Leading and trailing white space is gone, while the case and the inner tab are kept;
    // upper-casing and splitting belong to ReadKeyValue.
    EXPECT_STREQ(line, "Max Iter \t= 100");
    EXPECT_EQ(f.ReadDataLine(line, sizeof line, 0), 0);
    EXPECT_STREQ(line, "lonely");
    EXPECT_EQ(f.ReadDataLine(line, sizeof line, 0), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(f.Close(), 0);
}

TEST(TextFile, SpiceTypeTagOnTheLastLineIsTakenOffTheText)
{
    struct Case {
        const char* file;
        int dialect;
        const char* text;
    };
    // The tag counts on the last line alone. There it sets the dialect and its line leaves the
    // text, while the line end before it stays; followed by another line it is ordinary text and
    // the dialect remains kDialectNone.
    const Case cases[] = {
        {"spice_tag_crlf.cir", kDialectPSpice, "* amplifier\r\nR1 1 0 1k\r\n"},
        {"spice_tag_lf.cir", kDialectHSpice, "* amplifier\nR1 1 0 1k\n"},
        {"spice_tag_not_last.cir", kDialectNone, "* amplifier\r\n;$SpiceType=PSPICE\r\nR1 1 0 1k\r\n"},
    };
    for (const Case& c : cases) {
        CTextFile f;
        ASSERT_EQ(f.OpenSource(DataFile(c.file).c_str(), kRangeWholeFile), 0) << c.file;
        EXPECT_EQ(f.spiceType, c.dialect) << c.file;
        // The string is built from memLength and not up to the terminator, so a length that still
        // counted the tag line would be noticed.
        EXPECT_EQ(std::string(f.memText, static_cast<size_t>(f.memLength)), c.text) << c.file;
        EXPECT_EQ(f.Close(), 0);
        // Close resets the dialect, so it has to be read while the stream is open.
        EXPECT_EQ(f.spiceType, kDialectNone);
    }
}

TEST(TextFile, OneByteFileReadWholeGivesOneByte)
{
    CTextFile f;
    // The smallest text that is not empty: its length is 1, it is terminated, and it reads as one
    // line although it has no line end.
    ASSERT_EQ(f.OpenSource(DataFile("one_byte.txt").c_str(), kRangeWholeFile), 0);
    ASSERT_EQ(f.memLength, 1);
    EXPECT_STREQ(f.memText, "x");
    char line[10];
    EXPECT_EQ(f.ReadTextLine(line, sizeof line, 0), 0);
    EXPECT_STREQ(line, "x");
    EXPECT_EQ(f.ReadTextLine(line, sizeof line, 0), kStatusEndOfInput);
}

TEST(TextFile, ByteRangeIsReadAndTellCountsFromTheFileStart)
{
    TempDir dir;
    WriteBytes(dir / "r.txt", "0123456789\nabc\n");
    CTextFile f;
    // The range takes in both ends: bytes 5 to 12 are "56789", the line feed at 10, and "ab" at 11
    // and 12, eight bytes in all. The 7 is the line number at which counting starts.
    ASSERT_EQ(f.OpenPageOrFile((dir / "r.txt").c_str(), 7, 5, 12, -1, -1), 0);
    EXPECT_EQ(std::string(f.memText, static_cast<size_t>(f.memLength)), "56789\nab");
    EXPECT_EQ(f.Tell(), 5);
    EXPECT_EQ(f.lineNumber, 7);
    char line[20];
    EXPECT_EQ(f.ReadTextLine(line, sizeof line, 0), 0);
    // Reading "56789" and its line feed uses six bytes, so the position is 5 + 6 = 11. Seek takes
    // the same file offsets: 12 is the 'b', the last byte in memory.
    EXPECT_EQ(f.Tell(), 11);
    f.Seek(12);
    EXPECT_EQ(f.ReadTextLine(line, sizeof line, 0), 0);
    EXPECT_STREQ(line, "b");
}

TEST(TextFile, StringSinkCollectsEverythingWritten)
{
    // The sink appends, so text already in the string is kept. The string must outlive the open
    // stream, which writes into it.
    std::string out = "kept:";
    CTextFile f;
    ASSERT_EQ(f.OpenString(&out), 0);
    f.Write("a\n");
    f.Write("");
    f.WriteRaw("b");
    f.Printf("%s=%.17g\n", "X", 0.1);
    // Centering puts (20 - 5) / 2 = 7 blanks before the title, then a line end.
    f.PrintCentered(20, "%s", "title");
    // The position is the size of the whole string, the earlier "kept:" included, and the text is
    // there before Close.
    EXPECT_EQ(f.Tell(), static_cast<int>(out.size()));
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(out, "kept:a\nbX=0.10000000000000001\n       title\n");
}

TEST(TextFile, TextModeWritesCrLfAndBinaryModeWritesBytes)
{
    TempDir dir;
    CTextFile f;
    ASSERT_EQ(f.OpenOutput((dir / "t.txt").c_str()), 0);
    // A line feed gets a carriage return unless one stands before it. That has to hold across
    // calls too: "c\r" followed by "\nd\n" must give one CR LF, so the stream has to know the last
    // character of the previous write.
    f.Write("a\nb\r\n");
    f.Write("c\r");
    f.Write("\nd\n");
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(ReadBytes(dir / "t.txt"), "a\r\nb\r\nc\r\nd\r\n");

    // With "wb" no carriage return is added.
    ASSERT_EQ(f.OpenWrite((dir / "b.txt").c_str(), "wb"), 0);
    f.Write("a\nb\n");
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(ReadBytes(dir / "b.txt"), "a\nb\n");
}

TEST(TextFile, AFailedStreamKeepsItsFirstFailure)
{
    // Linux refuses the data of every write to /dev/full with ENOSPC, which gives a full disk on
    // demand. Systems without the device skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CTextFile f;
    ASSERT_EQ(f.OpenOutput("/dev/full"), 0);
    // 131072 characters are meant to exceed the C library's buffer, so the failure shows in this
    // Write and not first at Close.
    const std::string big(1 << 17, 'x');
    EXPECT_EQ(f.Write(big.c_str()), kStatusCLibraryBase + ENOSPC);
    // Later calls that succeed at the C library (buffered) or write nothing leave it alone.
    EXPECT_EQ(f.Printf("%d\n", 1), kStatusCLibraryBase + ENOSPC);
    EXPECT_EQ(f.Write(""), kStatusCLibraryBase + ENOSPC);
    char line[10];
    // Even a read on the output stream returns the first failure and does not put one of its own
    // in its place.
    EXPECT_EQ(f.ReadTextLine(line, sizeof line, 0), kStatusCLibraryBase + ENOSPC);
    EXPECT_EQ(f.Close(), kStatusCLibraryBase + ENOSPC);
}

TEST(TextFile, CloseReportsAFailedFinalFlush)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CTextFile f;
    ASSERT_EQ(f.OpenOutput("/dev/full"), 0);
    EXPECT_EQ(f.Write("short\n"), 0);  // still in the buffer
    // Write returned 0 because the text was merely buffered. A caller that ignores the result of
    // Close would take this lost file for a saved one.
    EXPECT_EQ(f.Close(), kStatusNoSpace);
}

TEST(TextFile, SaveReplacesTheOldFileOnlyAfterACompleteWrite)
{
    TempDir dir;
    const std::string path = dir / "settings.dat";
    WriteBytes(path, "old contents\r\n");
    // An unusual mode is set so that the check further down can tell the old file's permissions
    // from those a newly made file would get.
    chmod(path.c_str(), 0640);

    CTextFile f;
    // Output goes to a separate file until Close. A failure recorded on the way makes Close drop
    // that file, and the old contents stay whole.
    ASSERT_EQ(f.OpenOutput(path.c_str()), 0);
    f.Write("half of the new contents\n");
    EXPECT_EQ(ReadBytes(path), "old contents\r\n");  // nothing visible before the close
    f.RecordFailure(kStatusNoSpace);                  // a write failed on the way
    EXPECT_EQ(f.Close(), kStatusNoSpace);
    EXPECT_EQ(ReadBytes(path), "old contents\r\n");

    ASSERT_EQ(f.OpenOutput(path.c_str()), 0);
    f.Write("new\n");
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    // The new contents arrive in another file, so the old permissions must be carried over to it;
    // without that step a save would change who may read the file.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    {
        // A stream destroyed without Close never replaces the file.
        CTextFile abandoned;
        ASSERT_EQ(abandoned.OpenOutput(path.c_str()), 0);
        abandoned.Write("abandoned\n");
    }
    EXPECT_EQ(ReadBytes(path), "new\r\n");

    // After a failed, a successful and an abandoned save, settings.dat must be the one entry left
    // in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

TEST(TextFile, SaveIntoAMissingFolderFails)
{
    TempDir dir;
    CTextFile f;
    EXPECT_EQ(f.OpenOutput((dir / "no/such/x.dat").c_str()), kStatusFileNotFound);
    // The failed save must not create the folders of the path on its way.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(TextFile, BackslashesAndAnotherCaseFindTheFile)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "Lib/Models");
    WriteBytes(dir / "Lib/Models/Diodes.LIB", "D1\n");
    // Both the separators and the case differ from the names on disk. The folder names have to be
    // matched as well as the file name, since Linux compares names exactly.
    const std::string asWritten = dir.Path() + "\\lib\\MODELS\\diodes.lib";
    CTextFile f;
    ASSERT_EQ(f.OpenInput(asWritten.c_str()), 0);
    EXPECT_EQ(AllLines(f), std::vector<std::string>{"D1"});
    EXPECT_EQ(f.Close(), 0);

    // Saving through the other spelling replaces the existing file instead of making a twin.
    ASSERT_EQ(f.OpenOutput(asWritten.c_str()), 0);
    f.Write("D2\n");
    EXPECT_EQ(f.Close(), 0);
    // Reading under the original spelling shows that the save went into the existing file; a twin
    // would have left "D1" here.
    EXPECT_EQ(ReadBytes(dir / "Lib/Models/Diodes.LIB"), "D2\r\n");
}

TEST(TextFile, LoadWholeFileAndBufferKeyValues)
{
    TempDir dir;
    // The text mixes a comment, blank lines, both kinds of line end, a second word after a value,
    // and a key without a value.
    WriteBytes(dir / "lib.idx", "; index\r\n\r\n  bjt = lib/bjt.lib extra\r\nDIODE=d.lib\n   \nEMPTY=\r\n");
    CTextFile f;
    ASSERT_EQ(f.LoadWholeFile((dir / "lib.idx").c_str()), 0);
    EXPECT_EQ(std::string(f.memText).find('\r'), std::string::npos);
    char key[20];
    char value[20];
    // Keys come back in upper case and a value ends at its first blank, so "extra" is dropped. The
    // last two rows show how to tell an empty value from the end: "EMPTY" still has a key, while
    // the end gives an empty one.
    const std::pair<std::string, std::string> expected[] = {{"BJT", "lib/bjt.lib"}, {"DIODE", "d.lib"}, {"EMPTY", ""}, {"", ""}};
    for (const auto& [k, v] : expected) {
        EXPECT_EQ(f.ReadBufferKeyValue(key, sizeof key, value, sizeof value), 0);
        EXPECT_EQ(key, k);
        EXPECT_EQ(value, v);
    }
    // Releasing the text also clears the pointer, so memText cannot be left pointing at freed
    // memory.
    f.ReleaseText();
    EXPECT_EQ(f.memText, nullptr);

    WriteBytes(dir / "empty.idx", "");
    // An empty file is a failure of its own kind, told apart from a file that does not exist.
    EXPECT_EQ(f.LoadWholeFile((dir / "empty.idx").c_str()), kStatusEndOfInput);
    EXPECT_EQ(f.LoadWholeFile((dir / "none.idx").c_str()), kStatusFileNotFound);
}

TEST(TextFile, ProtectedFileIsRefusedAndMarked)
{
    CTextFile f;
    EXPECT_EQ(f.OpenSource(DataFile("protected.cir").c_str(), kRangeWholeFile), kStatusProtectedFile);
    EXPECT_EQ(f.memText, nullptr);
    // The mark is kept in the table of source files under the path, not in the stream, so it is
    // there although no text was loaded.
    EXPECT_EQ(SourceFileProtected(SourceFileIndex(DataFile("protected.cir").c_str())), 1);
    EXPECT_EQ(f.Close(), kStatusProtectedFile);
}

// A temporary file is listed as it is made (the stop signals are held back meanwhile, so that none
// finds it made but not yet listed, and the caller's signal mask is given back): a child process
// makes one, then takes SIGTERM, and ends by the signal without leaving the file. A template in a
// missing folder makes nothing and lists nothing.
TEST(TemporaryFiles, AFileIsListedAsItIsMadeAndASignalRemovesIt)
{
    TempDir dir;
    // The signal has to end a process, so the work is done in a child. The child leaves through
    // _exit or the signal, which keeps the destructors and exit handlers it inherited from running
    // in it as well as in the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallTemporaryFileCleanup();
        sigset_t before, after;
        // With a null set the call changes nothing and just reads the current mask.
        pthread_sigmask(SIG_SETMASK, nullptr, &before);
        std::string name = dir / ".out.part.XXXXXX";
        int slot = -1;
        const int fd = MakeListedTemporaryFile(name, O_CLOEXEC, &slot);
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        // Each failure in the child has its own exit code, which the parent prints if the child
        // was not ended by the signal. The name was filled in by the call, so exists tests the
        // file really made.
        if (fd < 0 || slot < 0 || !std::filesystem::exists(name))
            _exit(3);
        if (sigismember(&after, SIGTERM) != sigismember(&before, SIGTERM))
            _exit(4);
        raise(SIGTERM);
        _exit(5);   // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The cleanup must still let the signal end the process: a handler that removed the file and
    // then called exit would fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    std::string missing = dir / "no/such/folder/.x.part.XXXXXX";
    // slot starts at a value other than -1, so the check below shows that the failed call wrote
    // it.
    int slot = 7;
    EXPECT_EQ(MakeListedTemporaryFile(missing, O_CLOEXEC, &slot), -1);
    // errno must still hold the reason after the call has given the signal mask back.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(slot, -1);
}
