/*
 * Checks how status codes, prefixed texts, exceptions and errno values become the text and caption
 * word of a message. Much of the state involved is program-wide: the two caption words, the run's
 * error text hook and the math error slot, so the fixture resets it around each test. Boxes shown
 * on the way, by WaitDialog or CheckFileWritable, are answered by Record, which notes them in
 * g_calls for the test to compare. The file checks at the end work on real files in a scratch
 * folder.
 */
#include "support/message_text.h"

#include "support/current_run.h"
#include "support/file_utils.h"
#include "support/math_error.h"
#include "support/message_table.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "recording_presenter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one shown box carried: its owner, its message id (the help id of the box), caption word,
// title and text.
struct RecordedCall {
    void* parent;
    int id;
    std::string caption;   // "<none>" without severity
    std::string title;
    std::string text;
};
// Record is a plain function with no object to keep its results in, so they collect here. Reset
// empties the list, and a test that shows several boxes in a loop clears it for each row.
std::vector<RecordedCall> g_calls;

// Plays the user: notes what the box carries, then presses its default button so that the call
// that showed it can return.
int Record(CMessageDlg& box)
{
    const char* caption = GetMessageCaption(box.Title().c_str());
    g_calls.push_back({box.Parent(), box.HelpId(), caption == box.Title() ? "<none>" : caption, box.Title(),
                       box.Text()});
    box.OnButton(box.DefaultButton());
    return box.Result();
}

// The hook returns the address of this string, so a test can change the run's text at any time
// without setting the hook again.
std::string g_runText;
std::string* RunText() { return &g_runText; }

// Leaves the program-wide state of messages as a fresh start has it, before and after each test.
class MessageTextTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    testdoubles::MessageEnvironment environment_;

    void Reset()
    {
        // Empty caption words make the literal "Error" and "Warning" apply, which most tests here
        // expect.
        ErrorCaption.clear();
        WarningCaption.clear();
        g_calls.clear();
        environment_.presenter.answer = Record;
        g_currentRunErrorTextHook = nullptr;
        g_runText.clear();
        // The slot owns its text as a C string, so it is released with str_free. The code is
        // cleared along with it, since the next read of the slot would hand out a leftover one.
        CMathErrorSlot* slot = GetMathErrorSlot();
        str_free(&slot->text);
        slot->textCode = 0;
    }
};

// Expected texts come from the platform's own strerror, so the tests do not depend on its wording.
// The result is copied at once because a later strerror call may overwrite it.
std::string CText(int err) { return std::strerror(err); }

} // namespace

// The texts as the table holds them, and as each loader gives them: raw, finished ("#" for "%") and
// split into caption word and text.
TEST_F(MessageTextTest, TableTextsComeOutExactly)
{
    struct Row {
        int id;
        const char* text;
    };
    const Row rows[] = {
        {27, "Error"},
        {28, "Warning"},
        {264, "Missing file name."},
        {5262, "%EAt least one pin name must be specified for the bus."},
        {5355, "%EThis File is not a recognizable format."},
        {5500, "%EA list value is missing after a comma in the expansion list. E.g: '[A,]'\n%s"},
        {5501, "%EA comma or colon may be missing in the expansion list. E.g: '[A B]'\n%s"},
        {5502, "%EThe ending bracket ']' is missing in the expansion list. E.g: '[A,B'\n%s"},
        {10960, "%EThe user path name '%s' does not exist."},
        {13510, "%EThat file name is already in use.\n%s."},
        {15002, "%EInsufficient memory."},
        {15003, "%EFloating point '%s'."},
        {15007, "%EError in loading file %s."},
        {15009, "%EBad format in loading file '%s'."},
        {15010, "%EInvalid File name. '%s'"},
        {15022, "%EFile not found '%s'."},
        {15023, "%ECannot access '%s'."},
        {15038, "%EMust specify filename."},
        {15099, "%EFloating point 'math error'"},
        {15100, "%EFloating point 'invalid operation'"},
        {15101, "%EFloating point 'denormal'"},
        {15102, "%EFloating point 'division by zero'"},
        {15103, "%EFloating point 'overflow'"},
        {15104, "%EFloating point 'underflow'"},
        {15105, "%EFloating point 'inexact'"},
        {15106, "%EFloating point 'unemulated'"},
        {15107, "%EFloating point 'neg sqrt()'"},
        {15108, "%EFloating point 'stack overflow'"},
        {15109, "%EFloating point 'stack underflow'"},
        {15111, "%EFloating point Unknown error"},
        {15112, "%EFloating point 'Multiple Faults'"},
        {15159, "%EMemory Access Violation."},
        {1, "&OK"},
        {36, "Change..."},
        {13969, "DC OP Worst Case"},
    };
    for (const Row& r : rows) {
        const bool error = std::strncmp(r.text, "%E", 2) == 0;
        // Only the first character changes: skipping one character keeps the "E", so
        // "%EInsufficient memory." becomes "#EInsufficient memory.". The "%s" in a text stays as
        // it is.
        const std::string finished = error ? "#" + std::string(r.text + 1) : r.text;

        char buffer[300];
        EXPECT_EQ(GetResStringRaw(buffer, sizeof buffer, r.id), static_cast<int>(std::strlen(r.text)));
        EXPECT_STREQ(buffer, r.text) << r.id;
        GetResString(buffer, sizeof buffer, r.id);
        EXPECT_EQ(buffer, finished) << r.id;

        std::string out;
        // The argument must leave no trace: even a table text with a "%s" in it comes out with the
        // placeholder unfilled. Only the C library texts tested below take the argument.
        LoadMessageText(out, r.id, "ignored", 0);
        EXPECT_EQ(out, finished) << r.id;

        // LoadIdText can replace the code it is given, as it does for texts stored in the math
        // error slot, so it needs a variable. For a table text the code must come back unchanged.
        int code = r.id;
        const char* caption = LoadIdText(buffer, sizeof buffer, code);
        EXPECT_STREQ(buffer, error ? r.text + 2 : r.text) << r.id;
        EXPECT_STREQ(caption, error ? "Error" : nullptr) << r.id;
        EXPECT_EQ(code, r.id);
    }

    // Eight bytes hold seven characters and the terminator, so the text is cut after "%EInsuf" and
    // the returned length is that of the cut text.
    char buffer[8];
    EXPECT_EQ(GetResStringRaw(buffer, sizeof buffer, 15002), 7);  // cut to the buffer
    EXPECT_STREQ(buffer, "%EInsuf");
    // An unknown id still writes the buffer: the text left by the call before is replaced by an
    // empty one.
    EXPECT_EQ(GetResString(buffer, sizeof buffer, 424242), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FindMessageText(15055), nullptr);
}

TEST_F(MessageTextTest, CLibraryTextsFollowErrno)
{
    // A code in this range is the base plus an errno value. The loop starts at 1 because the base
    // itself is outside the range, as is the base plus the count; both are checked further down.
    for (int n = 1; n < kCLibraryMessageCount; ++n) {
        std::string out;
        LoadMessageText(out, kStatusCLibraryBase + n, "x.cir", 0);
        EXPECT_EQ(out, CText(n) + " 'x.cir'") << n;

        char buffer[1371];
        int code = kStatusCLibraryBase + n;
        EXPECT_STREQ(LoadIdText(buffer, sizeof buffer, code), "Error") << n;
        // LoadMessageText fills in the quoted argument, while LoadIdText appends the placeholder
        // and leaves the filling to its caller.
        EXPECT_EQ(buffer, CText(n) + " '%s'") << n;
        EXPECT_EQ(code, kStatusCLibraryBase + n);

        // Takes the bare errno value without the base, and appends neither an argument nor a
        // placeholder.
        FormatSystemMessage(out, static_cast<unsigned>(n));
        EXPECT_EQ(out, CText(n)) << n;
    }
    // Outside the C library's range the code is an ordinary id, which has no text.
    for (int code : {kStatusCLibraryBase, kStatusCLibraryBase + kCLibraryMessageCount}) {
        // The old content shows that a code without a text clears the output rather than leaving
        // it alone.
        std::string out = "stale";
        LoadMessageText(out, code, "x.cir", 0);
        EXPECT_EQ(out, "") << code;
        char buffer[100];
        int id = code;
        EXPECT_EQ(LoadIdText(buffer, sizeof buffer, id), nullptr);
        EXPECT_STREQ(buffer, "");
    }
    // A short buffer cuts the text and the appended placeholder.
    char buffer[6];
    int code = kStatusFileNotFound;
    LoadIdText(buffer, sizeof buffer, code);
    // Six bytes leave room for five characters of the system's text, so nothing of the appended
    // placeholder is left.
    EXPECT_EQ(buffer, CText(ENOENT).substr(0, 5));
}

TEST_F(MessageTextTest, FinishedTextsAndCaptionsOfLoadMessageText)
{
    struct Case {
        int code;
        const char* argument;
        int withCaption;
        std::string text;
    };
    // With a caption asked for, a text without a prefix still gets "Error: ", as the missing file
    // name shows, but an empty text stays empty. A null argument is treated as an empty one and
    // gives '' after the C library's text.
    const Case cases[] = {
        {kStatusAlreadyReported, "x", 1, ""},
        {kStatusAlreadyReported, "x", 0, ""},
        {kStatusWriteFailedNegative, "x.cir", 0, "#EFile not found '%s'."},  // the placeholder stays
        {kStatusWriteFailedNegative, "x.cir", 1, "Error: File not found '%s'."},
        {kStatusFileNotFound, "x.cir", 0, CText(ENOENT) + " 'x.cir'"},
        {kStatusFileNotFound, "x.cir", 1, "Error: " + CText(ENOENT) + " 'x.cir'"},
        {kStatusFileNotFound, nullptr, 0, CText(ENOENT) + " ''"},
        {kStatusMissingFileName, nullptr, 1, "Error: Missing file name."},
        {kStatusOk, nullptr, 1, ""},
        {424242, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        LoadMessageText(out, c.code, c.argument, c.withCaption);
        EXPECT_EQ(out, c.text) << c.code << " caption " << c.withCaption;
    }
}

TEST_F(MessageTextTest, PrefixesAreRecognisedOnlyAtTheStart)
{
    struct Case {
        const char* text;
        const char* result;
        const char* caption;  // null: none given
    };
    // A prefix is "%" or "#" followed by a capital W or E in the first two characters. "#W" alone
    // leaves an empty text but still gives a caption; a small "e" or a leading blank prevents the
    // match.
    const Case cases[] = {
        {"%Wabc", "abc", "Warning"},
        {"#Wabc", "abc", "Warning"},
        {"%Eabc", "abc", "Error"},
        {"#Eabc", "abc", "Error"},
        {"#W", "", "Warning"},
        {"%Xabc", "%Xabc", nullptr},
        {"E abc", "E abc", nullptr},
        {" %Eabc", " %Eabc", nullptr},
        {"%eabc", "%eabc", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        // The prefix is removed in place, so the text has to be in a writable array, not a
        // literal.
        char text[20];
        std::strcpy(text, c.text);
        const char* caption = nullptr;
        StripMessagePrefix(text, &caption);
        EXPECT_STREQ(text, c.result) << c.text;
        EXPECT_STREQ(caption, c.caption) << c.text;
    }
    // Both pointers may be null. Without a place for the caption the prefix is still removed, as
    // the next lines show.
    StripMessagePrefix(nullptr, nullptr);
    char text[] = "%Wabc";
    StripMessagePrefix(text, nullptr);
    EXPECT_STREQ(text, "abc");
}

TEST_F(MessageTextTest, CaptionWordsAndBoxTitles)
{
    // Before the captions are loaded the literal words stand in.
    const char* caption = nullptr;
    char text[] = "#Wx";
    StripMessagePrefix(text, &caption);
    EXPECT_STREQ(caption, "Warning");

    LoadMessageCaptions();
    EXPECT_EQ(ErrorCaption, "Error");
    EXPECT_EQ(WarningCaption, "Warning");

    const char* ondrix = "Ondrix";
    struct Case {
        const char* title;
        const char* caption;
    };
    // The whole title has to match, ignoring case: "ox11 warning" gives "Warning", but the extra
    // letter in "OX11 Errors" is enough to get the title back unchanged.
    const Case cases[] = {
        {"ox11 warning", "Warning"},
        {"OX11 Warning", "Warning"},
        {"OX11 ERROR", "Error"},
        {"OX11 Errors", "OX11 Errors"},
        {"OX11", "OX11"},
        {ondrix, ondrix},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetMessageCaption(c.title), c.caption) << c.title;
    // This compares addresses, not texts. No copy is made, so the result lives only as long as the
    // title passed in.
    EXPECT_EQ(GetMessageCaption(ondrix), ondrix);  // the title itself comes back

    // Loaded caption words replace the literals everywhere.
    ErrorCaption = "Fehler";
    WarningCaption = "Warnung";
    EXPECT_STREQ(GetMessageCaption("ox11 warnung"), "Warnung");
    // The title is matched against the loaded word only, so the English title no longer counts as
    // a warning and comes back whole.
    EXPECT_STREQ(GetMessageCaption("OX11 Warning"), "OX11 Warning");
    char warned[] = "%Wdone";
    StripMessagePrefix(warned, &caption);
    EXPECT_STREQ(caption, "Warnung");
    std::string out;
    // The table text carries only the "#E" prefix; the word put in its place is the one loaded at
    // the time of the call.
    LoadMessageText(out, kStatusOutOfMemory, nullptr, 1);
    EXPECT_EQ(out, "Fehler: Insufficient memory.");
}

TEST_F(MessageTextTest, AddingCaptionsToOwnedTextsAndStrings)
{
    struct Case {
        const char* text;
        int onlyWhenPrefixed;
        const char* result;
    };
    // With onlyWhenPrefixed set, a text without a prefix is left alone; with 0 it is taken as an
    // error, so "abc" becomes "Error: abc". A prefix decides the word in both modes.
    const Case cases[] = {
        {"%Wabc", 1, "Warning: abc"}, {"#Eabc", 1, "Error: abc"}, {"abc", 1, "abc"},
        {"abc", 0, "Error: abc"},     {"#Wabc", 0, "Warning: abc"}, {"%E", 0, "Error: "},
    };
    for (const Case& c : cases) {
        // The function gets the address of the pointer, so the text has to be read and freed
        // through this pointer after the call, not through an earlier copy of it.
        char* owned = str_dup(c.text);
        AddMessageCaption(&owned, c.onlyWhenPrefixed);
        EXPECT_STREQ(owned, c.result) << c.text << " only " << c.onlyWhenPrefixed;
        str_free(&owned);

        std::string text = c.text;
        AddMessageCaptionStr(text, c.onlyWhenPrefixed);
        EXPECT_EQ(text, c.result) << c.text << " only " << c.onlyWhenPrefixed;
    }
    // An empty text gets no caption even when one is asked for in any case, unlike "%E", which
    // becomes "Error: " with nothing after it. A null text likewise stays null.
    std::string empty;
    AddMessageCaptionStr(empty, 0);
    EXPECT_EQ(empty, "");
    char* none = nullptr;
    AddMessageCaption(&none, 0);
    EXPECT_EQ(none, nullptr);
    AddMessageCaption(nullptr, 0);
}

TEST_F(MessageTextTest, StoredTextsOfTheRunAndTheMathErrorSlot)
{
    CMathErrorSlot* slot = GetMathErrorSlot();
    char buffer[100];

    // The run's error text wins for 15060 and leaves the slot alone.
    g_currentRunErrorTextHook = RunText;
    g_runText = "#WNode N1 is floating";
    str_pcpy(&slot->text, "#Eslot text");
    slot->textCode = 15102;
    // The code goes in as a request and may come out changed. While the run has a text of its own,
    // 15060 comes back as it was and the 15102 in the slot is not used.
    int code = kStatusTextStoredAside;
    EXPECT_STREQ(LoadIdText(buffer, sizeof buffer, code), "Warning");
    EXPECT_STREQ(buffer, "Node N1 is floating");
    EXPECT_EQ(code, kStatusTextStoredAside);
    EXPECT_STREQ(slot->text, "#Eslot text");

    // 15061 reads the slot even while the run has a text; reading frees the slot's text and hands
    // its code over.
    code = kStatusTextAndCodeStored;
    EXPECT_STREQ(LoadIdText(buffer, sizeof buffer, code), "Error");
    EXPECT_STREQ(buffer, "slot text");
    EXPECT_EQ(code, 15102);
    EXPECT_EQ(slot->text, nullptr);
    EXPECT_EQ(slot->textCode, 0);

    // An empty run text falls back on the slot.
    g_runText.clear();
    str_pcpy(&slot->text, "plain words");
    slot->textCode = 15060;
    code = kStatusTextStoredAside;
    EXPECT_EQ(LoadIdText(buffer, sizeof buffer, code), nullptr);
    EXPECT_STREQ(buffer, "plain words");
    EXPECT_EQ(code, 15060);

    // Nothing stored: an empty text.
    code = kStatusTextStoredAside;
    // The read before emptied the slot, so its zero code now replaces the 15060 passed in. A
    // caller can therefore get 0 back after asking for a stored text.
    EXPECT_EQ(LoadIdText(buffer, sizeof buffer, code), nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(code, 0);

    // The buffer cuts a long stored text at size - 1.
    g_runText = "#E" + std::string(200, 'x');
    code = kStatusTextStoredAside;
    LoadIdText(buffer, sizeof buffer, code);
    // The cut comes before the prefix is removed: 100 bytes hold 99 characters, of which "#E"
    // takes two, leaving 97.
    EXPECT_EQ(std::string(buffer), std::string(97, 'x'));
}

// A stored text is finished: the words in it are shown as they are, never used as a format.
TEST_F(MessageTextTest, StoredTextIsShownLiterally)
{
    g_currentRunErrorTextHook = RunText;
    // Used as a printf format, "%s" and "%n" would reach for arguments that nobody passed, so the
    // exact text in the box shows that no formatting took place.
    g_runText = "#ENode %s at 100%n";
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kStatusTextStoredAside), 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].text, "Node %s at 100%n");
    EXPECT_EQ(g_calls[0].caption, "Error");
    EXPECT_EQ(g_calls[0].title, "OX11 Error");

    // Codes that are never shown.
    for (int id : {kStatusOk, kStatusAlreadyReported, kStatusStoppedByUser})
        EXPECT_EQ(WaitDialog(nullptr, 0, "E", id), 0);
    // The count is still that of the stored text above, so the 0 returned for these codes goes
    // with no box at all.
    EXPECT_EQ(g_calls.size(), 1u);
}

namespace {

int g_liveCounted = 0;
// Counts its living objects, so the test can tell whether an exception has been destroyed.
struct Counted : std::runtime_error {
    Counted() : std::runtime_error("counted failure") { ++g_liveCounted; }
    // Storing an exception may copy it. Copies must be counted too, since each one's destructor
    // lowers the count.
    Counted(const Counted& other) : std::runtime_error(other) { ++g_liveCounted; }
    ~Counted() override { --g_liveCounted; }
};

} // namespace

TEST_F(MessageTextTest, TextsOfCaughtExceptions)
{
    struct Case {
        std::exception_ptr e;
        std::string text;
    };
    const std::string longWhat(300, 'w');
    // A math error's text is taken as it stands, with or without a prefix, while the text of a
    // standard exception gets "#E" in front. A long one is cut to 253 characters, 255 with the
    // prefix. bad_alloc gives the table's memory text instead of its own, and a thrown value that
    // is no exception class gives the unknown error text.
    Case cases[] = {
        {std::make_exception_ptr(CMathErrorStr("#EFloating point 'pow(-1,0.5) Domain error'.", 15060, 1)),
         "#EFloating point 'pow(-1,0.5) Domain error'."},
        {std::make_exception_ptr(CMathErrorStr("no prefix", 15102, 0)), "no prefix"},
        {std::make_exception_ptr(std::bad_alloc()), "#EInsufficient memory."},
        {std::make_exception_ptr(std::runtime_error("disk on fire")), "#Edisk on fire"},
        {std::make_exception_ptr(std::runtime_error(longWhat)), "#E" + longWhat.substr(0, 253)},
        {std::make_exception_ptr(42), "#EFloating point Unknown error"},
    };
    for (Case& c : cases) {
        std::string out = "stale";
        // The result is the same for each row, even for the math error that carries 15102: it says
        // where the text is, not what went wrong.
        EXPECT_EQ(GetExceptionText(out, std::move(c.e)), kStatusTextStoredAside);
        EXPECT_EQ(out, c.text);
    }

    // The exception no longer exists after the call.
    {
        std::exception_ptr e = std::make_exception_ptr(Counted());
        // Makes sure that an exception is alive before the call; otherwise the final count of 0
        // would prove nothing.
        ASSERT_GT(g_liveCounted, 0);
        std::string out;
        GetExceptionText(out, std::move(e));
        EXPECT_EQ(out, "#Ecounted failure");
    }
    EXPECT_EQ(g_liveCounted, 0);
}

TEST_F(MessageTextTest, ErrnoBecomesAStatus)
{
    // Positive errno values are shifted by 15950: 2 gives 15952 and 13 gives 15963. Zero stays 0,
    // and the two negative values give the table's own file messages instead.
    const int cases[][2] = {{0, 0}, {-1, 15023}, {-7, 15022}, {2, 15952}, {13, 15963}, {28, 15978}};
    for (const auto& c : cases)
        EXPECT_EQ(ErrnoToCode(c[0]), c[1]) << c[0];
}

TEST_F(MessageTextTest, OwnedCopiesOfTableTexts)
{
    char* text = LoadStringDup(kStatusWriteFailedNegative);
    EXPECT_STREQ(text, "#EFile not found '%s'.");
    str_free(&text);
    text = LoadStringDup(kMsgWarningCaption);
    EXPECT_STREQ(text, "Warning");
    str_free(&text);
    // An unknown id gives an allocated empty string, not null, so the caller can read and free the
    // result without a special case.
    text = LoadStringDup(424242);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    str_free(&text);
}

namespace {

// A scratch folder of the test's own, removed with everything in it.
class FileCheckTest : public MessageTextTest {
protected:
    void SetUp() override
    {
        MessageTextTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folders.
        // An id can be used again, so anything left under the name is removed first.
        folder_ = fs::temp_directory_path() / ("ondrix-msg-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The error code overloads report failures here instead of throwing, so the rest of the
        // cleanup still runs.
        std::error_code ec;
        // The tests take write permission away from some files; the owner gets full rights back
        // before the folder is removed.
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
        MessageTextTest::TearDown();
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    std::string MakeFile(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is returned. Binary mode keeps the bytes exactly as given.
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }
    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

} // namespace

TEST_F(FileCheckTest, FilesThatMayBeWritten)
{
    const std::string writable = MakeFile("kept.cir", "R1 1 0 1k\n");
    const std::string readOnly = MakeFile("locked.cir", "C1 1 0 1u\n");
    // The expected refusal holds only for a user who is bound by file modes; a superuser may write
    // to the file all the same.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);

    struct Case {
        std::string path;
        int writable;
    };
    // A file that does not exist yet counts as writable if its folder exists. A missing folder and
    // an empty path do not.
    const Case cases[] = {
        {writable, 1},
        {Path("new.cir"), 1},
        {readOnly, 0},
        {Path("missing/x.cir"), 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFileWritable(c.path.c_str()), c.writable) << c.path;

    // Testing leaves every file as it was and creates none.
    EXPECT_EQ(Content(writable), "R1 1 0 1k\n");
    EXPECT_EQ(Content(readOnly), "C1 1 0 1u\n");
    EXPECT_FALSE(fs::exists(Path("new.cir")));
}

TEST_F(FileCheckTest, CheckBeforeWritingReportsWhy)
{
    const std::string writable = MakeFile("kept.cir", "V1 1 0 5\n");
    const std::string readOnly = MakeFile("locked.cir", "V1 1 0 5\n");
    fs::permissions(readOnly, fs::perms::owner_read);
    const std::string noFolder = Path("missing/x.cir");
    // A path ending in a slash names no file, so it must be reported like an empty path, not as a
    // folder that cannot be written.
    const std::string folderOnly = Path("") + "/";
    // Only the address matters: it stands for the owner window and must arrive unchanged in the
    // box.
    int parent = 0;

    struct Case {
        std::string path;
        int result;
        int id;               // 0: no message
        std::string caption;  // of the shown message
        std::string title;
        std::string text;
    };
    // Message 264 has no severity prefix, so its box has the plain title. The other two are C
    // library codes, 15952 for ENOENT and 15963 for EACCES, and name the path after the system's
    // text. Success shows no box.
    const Case cases[] = {
        {"", 1, 264, "<none>", "Ondrix", "Missing file name."},
        {folderOnly, 1, 264, "<none>", "Ondrix", "Missing file name."},
        {noFolder, 1, 15952, "Error", "OX11 Error", CText(ENOENT) + " '" + noFolder + "'"},
        {readOnly, 1, 15963, "Error", "OX11 Error", CText(EACCES) + " '" + readOnly + "'"},
        {writable, 0, 0, "", "", ""},
        {Path("fresh.cir"), 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the count of one below refers to this call alone.
        g_calls.clear();
        EXPECT_EQ(CheckFileWritable(&parent, c.path.c_str()), c.result) << c.path;
        if (c.id == 0) {
            EXPECT_TRUE(g_calls.empty()) << c.path;
            continue;
        }
        ASSERT_EQ(g_calls.size(), 1u) << c.path;
        const RecordedCall& call = g_calls[0];
        EXPECT_EQ(call.parent, &parent);
        EXPECT_EQ(call.id, c.id) << c.path;
        EXPECT_EQ(call.caption, c.caption) << c.path;
        EXPECT_EQ(call.title, c.title) << c.path;
        EXPECT_EQ(call.text, c.text) << c.path;
    }
    EXPECT_EQ(CheckFileWritable(nullptr, nullptr), 1);
    EXPECT_EQ(Content(writable), "V1 1 0 5\n");
    EXPECT_FALSE(fs::exists(Path("fresh.cir")));
}
