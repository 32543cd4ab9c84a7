/*
 * Checks how physical netlist lines become logical lines: continuations joined, comments blanked,
 * conditional blocks resolved and line numbers kept for messages. ReadThroughIncludes drives the
 * reader over files and their includes, while MemoryText and ReadAllLines feed it short texts held
 * in memory. The reader takes its state from the source, the flags and the CIfStack passed in, so
 * a block state has to stay the same object across the reads of one text. Some tests also set
 * global switches and put them back before they end. The later tests cover the helpers that blank
 * comments, recognise lines and normalise line ends.
 */
#include "netlist/define_table.h"
#include "netlist/dialect_rewrite.h"
#include "netlist/spice_lines.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "support/allocation.h"
#include "support/page_source.h"
#include "netlist/if_stack.h"
#include "netlist/include_stack.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_switches.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The symbols the test's substitution knows; .PARAM lines read by the driver add to them.
// Enters a .DEFINE or .PARAM statement into the run's table of section 0, at the circuit level.
int Define(CThread& run, const char* statement, int kind)
{
    // GetDefineTable(0) needs a table at index 0; a run that already has tables keeps them, so
    // later statements add to the same symbols.
    if (run.defineTables.empty())
        run.defineTables.resize(1);
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    return run.GetDefineTable(0)->AddStatement(statement, origin, kind);
}

struct LogicalLine {
    std::string file;  // the name of the source, without folder
    int line;          // its first physical line, from 1
    std::string text;
};

// EXPECT_EQ on vectors of LogicalLine needs this comparison, and the stream operator below lets a
// failure print file, line and text instead of raw bytes.
bool operator==(const LogicalLine& a, const LogicalLine& b)
{
    return a.file == b.file && a.line == b.line && a.text == b.text;
}

std::ostream& operator<<(std::ostream& os, const LogicalLine& l)
{
    return os << "{" << l.file << ":" << l.line << " \"" << l.text << "\"}";
}

std::string BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // A path without a slash is returned whole. The result points into the given path and lives no
    // longer than it does.
    return slash ? slash + 1 : path;
}

// Reads a text the way the generation driver does: the top of the run's include stack, one
// conditional-block state, .INC lines opening the file they name (from the text's folder).
std::vector<LogicalLine> ReadThroughIncludes(CThread& run, const std::string& path, int flags)
{
    std::vector<LogicalLine> lines;
    EXPECT_EQ(run.PushIncludeFile(path.c_str()), 0);
    // The folder keeps its slash. For a path without one, rfind gives npos, npos + 1 wraps to 0
    // and the folder is empty, so an included name is then used as it stands.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // One block state serves the main file and its includes, since a single sequence of logical
    // lines is read from them.
    CIfStack blocks(1, &run, 0, 0);
    char* line = nullptr;
    while (PopIncludeAtEnd(run.includeStack.Current(), &run.includeStack)) {
        // The top of the stack is fetched anew in each round, because an .INC line handled below
        // puts another source there.
        CTextFile* source = run.includeStack.Current();
        const int rc = ReadSpiceLine(source, &line, flags, &blocks);
        EXPECT_EQ(rc, 0) << "line " << source->statementLine + 1;
        if (rc)
            break;
        // statementLine counts from 0, the expected lines count from 1.
        lines.push_back({BaseName(SourceFileName(source->sourceIndex)), source->statementLine + 1, line});
        // The symbol must be in the table before the next read, because that read may evaluate an
        // .IF that uses it. ".PARAM GAIN=3" is entered as ".PARAM GAIN 3".
        if (std::strncmp(line, ".PARAM ", 7) == 0) {
            // The dot-command reader hands the table "NAME value" items.
            std::string statement = line;
            std::replace(statement.begin(), statement.end(), '=', ' ');
            EXPECT_EQ(Define(run, statement.c_str(), kDefineKindParam), 0) << line;
        } else if (std::strncmp(line, ".INC ", 5) == 0) {
            // The reader has turned the name into upper case, but the file on disk has a
            // lower-case name. READER_INCLUDE.LIB becomes reader_include.lib, which a
            // case-sensitive file system needs.
            std::string name = line + 5;
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(run.PushIncludeFile((folder + name).c_str()), 0);
        }
    }
    // Depth 0 at the end means that every .IF met on the way was closed by its .ENDIF.
    EXPECT_EQ(blocks.depth, 0);
    str_free(&line);
    run.includeStack.CloseAll();
    return lines;
}

TEST(ReadSpiceLine, ReadsTheFixtureAsLogicalLinesWithTheirStartLines)
{
    CThread run;
    // MODE has to be known before reading starts, as the fixture tests it in .IF and .ELIF lines
    // without defining it by a .PARAM line.
    ASSERT_EQ(Define(run, ".DEFINE MODE 2", kDefineKindDefine), 0);
    const std::string main = ONDRIX_TEST_DATA "/reader_main.cir";
    const std::string tcBlanks(22, ' ');  // line end, comment line, empty line, '+' and its blank
    const std::vector<LogicalLine> expected = {
        {"reader_main.cir", 1, "READER FIXTURE TITLE"},      // the '*' line after it is absorbed
        {"reader_main.cir", 3, "R1 1 2    10K"},             // CR, LF, '+' and blank: four blanks
        {"reader_main.cir", 5, "C1 2 0 1U"},
        {"reader_main.cir", 6, "V1 1 0 DC 5 ;$OXE KEEP THIS"},
        {"reader_main.cir", 7, "E1 3 0 2 0 {2*GAIN}" + tcBlanks + "TC=1"},
        {"reader_main.cir", 12, "R10 9 0 1K"},
        // The .IF after a .PARAM uses the new symbol: it is left for the next read.
        {"reader_main.cir", 13, ".PARAM GAIN=3"},
        {"reader_main.cir", 14, ""},                         // .IF GAIN > 2 (true) read alone
        {"reader_main.cir", 15, "R2 3 4 1K"},                // absorbs .IF 0, R3 and .ELSE
        // Absorbs .ENDIF, the skipped .ELIF 1 and .ELSE branches, .IF MODE == 1 (false) with R7 and
        // the .ELIF MODE == 2 whose comment does not count.
        {"reader_main.cir", 19, "R4 4 0 2"},
        {"reader_main.cir", 29, "R8 8 0 8"},                 // absorbs .ELSE, R9 and .ENDIF
        {"reader_main.cir", 33, ".INC READER_INCLUDE.LIB"},
        {"reader_include.lib", 1, ""},
        {"reader_include.lib", 2, ".SUBCKT SUB A B   PARAMS: R=1K"},
        {"reader_include.lib", 4, "RS A B {R}"},
        {"reader_include.lib", 5, ".ENDS"},
        {"reader_main.cir", 34, "X1 1 2 SUB"},
        {"reader_main.cir", 35, ".WARNING Mixed Case Text stays"},
        {"reader_main.cir", 36, ".END"},                     // the last line has no line end
    };
    // Flag 16 forces upper case. The message of the .WARNING line keeps its case even so.
    EXPECT_EQ(ReadThroughIncludes(run, main, 16), expected);
    EXPECT_EQ(run.conditionalBlocks, 1);
}

// A text held in memory, as a page source holds it.
struct MemoryText {
    explicit MemoryText(const char* text)
    {
        file.memText = text;
        // The length leaves out the terminator, so the text ends at its last character, with or
        // without a line end.
        file.memLength = static_cast<int>(std::strlen(text));
        file.mode = kStreamRead;
    }
    CTextFile file;
};

std::vector<std::string> ReadAllLines(const char* text, int flags, CIfStack* blocks = nullptr)
{
    MemoryText source(text);
    std::vector<std::string> lines;
    char* line = nullptr;
    for (;;) {
        // The loop ends on the end-of-input status, not on an empty line: blank and star lines may
        // come back as "". Another failing status is reported, its line is kept and reading stops.
        const int rc = ReadSpiceLine(&source.file, &line, flags, blocks);
        if (rc == kStatusEndOfInput)
            break;
        EXPECT_EQ(rc, 0);
        // A dropped line comes back as a null pointer with status 0. It gets a name of its own
        // here, since a std::string cannot be made from null and "" would hide the difference.
        lines.push_back(line ? line : "<null>");
        if (rc)
            break;
    }
    str_free(&line);
    return lines;
}

using Lines = std::vector<std::string>;

struct FlagCase {
    const char* name;
    const char* text;
    int flags;
    Lines lines;
};

TEST(ReadSpiceLine, FlagsChangeWhatALogicalLineKeeps)
{
    // Joined lines keep one blank for each character replaced. "R1 1 2\n+ 10k" gets three (LF,
    // '+', blank), a CR adds a fourth, and flag 64 takes that one away. With "* c" and an empty
    // line in between there are eight: LF, three for the comment, LF, LF, '+' and blank. Blanks at
    // the end are cut unless flag 4 keeps the tail.
    const FlagCase cases[] = {
        {"line feed alone", "R1 1 2\n+ 10k\n", 0, {"R1 1 2   10K"}},
        {"CR LF gives a fourth blank", "R1 1 2\r\n+ 10k\r\n", 0, {"R1 1 2    10K"}},
        {"flag 64 drops the CR", "R1 1 2\r\n+ 10k\r\n", 64, {"R1 1 2   10K"}},
        {"comment and empty lines are absorbed", "R1 1 2\n* c\n\n+ 10k\nR2 2 0 1\n", 0,
         {"R1 1 2" + std::string(8, ' ') + "10K", "R2 2 0 1"}},
        {"flag 8 leaves trailing comment lines for the next read", "R1 1 2\n+ 10k\n* c\n;d\nR2 2 0 1\n", 8,
         {"R1 1 2   10K", "", "R2 2 0 1"}},
        {"without flag 8 they are absorbed", "R1 1 2\n+ 10k\n* c\n;d\nR2 2 0 1\n", 0,
         {"R1 1 2   10K", "R2 2 0 1"}},
        {"flag 2 drops lines that are not dot lines", "R1 1 2\n.TRAN 1n 1u\nC1 1 0 1p\n", 2,
         {"<null>", ".TRAN 1N 1U", "<null>"}},
        {"raw keeps case, line ends and ';' comments", "R1 1 2 ; x\n+ 10k\n*c\n", 1, {"R1 1 2 ; x\n+ 10k"}},
        {"raw with a kept tail", "r1 1 2 \n", 5, {"r1 1 2 \n"}},
        {"flag 32 keeps star lines", "* title\nR1 1 2\n", 32, {"* TITLE", "R1 1 2"}},
        {"a star line reads empty", "  * title\nR1 1 2\n", 0, {"", "R1 1 2"}},
        {"a star inside a line stays", "B1 1 0 V={2*3}\n", 0, {"B1 1 0 V={2*3}"}},
        {"tabs become blanks, inner runs stay", "R1\t1  2\t\t3\n", 0, {"R1 1  2  3"}},
        {"the marked comment keeps its text, upper-cased", "V1 1 0 ;$oxe Keep\n", 0, {"V1 1 0 ;$OXE KEEP"}},
        {".WARNING keeps the case of its message", ".warning Watch This\n", 0, {".WARNING Watch This"}},
        {"a last line without a line end is read whole", "R1 1 2\nR2 2 3 4", 0, {"R1 1 2", "R2 2 3 4"}},
    };
    for (const FlagCase& c : cases)
        EXPECT_EQ(ReadAllLines(c.text, c.flags), c.lines) << c.name;
}

TEST(ReadSpiceLine, ParametersDialogKeepsCaseUnlessUpperCaseIsForced)
{
    // The switch is global to the test program, so it is set back at the end; left on, later tests
    // would read their lines without upper-casing.
    ParametersDialogOpen = 1;
    EXPECT_EQ(ReadAllLines("r1 a b 1k\n", 0), Lines{"r1 a b 1k"});
    EXPECT_EQ(ReadAllLines("r1 a b 1k\n", 16), Lines{"R1 A B 1K"});
    ParametersDialogOpen = 0;
}

TEST(ReadSpiceLine, VerbatimCopyKeepsCommentsOfRawReads)
{
    // The switch acts on raw reads (flag 1): star lines and ';' comments survive there, while a
    // read with flags 0 still drops the comment. It is global and is cleared again below.
    VerbatimCopy = 1;
    EXPECT_EQ(ReadAllLines("* title\nR1 1 2 ; c\n", 1), (Lines{"* title", "R1 1 2 ; c"}));
    EXPECT_EQ(ReadAllLines("R1 1 2 ; c\n", 0), Lines{"R1 1 2"});
    VerbatimCopy = 0;
}

TEST(ReadSpiceLine, InactiveBlockInsideAnElementLineIsAbsorbed)
{
    CIfStack blocks(1, nullptr, 0, 0);
    // The 25 blanks stand for everything between "R1 1 2" and "10k": LF 1, ".IF 0" and LF 6, "R2 2
    // 3 4" and LF 9, ".ENDIF" and LF 7, then '+' and its blank 2. The element line can go on after
    // the block because the skipped branch counts as comment.
    EXPECT_EQ(ReadAllLines("R1 1 2\n.IF 0\nR2 2 3 4\n.ENDIF\n+ 10k\nC1 1 0 1p\n", 0, &blocks),
              (Lines{"R1 1 2" + std::string(25, ' ') + "10K", "C1 1 0 1P"}));
    // Init puts the block state back to its start, so the second text does not depend on how the
    // first one ended.
    blocks.Init(1, nullptr, 0, 0);
    // With an active block the directive lines are blanked and the active line ends the element line.
    EXPECT_EQ(ReadAllLines("R1 1 2\n.IF 1\nR2 2 3 4\n.ENDIF\n", 0, &blocks), (Lines{"R1 1 2", "R2 2 3 4"}));
}

TEST(ReadSpiceLine, AFailingDirectiveEndsTheLineAndIsReportedOnce)
{
    testdoubles::MessageEnvironment env;
    MemoryText source(".ENDIF\nR1 1 2\n.ELSE\n+ 10k\nR2 2 0 1\n");
    CIfStack blocks(1, nullptr, 0, -1);
    char* line = nullptr;
    EXPECT_EQ(ReadSpiceLine(&source.file, &line, 0, &blocks), kStatusAlreadyReported);
    EXPECT_STREQ(line, "");
    // This read starts at "R1 1 2" and looks ahead for a continuation, where it meets the .ELSE.
    // The failure empties the line, so the element text collected so far is not returned.
    EXPECT_EQ(ReadSpiceLine(&source.file, &line, 0, &blocks), kStatusAlreadyReported);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(source.file.statementLine, 1);
    EXPECT_EQ(source.file.lineNumber, 3);      // the failing .ELSE line went with it
    EXPECT_EQ(ReadSpiceLine(&source.file, &line, 0, &blocks), 0);
    // With the element line gone, nothing is left to continue, so the '+' line reads as a line of
    // its own and keeps its mark.
    EXPECT_STREQ(line, "+ 10K");
    EXPECT_EQ(ReadSpiceLine(&source.file, &line, 0, &blocks), 0);
    EXPECT_STREQ(line, "R2 2 0 1");
    str_free(&line);
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_EQ(env.presenter.boxes[0].text, "An unexpected .ENDIF has been found.");
    EXPECT_EQ(env.presenter.boxes[1].text, "An unexpected .ELSE has been found.");
    // Under quiet errors of the blocks' run the failure is neither shown nor returned.
    CThread run;
    // Suppression is looked up in the run given to the block state; the blocks above have a null
    // run, so their errors are shown.
    CIfStack quietBlocks(1, &run, 0, -1);
    run.messagesSuppressed = 1;
    // ReadAllLines expects status 0 for each line, so this also checks that the quiet failure is
    // not returned. The .ENDIF reads as an empty line.
    EXPECT_EQ(ReadAllLines(".ENDIF\nR1 1 2\n", 0, &quietBlocks), (Lines{"", "R1 1 2"}));
    run.messagesSuppressed = 0;
    EXPECT_EQ(env.presenter.boxes.size(), 2u);
}

TEST(ReadSpiceLine, LineFromBlockTellsWhereTheLineCameFrom)
{
    MemoryText source("R1 1 2\n.IF 1\nR2 2 3 4\n.ENDIF\nR3 3 0 1\n");
    CIfStack blocks(1, nullptr, 0, 0);
    char* line = nullptr;
    std::vector<int> fromBlock;
    while (ReadSpiceLine(&source.file, &line, 0, &blocks) == 0)
        fromBlock.push_back(blocks.lineFromBlock);
    str_free(&line);
    // R1 stands before the block, R2 inside .IF 1 and R3 after .ENDIF. The flag describes the line
    // just returned, so it has to be read before the next call.
    EXPECT_EQ(fromBlock, (std::vector<int>{0, 1, 0}));
}

TEST(ReadSpiceLine, LastContentLineIsTheLastPhysicalLineWithText)
{
    MemoryText source("R1 1 2\n+ 10k\n\n\nR2 2 0 1\n");
    char* line = nullptr;
    ASSERT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), 0);
    EXPECT_EQ(source.file.statementLine, 0);
    EXPECT_EQ(source.file.lineNumber2, 1);   // "+ 10k"; the empty lines after it do not count
    EXPECT_EQ(source.file.lineNumber, 4);
    ASSERT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), 0);
    EXPECT_EQ(source.file.statementLine, 4);
    EXPECT_STREQ(line, "R2 2 0 1");
    EXPECT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), kStatusEndOfInput);
    // At the end of input the caller's pointer is null, so there is nothing left to free here.
    EXPECT_EQ(line, nullptr);
}

TEST(ReadSpiceLine, PendingTextIsReadFirstThroughItsMask)
{
    MemoryText source("R9 9 0 9\n");
    // The pending text holds the line structure in the clear; the mask turns 'a' into 'R'.
    const char pending[] = "a1 1 2\nR2 2 0\n";
    // The mask has one byte for each of the 14 characters and is applied by XOR. A zero byte
    // leaves its character as it is; 'a' ^ 'R' at the first place turns the 'a' into 'R'.
    std::string mask(sizeof pending - 1, '\0');
    mask[0] = static_cast<char>('a' ^ 'R');
    source.file.ownedText1 = str_dup(pending);
    // The mask is copied by length, because a string copy would end at its second byte, which is
    // zero.
    source.file.ownedText2 = static_cast<char*>(MyMalloc(mask.size() + 1));
    std::memcpy(source.file.ownedText2, mask.data(), mask.size());
    source.file.ownedText2[mask.size()] = 0;
    char* line = nullptr;
    ASSERT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), 0);
    EXPECT_STREQ(line, "R1 1 2");
    EXPECT_EQ(source.file.lineNumber, 0);      // lines of a pending text are not counted
    // What was read is taken off the front of the pending text, and the mask has to be shortened
    // with it so that both still match by position. Once the text is used up both pointers are
    // null, and the next read goes to the source's own text.
    EXPECT_STREQ(source.file.ownedText1, "R2 2 0\n");
    ASSERT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), 0);
    EXPECT_STREQ(line, "R2 2 0");
    EXPECT_EQ(source.file.ownedText1, nullptr);
    EXPECT_EQ(source.file.ownedText2, nullptr);
    ASSERT_EQ(ReadSpiceLine(&source.file, &line, 0, nullptr), 0);
    EXPECT_STREQ(line, "R9 9 0 9");
    str_free(&line);
}

TEST(ReadSpiceLine, StreamSourcesJoinContinuationsToo)
{
    TempDir dir;
    WriteBytes(dir / "s.cir", "  R1 1 2\r\n* c\n+ 10k\nC1 1 0 1p");
    WriteBytes(dir / "empty.cir", "");
    CTextFile file;
    ASSERT_EQ(file.OpenInput((dir / "s.cir").c_str()), 0);
    char* line = nullptr;
    ASSERT_EQ(ReadSpiceLine(&file, &line, 0, nullptr), 0);
    // Eight blanks again: CR, LF, three for "* c", LF, '+' and its blank. The two blanks before R1
    // are dropped, and the last line is returned although it has no line end.
    EXPECT_EQ(std::string(line), "R1 1 2" + std::string(8, ' ') + "10K");
    EXPECT_EQ(file.statementLine, 0);
    ASSERT_EQ(ReadSpiceLine(&file, &line, 0, nullptr), 0);
    EXPECT_STREQ(line, "C1 1 0 1P");
    EXPECT_EQ(file.statementLine, 3);
    EXPECT_EQ(ReadSpiceLine(&file, &line, 0, nullptr), kStatusEndOfInput);
    EXPECT_EQ(line, nullptr);

    CTextFile empty;
    ASSERT_EQ(empty.OpenInput((dir / "empty.cir").c_str()), 0);
    // An empty file reports the end of input on the first read, without giving an empty line
    // first.
    EXPECT_EQ(ReadSpiceLine(&empty, &line, 0, nullptr), kStatusEndOfInput);
    EXPECT_EQ(line, nullptr);
}

// A CR alone ends a physical line as LF does, from memory and from a stream alike: continuations,
// comment and empty lines work across it and the lines are counted; the CR of a CR LF pair does not
// end a line of its own.
TEST(ReadSpiceLine, LoneCarriageReturnsEndLines)
{
    const char text[] = "R1 1 2\r+ 10k\r* c\r\rR2 2 0 1\r\nR3 3 0 1\r";
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "R1 1 2   10K"}, {4, "R2 2 0 1"}, {5, "R3 3 0 1"}};
    TempDir dir;
    WriteBytes(dir / "cr.cir", text);
    MemoryText memory(text);
    CTextFile stream;
    ASSERT_EQ(stream.OpenInput((dir / "cr.cir").c_str()), 0);
    // Both sources hold the same bytes and run through the same checks; the trace names the one
    // that failed.
    for (CTextFile* source : {&memory.file, &stream}) {
        SCOPED_TRACE(source == &stream ? "stream" : "memory");
        char* line = nullptr;
        for (const auto& [start, wanted] : expected) {
            ASSERT_EQ(ReadSpiceLine(source, &line, 0, nullptr), 0);
            EXPECT_EQ(source->statementLine, start);
            EXPECT_STREQ(line, wanted.c_str());
        }
        EXPECT_EQ(ReadSpiceLine(source, &line, 0, nullptr), kStatusEndOfInput);
        EXPECT_EQ(line, nullptr);
    }
}

// The conditional blocks see the lines of a CR-only text one by one.
TEST(ReadSpiceLine, LoneCarriageReturnsSeparateConditionalBlockLines)
{
    const std::string lines = ".IF 0\nR1 1 0 1\n.ELSE\nR2 2 0 1\n.ENDIF\nR3 3 0 1\n";
    std::string crOnly = lines;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    CIfStack lfBlocks(1, nullptr, 0, 0);
    const std::vector<std::string> expected = ReadAllLines(lines.c_str(), 0, &lfBlocks);
    // The LF result is pinned as well, so the comparison below cannot pass merely because both
    // forms are read wrongly in the same way.
    EXPECT_EQ(expected, (std::vector<std::string>{"", "R2 2 0 1", "R3 3 0 1"}));   // the .IF line reads blank
    // The CR text gets its own block state, so it starts without anything left from the LF pass.
    CIfStack blocks(1, nullptr, 0, 0);
    EXPECT_EQ(ReadAllLines(crOnly.c_str(), 0, &blocks), expected);
    EXPECT_EQ(blocks.depth, 0);
}

TEST(ReadSpiceLine, OutOfMemoryClosesTheSourceAndReportsOnce)
{
    testdoubles::MessageEnvironment env;
    const std::string text = "R1 " + std::string(774, 'x') + "\n";   // a logical line of 778 characters
    MemoryText source(text.c_str());
    // The logical line has 3 + 774 + 1 = 778 characters, 779 with the terminator. The injector
    // fails requests of exactly that size, so smaller allocations on the way still succeed.
    AllocationFailureInjector = [](size_t n) { return n == 779; };
    char* line = nullptr;
    const int rc = ReadSpiceLine(&source.file, &line, 0, nullptr);
    // The injector is global and is removed before the checks, because a failing ASSERT leaves the
    // test at once and would otherwise keep it in force for later tests.
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(rc, kStatusAlreadyReported);
    EXPECT_EQ(line, nullptr);
    // The source is closed after the failure, so a loop that asks MoreText ends instead of reading
    // on from the middle of the text.
    EXPECT_EQ(source.file.mode, kStreamClosed);
    EXPECT_EQ(MoreText(&source.file), 0);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Insufficient memory.");
}

struct BlankCase {
    const char* text;
    int raw;
    int keepStarLines;
    const char* blanked;
};

TEST(BlankComments, BlanksCommentsAndContinuationMarks)
{
    // Characters are overwritten one for one, so the text keeps its length and positions stay
    // valid. A '+' is a continuation mark only after a line end: it stays in "\t+x", which starts
    // the text. A '*' makes a comment only as the first character of a line that is not white
    // space, so "a*b" stays.
    const BlankCase cases[] = {
        {"R1 1 2 ; note\n+ 3", 0, 0, "R1 1 2          3"},
        {"R1 1 2 ; note\n+ 3", 1, 0, "R1 1 2 ; note\n+ 3"},
        {"* star\nR1", 0, 0, "       R1"},
        {"* star\r\nR1", 0, 0, "      \r R1"},
        {"* star\nR1", 1, 0, "      \nR1"},
        {"* star\nR1", 0, 1, "* star R1"},
        {"a*b\n\t*c", 0, 0, "a*b    "},
        {"x ;$OXE y\nz", 0, 0, "x ;$OXE y z"},
        {"x ;$oxe y", 0, 0, "x ;$oxe y"},
        {"x ;$OX y", 0, 0, "x       "},
        {"\t+x", 0, 0, " +x"},
    };
    for (const BlankCase& c : cases) {
        std::string text = c.text;
        BlankComments(text.data(), static_cast<int>(text.size()), c.raw, 1, c.keepStarLines);
        EXPECT_EQ(text, c.blanked) << '"' << c.text << "\" raw " << c.raw;
    }
    std::string unmarked = "x ;$OXE y";
    // The fourth argument decides about the marked comment: with 1 the text after ";$OXE" is kept,
    // with 0 it is blanked like any other comment.
    BlankComments(unmarked.data(), static_cast<int>(unmarked.size()), 0, 0, 0);
    EXPECT_EQ(unmarked, "x        ");
}

TEST(BlankTextComments, BlanksWhiteSpaceAndWithCommentsWhatSkipSpaceSkips)
{
    std::string text = "a\tb ; c\n+ d\n* e\nf";
    BlankTextComments(text.data(), 0);
    EXPECT_EQ(text, "a b ; c + d * e f");
    text = "a\tb ; c\n+ d\n* e\nf";
    // Seven blanks between b and d replace " ; c\n+ ", five between d and f replace "\n* e\n".
    // With 0 as the second argument just the tab and the line ends change, and the comment
    // characters stay.
    BlankTextComments(text.data(), 1);
    EXPECT_EQ(text, "a b       d     f");
}

TEST(LineTests, KeywordFollowedByEndSpaceOrComment)
{
    // The keyword must begin at the first character and end at a space, a ';' or the end of the
    // text, in either case. That keeps .ENDSPICE from being taken for .ENDS, and an indented
    // .SUBCKT is not recognised.
    EXPECT_TRUE(IsSubcktLine(".subckt X a b"));
    EXPECT_TRUE(IsSubcktLine(".SUBCKT"));
    EXPECT_TRUE(IsSubcktLine(".SUBCKT;c"));
    EXPECT_FALSE(IsSubcktLine(".SUBCKTX"));
    EXPECT_FALSE(IsSubcktLine(" .SUBCKT X"));
    EXPECT_TRUE(IsEndsLine(".ENDS X"));
    EXPECT_FALSE(IsEndsLine(".ENDSPICE"));
    EXPECT_TRUE(IsEndSpiceLine(".endspice"));
    EXPECT_TRUE(IsSpiceLine(".SPICE\t"));
    EXPECT_TRUE(IsModelLine(".MODEL D1 D"));
    EXPECT_FALSE(IsModelLine(".MODELS"));
    EXPECT_TRUE(IsEncryptedStartLine("$ENCRYPTED_START"));
    EXPECT_TRUE(IsEncryptedEndLine("$encrypted_end x"));
    EXPECT_FALSE(IsEncryptedEndLine("$ENCRYPTED_ENDX"));
}

TEST(LineEnds, BareLineEndsAreCountedAndNormalised)
{
    // CR LF in this order is one proper line end. The bare ones here are the LF after b, the CR
    // after c, the LF after d and the last CR, since LF CR is not a pair.
    EXPECT_EQ(CountBareLineEnds("a\r\nb\nc\rd\n\r"), 4);
    EXPECT_EQ(CountBareLineEnds("a\r\nb\r\n"), 0);
    EXPECT_EQ(CountBareLineEnds("\na"), 1);
    // Bare ends become CR LF and existing pairs stay as they are. The result is a new string that
    // the caller frees.
    char* copy = NormalizeCrLf("a\nb\r\nc\rd");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "a\r\nb\r\nc\r\nd");
    str_free(&copy);
}

class OneTextEditor : public CTextEditor {
public:
    explicit OneTextEditor(std::string text) : text_(std::move(text))
    {
        // Line starts are collected once: 0, then the position after each LF. A text that ends in
        // LF thus has one more, empty line at its end, and a text without LF has one line.
        starts_.push_back(0);
        for (size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n')
                starts_.push_back(static_cast<int>(i + 1));
    }
    const char* GetTextBuffer() const override { return text_.c_str(); }
    int GetTextLength() const override { return static_cast<int>(text_.size()); }
    int GetLineCount() const override { return static_cast<int>(starts_.size()); }
    int LineIndex(int line) const override
    {
        // A line outside the text gives -1, which is how a caller learns that the line does not
        // exist.
        return line >= 0 && line < GetLineCount() ? starts_[static_cast<size_t>(line)] : -1;
    }
    // A fixed answer, enough as long as the function under test works from line numbers; a test
    // that needs the line of a position must implement this.
    int LineFromChar(int) const override { return 0; }

private:
    std::string text_;
    std::vector<int> starts_;
};

TEST(IsPageCodeLine, CommentLinesAreNotCode)
{
    OneTextEditor editor("R1 1 2\r\n  * c\r\n\t; d\r\n\r\n.TRAN 1n\r\n");
    EXPECT_EQ(IsPageCodeLine(&editor, 0), 1);
    EXPECT_EQ(IsPageCodeLine(&editor, 1), 0);
    EXPECT_EQ(IsPageCodeLine(&editor, 2), 0);
    EXPECT_EQ(IsPageCodeLine(&editor, 3), 1);
    EXPECT_EQ(IsPageCodeLine(&editor, 4), 1);
    EXPECT_EQ(IsPageCodeLine(&editor, 9), 1);
}

} // namespace
