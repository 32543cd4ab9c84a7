// Reading a SPICE text document: its page line by line with the files it includes, what is dispatched
// and what is not, the reader's stops, and the file arguments of .INC, .LIB and .PATH lines.
#include "netlist/spice_text.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/search_paths.h"
#include "circuit/circuit_doc.h"
#include "models/library_path.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"
#include "support/wait_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;
using testdoubles::RecordingPresenter;

namespace {

// What the recording handlers saw: each line with the include entry it was read from.
struct SeenLine {
    std::string text;
    // Depth on the include stack when the line was recorded: 0 is the page itself, 1 a file it
    // includes, 2 a file included by that one. The stack's top is -1 when no source is open.
    int entry = -1;
};
// Kept at file level because the handlers are plain functions that get just the run and the line,
// and so can't reach the fixture. SetUp empties it before each test.
std::vector<SeenLine> seen;

// Copies the text into a std::string, so the record doesn't depend on what happens to the reader's
// buffer afterwards.
int RecordSpiceLine(CThread& run, char* line)
{
    seen.push_back({line, run.includeStack.top});
    return kStatusOk;
}

// .INC as the dot-command handler reads it: the file argument, then the include file opened.
int IncludeLine(CThread& run, char* line)
{
    std::string name;
    // Any status other than zero goes back unchanged. The reported variant has already shown its
    // message by then, so nothing is added here and the file isn't opened.
    if (const int status = run.ParseFileArgumentReported(name, nullptr, line, nullptr))
        return status;
    return run.OpenIncludeFile(name.c_str());
}

// Runs the reader on a text document with one page in a temporary folder. Lines reach the
// recording handlers, and messages land in env.presenter.boxes instead of on the screen.
class SpiceTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        // Only R and C get recording handlers, so tests can use other letters as unknown lines.
        // Registering again here also replaces the R handler that some tests install for
        // themselves.
        RegisterElementHandler('R', RecordSpiceLine);
        RegisterElementHandler('C', RecordSpiceLine);
        RegisterDotCommandHandler("INC", IncludeLine);
        RegisterDotCommandHandler("INCLUDE", IncludeLine);
        // These two don't act on their line; they just leave a mark on the run, from which the
        // operating point options are worked out once the text is read.
        RegisterDotCommandHandler("OP", [](CThread& r, char*) { r.opMark = 1; return 0; });
        RegisterDotCommandHandler("TRAN", [](CThread& r, char*) { r.tranMark = 1; return 0; });
        // Starts with no library folders. The setting outlives a single test, which is why
        // TearDown resets it.
        SetLibraryFolders({});
        // Puts the circuit in the temporary folder, so a bare include name such as sub.inc is
        // found beside it, and messages can name main.ckt.
        doc.path = dir / "main.ckt";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override
    {
        ResetLibraryFolders();
    }

    // Replaces the whole page list with one text page, so a test may call this repeatedly and each
    // reading sees just the latest text.
    void SetText(const std::string& text)
    {
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
    }
    std::vector<std::string> SeenTexts() const
    {
        std::vector<std::string> texts;
        for (const SeenLine& line : seen)
            texts.push_back(line.text);
        return texts;
    }

    // Declared first, so it is built before the document and destroyed after it; messages still
    // have a place to go while the document is torn down.
    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocText};
    // Borrowed from doc, which hands it out in SetUp; the fixture never deletes it.
    CThread* run = nullptr;
};

TEST_F(SpiceTextTest, ReadsThePageAndItsIncludeFilesInOrder)
{
    WriteBytes(dir / "inner.inc", "R3 3 0 1\n");
    // An included file has no title line: its first line, R2, is dispatched. Its .END closes this
    // file alone, so R9 is skipped while C4 on the page is still read.
    WriteBytes(dir / "sub.inc", "R2 2 0 1\n.INC inner.inc\n.END\nR9 never read\n");
    SetText("title line R0 is not read\nR1 1 0 1K\n.INC \"sub.inc\"\nC4 4 0 1P\n.end\nR5 after the end\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1K", "R2 2 0 1", "R3 3 0 1", "C4 4 0 1P"}));
    EXPECT_EQ(seen[1].entry, 1);
    EXPECT_EQ(seen[2].entry, 2);
    EXPECT_EQ(seen[3].entry, 0);
    EXPECT_EQ(run->includeStack.top, -1);   // every source closed afterwards
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SpiceTextTest, LinesInsideSubcircuitBlocksAreNotDispatched)
{
    // Blocks are counted, not just switched on and off: AMP gives depth 1, INNER 2, the two .ENDS
    // bring it back to 0, and R4 is dispatched again. If the first .ENDS closed everything, the
    // second would be a stray one.
    SetText("title\nR1 1 0 1\n.SUBCKT AMP IN OUT\nR2 IN OUT 1\n.SUBCKT INNER A\nR3 A 0 1\n.ENDS\n.ENDS AMP\nR4 4 0 1\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1", "R4 4 0 1"}));
}

TEST_F(SpiceTextTest, AStrayEndsStopsTheReading)
{
    SetText("title\nR1 1 0 1\n.ENDS\nR2 2 0 1\n");
    // Unlike an ordinary failing line, this one ends the reading: R2 comes after it and is never
    // dispatched.
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1"}));
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, ".Ends statement Found outside of a .Subckt.");
}

// A .SUBCKT whose .ENDS never comes would hide every line after it: the outermost open definition is
// reported with its line, after the text was read.
TEST_F(SpiceTextTest, AnUnclosedSubcircuitIsReportedWithItsLine)
{
    SetText("title\nR1 1 0 1\n.SUBCKT AMP IN OUT\nR2 IN OUT 1\n.SUBCKT INNER A\n.ENDS\nR3 3 0 1\n.END\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1"}));
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Missing .ENDS for .SUBCKT AMP.");
    EXPECT_NE(env.presenter.boxes[0].infoText.find("Line:\t3"), std::string::npos) << env.presenter.boxes[0].infoText;
}

// A circuit to run needs more than a title; a text read only for its definitions may be empty.
TEST_F(SpiceTextTest, EmptyAndTitleOnlyTextsAreRefusedForARun)
{
    const std::string file = doc.path;
    // Text of nothing but blanks and line ends counts as empty. A comment and .END don't count as
    // circuit content either, so the third case is reported as title only.
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"", "The circuit file '" + file + "' is empty."},
        {"  \n\n", "The circuit file '" + file + "' is empty."},
        {"title\n* comment\n.END\n", "The circuit file '" + file + "' holds only its title line: there is no circuit to simulate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        env.presenter.boxes.clear();
        SetText(c.text);
        EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_EQ(env.presenter.boxes[0].text, c.message);
        // The same text is accepted when read for its definitions, so the refusal belongs to the
        // run and not to the reader as a whole.
        EXPECT_EQ(run->UpdateDefinitions(-1, true, false), kStatusOk);
    }
}

// A page text with zero bytes (UTF-16) is refused before a line is read.
TEST_F(SpiceTextTest, ATextWithZeroBytesIsRefused)
{
    // The length is given because a string built from a plain literal would stop at the first zero
    // byte, leaving three characters and nothing to refuse. The ten bytes are the two-byte mark
    // and four characters of two bytes each.
    SetText(std::string("\xFF\xFEt\0i\0t\0\n\0", 10));
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text,
              "The file '" + doc.path + "' holds UTF-16 or binary text; save it as ASCII or UTF-8 text.");
    EXPECT_TRUE(seen.empty());
}

TEST_F(SpiceTextTest, OnlyTheBareEndLineEndsTheText)
{
    // With a word after it, .END neither ends the text nor counts as an error: R1 is still read
    // and the status is OK. The bare .END then hides R2.
    SetText("title\n.END SOMETHING\nR1 1 0 1\n.END\nR2 2 0 1\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1"}));
}

TEST_F(SpiceTextTest, AFailingLineIsRememberedAndReadingGoesOn)
{
    SetText("title\nP1 unknown\nR1 1 0 1\nY2 unknown too\nR2 2 0 1\n");
    // The good R2 line at the end doesn't wipe out the earlier failures: the final status still
    // tells that something was reported, with one box for each bad line.
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1", "R2 2 0 1"}));
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Unknown command.");
}

TEST_F(SpiceTextTest, AMissingIncludeFileNamesTheIncludingFileLineAndFoldersTried)
{
    SetText("title\nR1 1 0 1\n.INC missing.inc\nR2 2 0 1\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    // A missing include is an ordinary failing line, so R2 after it is still read.
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1", "R2 2 0 1"}));
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const std::string info = env.presenter.boxes[0].infoText;
    EXPECT_NE(info.find("Name:\tMISSING.INC"), std::string::npos) << info;   // as the reader delivers it
    EXPECT_NE(info.find("main.ckt"), std::string::npos) << info;
    EXPECT_NE(info.find("Line:\t3"), std::string::npos) << info;
    EXPECT_NE(info.find(dir.Path()), std::string::npos) << info;   // the including file's folder was tried
}

TEST_F(SpiceTextTest, IncludesNestedFifteenDeepFailOnTheFifteenth)
{
    // The file includes itself, and each level records R1 before it opens the next. The page holds
    // entry 0, so entries 1 to 14 give 14 records and the fifteenth open is refused. No level has
    // a line left after its .INC, hence a single box.
    WriteBytes(dir / "nest.inc", "R1 1 0 1\n.INC nest.inc\n");
    SetText("title\n.INC nest.inc\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    EXPECT_EQ(seen.size(), 14u);   // entries 1 to 14
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Too many .includes.");
}

TEST_F(SpiceTextTest, OperatingPointWithoutTransientSetsOperPointOnly)
{
    CG2DDoc analysis;
    analysis.analysisKind = 0;
    run->analysisDocument = &analysis;
    SetText("title\n.OP\nR1 1 0 1\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    EXPECT_TRUE(analysis.operPointOnlyOption);
    EXPECT_TRUE(analysis.operPointOption);
    EXPECT_EQ(analysis.operPointMarks[0], 1);

    // A fresh document, so options set by the first reading can't show through. With .TRAN
    // present, .OP no longer means that the operating point is all that is wanted.
    CG2DDoc withTran;
    run->analysisDocument = &withTran;
    SetText("title\n.OP\n.TRAN 1N 1U\n");
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    EXPECT_FALSE(withTran.operPointOnlyOption);
    // Both analysis documents are locals that die at the end of this test, before the fixture's
    // run does, so the pointer must not be left on them.
    run->analysisDocument = nullptr;
}

TEST_F(SpiceTextTest, UpdatingDefinitionsWithTextReadsTheTextQuietly)
{
    // Static so that a lambda without captures can write it. The start value -1 would show that
    // the handler never ran, as distinct from a mark of 0.
    static int readingMark = -1;
    RegisterElementHandler('R', [](CThread& r, char* line) {
        readingMark = r.readingDefinitionsFromText;
        return RecordSpiceLine(r, line);
    });
    SetText("title\nR1 1 0 1\n");
    EXPECT_EQ(run->UpdateDefinitions(-1, true, false), kStatusOk);
    EXPECT_EQ(SeenTexts(), (std::vector<std::string>{"R1 1 0 1"}));
    EXPECT_EQ(readingMark, 1);
    // The mark covers just the reading itself, so a later ordinary run isn't taken for a re-read
    // of definitions.
    EXPECT_EQ(run->readingDefinitionsFromText, 0);
    EXPECT_EQ(run->messagesSuppressed, 0);   // suppressed only while the section was read

    seen.clear();
    EXPECT_EQ(run->UpdateDefinitions(-1, false, false), kStatusOk);   // without text: nothing read
    EXPECT_TRUE(seen.empty());
}

// An element line that fails says so when the circuit is read, and nothing while the definitions
// are read again (after every edit of a text window): no box, not even from a routine that reports
// through the message routine itself.
TEST_F(SpiceTextTest, AFailingLineIsReportedWhenReadAndNotWhileTheDefinitionsAreReadAgain)
{
    // The program's messages know their run.
    ConnectRunSlots();
    // This handler shows its own message and returns that it was reported, so keeping quiet can't
    // be left to the code that calls the handlers; the message routine must hold back too.
    RegisterElementHandler('R', [](CThread& r, char* line) {
        WaitDialog(&r, 0, "E", kMsgIllegalValue, line);
        return kStatusAlreadyReported;
    });
    SetText("title\nR\n");
    env.presenter.boxes.clear();
    // Quiet doesn't mean successful: the caller still learns of the failure from the status.
    EXPECT_NE(run->UpdateDefinitions(-1, true, false), kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(run->messagesSuppressed, 0);
    // Both switches must be back at 0 even though the reading failed; otherwise the run below
    // would show no box.
    EXPECT_EQ(run->quietReading, 0);
    EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Illegal value 'R'.");
    // A caller's own text target still gets the text while the re-read is quiet.
    std::string kept;
    {
        CSwitchScope quiet(run->quietReading, 1);
        WaitDialog(run, 0, "KE", &kept, kMsgIllegalValue, "X");
    }
    EXPECT_NE(kept.find("Illegal value 'X'."), std::string::npos) << kept;
    // Still the one box from the reading above; the quiet message went into kept alone.
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
}

// A presenter that keeps the status texts.
class StatusPresenter : public RecordingPresenter {
public:
    // Null and empty texts, which carry no progress, are left out, since the test below counts the
    // entries exactly.
    void SetStatusText(const char* text) override
    {
        if (text && *text)
            texts.push_back(text);
    }
    std::vector<std::string> texts;
};

TEST_F(SpiceTextTest, ProgressIsShownOnlyForTextsOfMoreThanAThousandLines)
{
    StatusPresenter status;
    CPresenter* saved = &GetPresenter();
    SetPresenter(&status);
    // The title is included in the count: textOf(1001) is the title plus R1 to R1000. This puts
    // the two texts exactly on either side of the limit.
    const auto textOf = [](int lines) {
        std::string text = "title\n";
        for (int i = 1; i < lines; ++i)
            text += "R" + std::to_string(i) + " 1 0 1\n";
        return text;
    };
    SetText(textOf(1000));
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    EXPECT_TRUE(status.texts.empty());

    SetText(textOf(1001));
    EXPECT_EQ(run->genspice_processfile(), kStatusOk);
    // Restored before the first ASSERT in this body, because a failing ASSERT returns at once and
    // would leave the program pointing at a destroyed local presenter.
    SetPresenter(saved);
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ(status.texts.size(), 100u);   // every 10 lines
    EXPECT_EQ(status.texts[0], "Processing SPICE Line 10 of 1001 (1%)");
    for (const std::string& text : status.texts)
        EXPECT_LE(text.size(), 49u);
}

// ---- file arguments ----

TEST(FileArgument, QuotedAndPlainNamesAreTheSame)
{
    struct Case {
        const char* line;
        int status;
        const char* text;
    };
    // Blanks are trimmed even inside quotes, and a name must close with the same kind of quote
    // that opened it. A quote at one end alone is refused.
    const Case cases[] = {
        {".INC \"my file.inc\"", kStatusOk, "my file.inc"},
        {".INC   my.inc  ", kStatusOk, "my.inc"},
        {".LIB \" spaced.lib \"", kStatusOk, "spaced.lib"},
        {".INC \"open.inc", kMsgMissingQuotes, ""},
        {".INC close.inc\"", kMsgMissingQuotes, ""},
        {".INC \"", kMsgMissingQuotes, ""},
        {".INC 'single.inc'", kStatusOk, "single.inc"},
        {".INC 'open.inc", kMsgMissingQuotes, ""},
        {".INC \"mixed.inc'", kMsgMissingQuotes, ""},
        // Without a place for a section, a word after the quoted name is refused.
        {".LIB 'models.lib' TT", kMsgMissingQuotes, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(ParseFileArgument(text, nullptr, c.line, nullptr), c.status) << c.line;
        // After a failure just the status is compared; the empty text in those cases is a filler,
        // not a promise about the output.
        if (c.status == kStatusOk) {
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

TEST(FileArgument, ALibraryLineMayNameASection)
{
    struct Case {
        const char* line;
        const char* file;
        const char* section;
    };
    const Case cases[] = {
        {".LIB 'models.lib' TT", "models.lib", "TT"},
        {".LIB \"my models.lib\" FF", "my models.lib", "FF"},
        {".LIB models.lib SS", "models.lib", "SS"},
        {".LIB models.lib", "models.lib", ""},
        {".LIB 'models.lib'", "models.lib", ""},
        {".LIB my models.lib", "my models.lib", ""},   // a name with a blank, as before
    };
    for (const Case& c : cases) {
        std::string file, section;
        // Passing a place for the section is what lets a word follow a quoted name; the same line
        // without it is refused in the test above.
        EXPECT_EQ(ParseFileArgument(file, nullptr, c.line, nullptr, &section), kStatusOk) << c.line;
        EXPECT_EQ(file, c.file) << c.line;
        EXPECT_EQ(section, c.section) << c.line;
        // The separate check for section lines must agree with the parser on each case, or a line
        // would be treated as one form and read as the other.
        EXPECT_EQ(IsLibrarySectionStatement(c.line), *c.section != '\0') << c.line;
    }
    std::string file, section;
    // One section word is the limit: a second word after a quoted name is refused even when a
    // section may be given.
    EXPECT_EQ(ParseFileArgument(file, nullptr, ".LIB 'models.lib' TT FF", nullptr, &section), kMsgMissingQuotes);
}

TEST(FileArgument, PathLinesGiveTheirKind)
{
    std::string text;
    std::string word;
    // A value that none of the expected results uses, so the first check proves that the parser
    // wrote the kind.
    int kind = 99;
    EXPECT_EQ(ParseFileArgument(text, &kind, ".path picture \"/pics\"", &word), kStatusOk);
    EXPECT_EQ(kind, kPathKindPicture);
    EXPECT_EQ(text, "/pics");
    EXPECT_EQ(word, "");
    EXPECT_EQ(ParseFileArgument(text, &kind, ".PATH LIBRARY /lib", &word), kStatusOk);
    EXPECT_EQ(kind, kPathKindLibrary);
    EXPECT_EQ(ParseFileArgument(text, &kind, ".PATH SOUNDS /snd", &word), kStatusOk);
    // An unknown kind isn't a failure: the status stays OK, the kind becomes -1, and the word is
    // handed back so that the caller can name it.
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(word, "SOUNDS");
    EXPECT_EQ(text, "/snd");
}

TEST(FileArgument, ReportedFailureIsQuietWhileMessagesAreSuppressed)
{
    MessageEnvironment env;
    CThread run;
    std::string text;
    EXPECT_EQ(run.ParseFileArgumentReported(text, nullptr, ".INC \"x", nullptr), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Missing Quotes in .INC \"x.");
    run.messagesSuppressed = 1;
    // Suppressing removes the box but not the result. The status is the same as before, and the
    // count stays at the one box from the first call.
    EXPECT_EQ(run.ParseFileArgumentReported(text, nullptr, ".INC \"x", nullptr), kStatusAlreadyReported);
    run.messagesSuppressed = 0;
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
}

TEST(ForeignLibrary, CircuitFilesAndTheCircuitItselfAreNotForeign)
{
    TempDir dir;
    WriteBytes(dir / "NOM.LIB", "* models\n");
    WriteBytes(dir / "parts.lib", "* models\n");
    WriteBytes(dir / "amp.cir", "");
    SetLibraryFolders({dir.Path()});
    CCTDoc doc(kDocText);
    // The circuit's own path is the very file that the library folder holds, so PARTS.LIB below is
    // found to be the circuit itself.
    doc.path = dir / "parts.lib";
    CThread* run = doc.GetThread();
    EXPECT_TRUE(run->IsForeignLibrary(""));          // NOM.LIB
    EXPECT_TRUE(run->IsForeignLibrary("NOM.LIB"));
    EXPECT_FALSE(run->IsForeignLibrary("amp.cir"));
    EXPECT_FALSE(run->IsForeignLibrary("PARTS.LIB")); // the circuit's own file, in another case
    // This test doesn't use the fixture, so it has to undo the folder setting itself.
    ResetLibraryFolders();
}

} // namespace

namespace {

TEST(ReadSourceLine, ASourceOfUnknownTypeTakesTheTypeNamedAtItsEnd)
{
    const char text[] = "title\nr1 1 0 1\n;$SpiceType=HSPICE\n";
    const struct {
        const char* text;
        int type;
    } cases[] = {{text, kDialectHSpice}, {"title\nR1 1 0 1\n", kDialectAmbiguous}};
    for (const auto& c : cases) {
        CTextFile source;
        source.memText = c.text;
        // The length leaves out the closing zero byte, so the end of the text is its last real
        // character.
        source.memLength = static_cast<int>(std::strlen(c.text));
        source.mode = kStreamRead;
        char* line = nullptr;
        // The first call takes the title and the second the element line. Both use the same
        // pointer, which is freed once at the end.
        ASSERT_EQ(ReadSourceLine(&source, &line, nullptr), kStatusOk);
        ASSERT_EQ(ReadSourceLine(&source, &line, nullptr), kStatusOk);
        EXPECT_STREQ(line, "R1 1 0 1");   // upper-cased
        EXPECT_EQ(source.spiceType, c.type);
        str_free(&line);
    }
}

TEST(ResetTextReader, EveryIncludeEntryIsClosed)
{
    TempDir dir;
    WriteBytes(dir / "a.inc", "R1 1 0 1\n");
    CThread run;
    ASSERT_EQ(run.PushIncludeFile((dir / "a.inc").c_str()), kStatusOk);
    // Opening the same file twice is allowed and takes a second entry, so the reset has more than
    // one stream to close.
    ASSERT_EQ(run.PushIncludeFile((dir / "a.inc").c_str()), kStatusOk);
    run.pendingLevel = 3;
    EXPECT_EQ(run.ResetTextReader(), kStatusOk);
    EXPECT_EQ(run.includeStack.top, -1);
    EXPECT_EQ(run.pendingLevel, -1);
    // Goes through the whole array and not just up to top, which is already -1 here; a stream left
    // open in a dropped entry would be found.
    for (const CTextFile& entry : run.includeStack.entries)
        EXPECT_EQ(entry.stream, nullptr);
}

} // namespace
