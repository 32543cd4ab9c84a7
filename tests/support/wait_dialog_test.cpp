/*
 * Drives WaitDialog, which turns a string of code letters and a variable argument list into a
 * message, and checks what the user would get. A recording presenter stands in for the screen and
 * keeps the boxes, error-window texts, beeps and raised windows for comparison. Fake runs, parts,
 * views and documents supply the names that the message adds as lines. Besides the boxes, the
 * tests follow messages stored in a run or a string, sent to a batch report or replaced after a
 * fault. Arguments must follow the order in which the letters read them.
 */
#include "support/wait_dialog.h"

#include "recording_presenter.h"
#include "support/measure_rec.h"
#include "support/message_info.h"
#include "support/status_codes.h"

#include "support/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testdoubles;

namespace {

// GoogleTest builds a new fixture for each test, so the recorded lists start empty. presenter_
// refers into env_ and must stay declared after it, because members are initialised in that order.
class WaitDialogTest : public ::testing::Test {
protected:
    MessageEnvironment env_;
    RecordingPresenter& presenter_ = env_.presenter;
};

// Build takes a va_list, which needs a variadic function to create it. The calls here pass nothing
// after the record, so the list is empty and the record's own fields supply the message.
void BuildRecord(CMessageInfo* info, ...)
{
    va_list args;
    va_start(args, info);
    info->Build(-1, nullptr, nullptr, 0, 0, args);
    va_end(args);
}

// The separate info text of a box joins its lines with CR LF and has none at the end, unlike the
// main text, where a plain line feed is used.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\r\n") + line;
    return joined;
}

} // namespace

// The message a missing file raises: an error box with its title, text, icon and one OK button, a
// copy in the error window and the error sound.
TEST_F(WaitDialogTest, FileNotFoundShowsAnErrorBox)
{
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "x.cir"), kIdOk);

    ASSERT_EQ(presenter_.boxes.size(), 1u);
    const RecordedBox& box = presenter_.boxes[0];
    EXPECT_FALSE(box.plain);
    EXPECT_EQ(box.title, "OX11 Error");
    EXPECT_EQ(box.text, "File not found 'x.cir'.");
    EXPECT_EQ(box.icon, MessageIcon::kError);
    EXPECT_EQ(box.helpId, kMsgFileNotFound);
    ASSERT_EQ(box.buttons.size(), 1u);
    EXPECT_EQ(box.buttons[0].id, kIdOk);
    EXPECT_EQ(box.buttons[0].caption, "&OK");

    ASSERT_EQ(presenter_.errors.size(), 1u);
    // The error window gets the severity as a word in front and line feeds behind, so its copy is
    // not identical to the text of the box.
    EXPECT_EQ(presenter_.errors[0].text, "Error: File not found 'x.cir'.\n\n");
    EXPECT_FALSE(presenter_.errors[0].noBox);
    // The sound is the error style 0x10, the same number the composed error boxes below have as
    // their style.
    EXPECT_EQ(presenter_.beeps, std::vector<int>{0x10});
}

// Ids that are never shown, and a suppressible message while the count-down preference is 0.
TEST_F(WaitDialogTest, DroppedMessagesShowNothing)
{
    for (int id : {kStatusOk, kStatusAlreadyReported, kStatusStoppedByUser})
        EXPECT_EQ(WaitDialog(nullptr, 0, "E", id), 0) << id;
    // The preference is read from the main frame. At 0 both one and two letters w drop the message
    // entirely, from the error window as well.
    env_.frame.countDownSeconds = 0;
    EXPECT_EQ(WaitDialog(nullptr, 0, "wE", kMsgFileNotFound, "a.cir"), 0);
    EXPECT_EQ(WaitDialog(nullptr, 0, "wwE", kMsgFileNotFound, "a.cir"), 0);
    EXPECT_TRUE(presenter_.boxes.empty());
    EXPECT_TRUE(presenter_.errors.empty());

    // Without a main frame there is no preference to read: the message is shown (plainly).
    SetMainFrame(nullptr);
    EXPECT_EQ(WaitDialog(nullptr, 0, "wE", kMsgFileNotFound, "a.cir"), kIdOk);
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    EXPECT_TRUE(presenter_.boxes[0].plain);
    // The plain form keeps a line feed at the end, which the composed box does not have.
    EXPECT_EQ(presenter_.boxes[0].text, "File not found 'a.cir'.\n");
}

// Each letter takes its own arguments in order; the composed box shows the result.
TEST_F(WaitDialogTest, CodeLettersComposeTheBox)
{
    FakePart r1("R1");
    r1.attrs[kAttrName] = "Q2N2222";
    FakeWindow schematic("Schematic 1");
    CMessageContext context;
    context.label = "Bias point";
    const std::string longValue(100, 'v');

    struct Case {
        const char* name;
        // Each call needs its own argument list, so it is wrapped in a lambda. The lambdas run in
        // the loop further down and capture by reference, so the parts, the window and the context
        // must live until then.
        std::function<int()> call;
        int result;
        // An empty title marks a case in which no box may appear.
        std::string title;
        std::string text;
        int style;
        bool infoShown;
        std::string infoText;
    };
    // In these strings "%SZ" reads one argument, the message text itself. F splits its arguments:
    // its format comes first, then the part for N, and the values 3 and 7 after both. A text may
    // open with #E or #W, which sets title and style and is not displayed. In the S rows a given 4
    // becomes 0x24 because an icon is added, while 0x31 stays although the message is an error.
    const Case cases[] = {
        {"F takes its arguments after the part of N",
         [&] { return WaitDialog(nullptr, 0, "FN", "%d of %d", &r1, 3, 7); }, 1, "Ondrix", "3 of 7\nPart:\tR1", 0,
         false, ""},
        {"a after N adds the attribute line",
         [&] { return WaitDialog(nullptr, 0, "Na%SZ", &r1, CirAttr(kAttrName), "Check it"); }, 1, "Ondrix",
         "Check it", 0, true, Lines({"Attribute:\tNAME=Q2N2222", "Part:\tR1"})},
        {"a before N adds nothing",
         [&] { return WaitDialog(nullptr, 0, "aN%SZ", CirAttr(kAttrName), &r1, "Check it"); }, 1, "Ondrix",
         "Check it\nPart:\tR1", 0, false, ""},
        {"a once a call", [&] {
             // Both attributes have to be passed, since each letter reads its argument, but the
             // second one adds no line.
             return WaitDialog(nullptr, 0, "Naa%SZ", &r1, CirAttr(kAttrName), CirAttr(kAttrPart), "Check it");
         },
         1, "Ondrix", "Check it", 0, true, Lines({"Attribute:\tNAME=Q2N2222", "Part:\tR1"})},
        {"% and X skipped, Z and E read",
         [&] { return WaitDialog(nullptr, 0, "%XZE", &context, kMsgFileNotFound, "y.cir"); }, 1, "OX11 Error",
         "File not found 'y.cir'.", 0x10, true, "Bias point"},
        {"n appends the lines", [&] { return WaitDialog(nullptr, 0, "Mn%SZ", "Node:", "out", "Open node"); }, 1,
         "Ondrix", "Open node\n\nNode:\tout", 0, false, ""},
        {"appended values are cut at 80",
         [&] { return WaitDialog(nullptr, 0, "nM%SZ", "Long:", longValue.c_str(), "msg"); }, 1, "Ondrix",
         "msg\n\nLong:\t" + std::string(80, 'v') + "...", 0, false, ""},
        {"s gives a severity", [&] { return WaitDialog(nullptr, 0, "s%SZ", 'W', "Careful"); }, 1, "OX11 Warning",
         "Careful", 0x1030, false, ""},
        {"a prefixed text has its severity", [&] { return WaitDialog(nullptr, 0, "%SZ", "#WCareful"); }, 1,
         "OX11 Warning", "Careful", 0x1030, false, ""},
        {"s with another character", [&] { return WaitDialog(nullptr, 0, "s%SZ", 'Q', "Plain"); }, 1, "Ondrix",
         "Plain", 0, false, ""},
        {"S with buttons and no icon asks", [&] { return WaitDialog(nullptr, 0, "S%SZ", 4, "Proceed?"); },
         kIdYes, "Ondrix", "Proceed?", 0x24, false, ""},
        {"S keeps a given icon", [&] { return WaitDialog(nullptr, 0, "SE", 0x31, kMsgFileNotFound, "q"); }, kIdOk,
         "OX11 Error", "File not found 'q'.", 0x31, false, ""},
        {"B replaces the title", [&] { return WaitDialog(nullptr, 0, "BE", "My title", kMsgFileNotFound, "z"); },
         1, "My title", "File not found 'z'.", 0x10, false, ""},
        {"an id without text", [&] { return WaitDialog(nullptr, 0, "E", 4711); }, 1, "OX11 Error",
         "Unknown error 4711", 0x10, false, ""},
        {"the Window line is appended",
         [&] { return WaitDialog(nullptr, 0, "%WIE", &schematic, kMsgFileNotFound, "q.cir"); }, 1, "OX11 Error",
         "File not found 'q.cir'.\n\nWindow:\tSchematic 1", 0x10, false, ""},
        {"original and expanded text",
         [&] { return WaitDialog(nullptr, 0, "%OEE", "{R0*2}", "2k", kMsgFileNotFound, "f"); }, 1, "OX11 Error",
         "File not found 'f'.", 0x10, true, Lines({"Orignal Text:\t{R0*2}", "Expanded Text:\t2k"})},
        {"t adds the statement line", [&] { return WaitDialog(nullptr, 0, "t%SZ", "R1 1 0", "#EBad"); }, 1,
         "OX11 Error", "Bad\nText:\tR1 1 0", 0x10, false, ""},
        {"flag 0x80 appends the lines (no box follows)",
         [&] { return WaitDialog(nullptr, 0x80, "M%SZ", "Node:", "out", "#EOpen"); }, 0, "", "", 0, false, ""},
    };
    for (const Case& c : cases) {
        // Just the boxes are cleared. The error-window entries pile up over the loop, so the check
        // after it looks at the last one.
        presenter_.boxes.clear();
        EXPECT_EQ(c.call(), c.result) << c.name;
        if (c.title.empty()) {
            EXPECT_TRUE(presenter_.boxes.empty()) << c.name;
            continue;
        }
        // Guards the access to boxes[0]; with no box recorded, indexing would run past the end.
        ASSERT_EQ(presenter_.boxes.size(), 1u) << c.name;
        const RecordedBox& box = presenter_.boxes[0];
        EXPECT_EQ(box.title, c.title) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.style, c.style) << c.name;
        EXPECT_EQ(box.infoShown, c.infoShown) << c.name;
        if (c.infoShown) {
            EXPECT_EQ(box.infoText, c.infoText) << c.name;
        }
    }
    // The 0x80 message still reached the error window, with its line appended.
    ASSERT_FALSE(presenter_.errors.empty());
    // The case with flag 0x80 is the last of the table, which makes its entry the last in the
    // list. Its #E turned into "Error: ", and noBox tells that nothing was displayed beside it.
    EXPECT_EQ(presenter_.errors.back().text, "Error: Open\n\nNode:\tout\n");
    EXPECT_TRUE(presenter_.errors.back().noBox);
}

// The letters that set fields of the box rather than its text.
TEST_F(WaitDialogTest, LettersForHelpPositionExtraTextAndCheckBox)
{
    // Starts at -1, so the 1 expected below must have been stored by the call.
    int warnAgain = -1;
    // H reads 77 for the help id, O the pair 25 and -10, R the extra text with its two numbers 4
    // and 7. Then come the caption of the check box and the address for its answer, and E reads
    // the message id with the file name for its text. Moving a letter means moving its arguments
    // with it.
    WaitDialog(nullptr, 0, "HOR%CTCE", 77, 25, -10, "x = 1 +", 4, 7, "Never again", &warnAgain, kMsgFileNotFound,
               "h.cir");
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    const RecordedBox& box = presenter_.boxes[0];
    EXPECT_EQ(box.helpId, 77);
    EXPECT_EQ(box.extraText, "x = 1 +");
    EXPECT_TRUE(box.checkBoxShown);
    EXPECT_EQ(box.checkBoxCaption, "Never again");
    EXPECT_EQ(warnAgain, 1);  // answered with the box unchecked

    // "r" gives an extra text without selection; "A" and "D" name the parent.
    FakeWindow active("Active");
    FakeWindow handled("Handled");
    // The integer serves just as a unique address, which the presenter maps to a window. D gets
    // that address as an untyped pointer, so the cast matters in a variable argument list.
    int handle = 0;
    presenter_.activeWindow = &active;
    presenter_.handles[&handle] = &handled;
    presenter_.boxes.clear();
    WaitDialog(nullptr, 0, "rA%SZ", "tail", "one");
    WaitDialog(nullptr, 0, "D%SZ", static_cast<void*>(&handle), "two");
    FakeWindow given("Given");
    // With no active window left, the parent found for the third box can come from P alone.
    presenter_.activeWindow = nullptr;
    WaitDialog(nullptr, 0, "P%SZ", &given, "three");
    ASSERT_EQ(presenter_.boxes.size(), 3u);
    EXPECT_EQ(presenter_.boxes[0].extraText, "tail");
    EXPECT_EQ(presenter_.boxes[0].parent, &active);
    EXPECT_EQ(presenter_.boxes[1].parent, &handled);
    EXPECT_EQ(presenter_.boxes[2].parent, &given);
}

// Info lines: at most 19, "l" leaves room for three more, empty lines do not count.
TEST_F(WaitDialogTest, InfoLinesStopAtTheirRoom)
{
    const std::string twenty(20, 'm');
    // Twenty letters m read twenty strings and the message follows them. The twentieth finds no
    // room, but its argument still has to be in the call so that "msg" is read at its own place.
    WaitDialog(nullptr, 0, (twenty + "%SZ").c_str(), "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10",
               "l11", "l12", "l13", "l14", "l15", "l16", "l17", "l18", "l19", "l20", "msg");
    std::vector<std::string> list;
    for (int i = 1; i <= 25; ++i)
        list.push_back("e" + std::to_string(i));
    // The letter l reads the address of a whole vector of lines, not a single text. Of the 25
    // lines, the first 17 are kept.
    WaitDialog(nullptr, 0, "l%SZ", &list, "msg");
    // A null pointer counts as an empty line. Neither it nor the empty string uses up room, so
    // "kept" stands alone.
    WaitDialog(nullptr, 0, "mmm%SZ", "", "kept", nullptr, "msg");

    ASSERT_EQ(presenter_.boxes.size(), 3u);
    std::string nineteen;
    for (int i = 1; i <= 19; ++i)
        nineteen += (i > 1 ? "\r\n" : "") + ("l" + std::to_string(i));
    EXPECT_EQ(presenter_.boxes[0].infoText, nineteen);
    std::string seventeen;
    for (int i = 1; i <= 17; ++i)
        seventeen += (i > 1 ? "\r\n" : "") + ("e" + std::to_string(i));
    EXPECT_EQ(presenter_.boxes[1].infoText, seventeen);
    EXPECT_EQ(presenter_.boxes[2].infoText, "kept");
}

// A long file path keeps its start and its name.
TEST_F(WaitDialogTest, LongFileNamesAreShortened)
{
    struct Case {
        std::string path;
        std::string shown;
    };
    // Long paths are brought down to 54 characters. In the first row 67 + 13 = 80 characters
    // become 38 from the start, three dots and the 13 of "/circuit1.cir". The third row has 50 and
    // stays whole. A 55-character name leaves no room for dots, so it stands alone; one of 49
    // leaves room for a single leading character. A text without a separator is not cut, even at
    // 60.
    const Case cases[] = {
        {std::string(67, 'a') + "/circuit1.cir", std::string(38, 'a') + ".../circuit1.cir"},
        {"C:" + std::string(65, 'b') + "\\circuit1.cir", "C:" + std::string(36, 'b') + "...\\circuit1.cir"},
        {std::string(37, 'c') + "/circuit1.cir", std::string(37, 'c') + "/circuit1.cir"},
        {std::string(10, 'd') + "/" + std::string(55, 'n'), std::string(55, 'n')},
        {std::string(10, 'd') + "/" + std::string(49, 'n'), "d.../" + std::string(49, 'n')},
        {std::string(60, 'p'), std::string(60, 'p')},
    };
    for (const Case& c : cases) {
        presenter_.boxes.clear();
        WaitDialog(nullptr, 0, "f%SZ", c.path.c_str(), "msg");
        ASSERT_EQ(presenter_.boxes.size(), 1u);
        EXPECT_EQ(presenter_.boxes[0].text, "msg\n\nFile:\t" + c.shown) << c.path;
    }
}

// Parts, grid texts and message sources inside loaded macro and subcircuit levels.
TEST_F(WaitDialogTest, LevelsNameScopesFilesAndCallers)
{
    // Levels and message sources refer to files by index, so the paths are registered first and
    // the numbers reused below.
    const int ampFile = SourceFileIndex("/lib/amp.mac");
    const int mainFile = SourceFileIndex("/w/main.cir");
    FakeRun run;
    FakePart macroCall("XAMP");
    // The line for a macro call names the File attribute, "amp.mac", while the line for a
    // subcircuit call names the Name attribute, "DIFF". Each fake part sets the one that its line
    // needs.
    macroCall.attrs[kAttrFile] = "amp.mac";
    FakePart subcktCall("XD");
    subcktCall.attrs[kAttrName] = "DIFF";
    // Each level holds its kind, file, scope and calling part. Level 1 is the top: -1 stands for
    // no file, and it has no scope or caller, so its messages get no such lines. Level 3 has a
    // scope and a caller but no file.
    run.levels[1] = {0, -1, "", nullptr};
    run.levels[2] = {kLevelOwnerMacro, ampFile, "X1", &macroCall};
    run.levels[3] = {0, -1, "X2", &subcktCall};

    // The number after the name is the level the part belongs to. R5 on level 2 is therefore named
    // with that level's scope, as X1.R5.
    FakePart r5("R5", 2);
    FakePart generated("", 2);
    // A part that is not of its own kind has no name worth telling, so the message names the part
    // that called the level: X1.XAMP.
    generated.ownKind = false;
    // The empty name is replaced by the part that added it, taken from its attribute, and the
    // scope of level 3 goes in front: X2.Q7.
    FakePart byQ7("", 3);
    byQ7.attrs[kAttrAddedBy] = "Q7";
    CCirText statement;
    statement.text = "R1 1 0 {bad}";
    statement.sourceIndex = mainFile;
    // The second number is the level and the third the file. This source names the file itself, so
    // the message has a File line although level 3 has none.
    CMessageSource source{1, 3, ampFile};
    // The fourth number is a line in the file. It loses to a line number given by the caller, so
    // the last case expects 9 and not 7.
    CMessageSource atLine{2, 1, mainFile, 7};

    struct Case {
        const char* name;
        std::function<int()> call;
        std::string text;
    };
    // The cases with run.Token() can resolve levels and file indexes. With a null run the same
    // statement keeps its text but loses its File line, because there is nothing to resolve the
    // index with.
    const Case cases[] = {
        {"part in a macro", [&] { return WaitDialog(run.Token(), 0, "N%SZ", &r5, "#EBad value"); },
         "Bad value\nPart:\tX1.R5\nFile:\t/lib/amp.mac\nMacro:\tX1 calls amp.mac"},
        {"generated part named by its level's owner",
         [&] { return WaitDialog(run.Token(), 0, "N%SZ", &generated, "#EBad value"); },
         "Bad value\nPart:\tX1.XAMP\nFile:\t/lib/amp.mac\nMacro:\tX1 calls amp.mac"},
        {"part added by another part, in a subcircuit",
         [&] { return WaitDialog(run.Token(), 0, "N%SZ", &byQ7, "#EBad value"); },
         "Bad value\nPart:\tX2.Q7\n.Subckt:\tX2 calls DIFF"},
        {"grid text with its source file",
         [&] { return WaitDialog(run.Token(), 0, "T%SZ", &statement, "#ESyntax error"); },
         "Syntax error\nText:\tR1 1 0 {bad}\nFile:\t/w/main.cir"},
        {"a File line is not repeated", [&] {
             // The caller's label merely ends in "File:" and the path differs in letter case, yet
             // this is enough to keep a second File line out.
             return WaitDialog(run.Token(), 0, "nMT%SZ", "Used in File:", "/W/MAIN.CIR", &statement, "#ESyntax");
         },
         "Syntax\nUsed in File:\t/W/MAIN.CIR\nText:\tR1 1 0 {bad}"},
        {"grid text without a run has no file",
         [&] { return WaitDialog(nullptr, 0, "T%SZ", &statement, "#ESyntax error"); },
         "Syntax error\nText:\tR1 1 0 {bad}"},
        {"message source gives file and level",
         [&] { return WaitDialog(run.Token(), 0, "W%SZ", &source, "#EFrom source"); },
         "From source\n\nFile:\t/lib/amp.mac\n.Subckt:\tX2 calls DIFF"},
        {"L names the level", [&] { return WaitDialog(run.Token(), 0, "L%SZ", 2, "#EIn the macro"); },
         "In the macro\n\nFile:\t/lib/amp.mac\nMacro:\tX1 calls amp.mac"},
        {"a Line the caller gives is not repeated", [&] {
             return WaitDialog(run.Token(), 0, "nMWt%SZ", "Line:", "9", &atLine, "R1 1 0 {bad}", "#EBad value");
         },
         "Bad value\nLine:\t9\nText:\tR1 1 0 {bad}\nFile:\t/w/main.cir"},
    };
    for (const Case& c : cases) {
        presenter_.boxes.clear();
        c.call();
        ASSERT_EQ(presenter_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(presenter_.boxes[0].text, c.text) << c.name;
    }
}

// A message from inside a protected macro or subcircuit is placed at the call of the outermost
// protected definition: its arguments, the info lines, statement and text the caller gave and the
// inner part are not shown; the text names the definition called.
TEST_F(WaitDialogTest, AProtectedOriginShowsOnlyTheCall)
{
    const int secretFile = SourceFileIndex("/w/secret.lib");
    FakeRun run;
    FakePart call("XP");
    run.levels[1] = {0, -1, "", nullptr};
    // The last three items make a level protected: the outermost call, the name of the definition
    // and whether it is a macro. Level 3 lies inside level 2 and points to the same call, so
    // messages from either level are placed at part XP, but each names its own definition.
    run.levels[2] = {0, secretFile, "XP", &call, &call, "PSEC", false};
    run.levels[3] = {kLevelOwnerMacro, secretFile, "XP.XIN", nullptr, &call, "PMAC", true};
    FakePart inner("QSECRET", 2);
    FakePart deeper("RSECRET", 3);
    CCirText statement;
    statement.text = "QSECRET 1 2 QMODEL";
    // The text carries its level, which ties it to the protected definition even though no part is
    // passed.
    statement.level = 2;
    CMessageSource source{2, 2, secretFile, 12};

    struct Case {
        const char* name;
        std::function<int()> call;
        std::string text;
    };
    // Table texts keep their wording and lose their arguments: '%s' becomes '...'. A text passed
    // by the caller cannot be taken apart in that way, so it is replaced as a whole, and just its
    // severity remains: #E gives "An error in the", #W gives "A warning in the".
    const Case cases[] = {
        {"a table text's arguments",
         [&] { return WaitDialog(run.Token(), 0, "NE", &inner, kMsgMissingModel, "QMODEL"); },
         "Missing model statement '...' in the protected subcircuit 'PSEC'.\nPart:\tXP"},
        {"the caller's lines and statement",
         [&] {
             // The caller's Line entry, the statement and the model name are all passed, and none
             // of them may be in the box.
             return WaitDialog(run.Token(), 0, "NMtE", &deeper, "Line:", "12", "RSECRET 1 2", kMsgMissingModel,
                               "QMODEL");
         },
         "Missing model statement '...' in the protected macro 'PMAC'.\nPart:\tXP"},
        {"a grid text", [&] { return WaitDialog(run.Token(), 0, "T%SZ", &statement, "#ESecret QSECRET"); },
         "An error in the protected subcircuit 'PSEC'\nPart:\tXP"},
        {"a message source with its line",
         [&] { return WaitDialog(run.Token(), 0, "W%SZ", &source, "#WQSECRET is odd"); },
         "A warning in the protected subcircuit 'PSEC'\nPart:\tXP"},
    };
    for (const Case& c : cases) {
        presenter_.boxes.clear();
        c.call();
        ASSERT_EQ(presenter_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(presenter_.boxes[0].text, c.text) << c.name;
    }
}

TEST(HideFormatArguments, EveryConversionShowsAsDots)
{
    // One conversion gives one group of dots, however long it is: the flag, both stars and the
    // letter of "%-*.*s" count as one, and so do length letters as in "%zu". A doubled percent
    // sign is no argument and comes out as a single one. A conversion cut off at the end of the
    // format disappears.
    const struct {
        const char* format;
        const char* hidden;
    } cases[] = {
        {"Missing model statement '%s'.", "Missing model statement '...'."},
        {"%d%% of %-*.*s at %3.6e", "...% of ... at ..."},
        {"%ld and %zu and %Lg", "... and ... and ..."},
        {"no arguments", "no arguments"},
        {"a cut conversion %-", "a cut conversion "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HideFormatArguments(c.format), c.hidden) << c.format;
    }
}

// A message source with a line names it after the file, apart in the box as the lines callers give;
// without a line, or in a text target, there is no "Line:".
TEST_F(WaitDialogTest, MessageSourceWithALineNamesIt)
{
    const int mainFile = SourceFileIndex("/w/main.cir");
    FakeRun run;
    run.levels[1] = {0, -1, "", nullptr};
    // The two sources differ only in the fourth number. Leaving it out means that there is no line
    // to name.
    CMessageSource atLine{2, 1, mainFile, 7};
    CMessageSource noLine{2, 1, mainFile};

    WaitDialog(run.Token(), 0, "Wt%SZ", &atLine, "R1 1 0 {bad}", "#EBad value");
    WaitDialog(run.Token(), 0, "Wt%SZ", &noLine, "R1 1 0 {bad}", "#EBad value");
    std::string stored;
    // K reads the address of a string first and the text is stored there, so this call adds no
    // third box.
    WaitDialog(run.Token(), 0, "KWt%SZ", &stored, &atLine, "R1 1 0 {bad}", "#EBad value");
    ASSERT_EQ(presenter_.boxes.size(), 2u);
    EXPECT_EQ(presenter_.boxes[0].text, "Bad value");
    // With a line known there are three entries, and they go into the separate info text. The two
    // entries of the second message stay in the text of the box.
    EXPECT_EQ(presenter_.boxes[0].infoText, "Text:\tR1 1 0 {bad}\r\nFile:\t/w/main.cir\r\nLine:\t7");
    EXPECT_EQ(presenter_.boxes[1].text, "Bad value\nText:\tR1 1 0 {bad}\nFile:\t/w/main.cir");
    // The stored text keeps the statement, but neither file nor line.
    EXPECT_EQ(stored, "Bad value\nText:\tR1 1 0 {bad}");
}

// Views, frames and documents name the file and receive stored texts.
TEST_F(WaitDialogTest, ViewsFramesAndTextTargets)
{
    // Declared before the document, which is given the token of this run and later stores a text
    // in it.
    FakeRun docRun;
    FakeDocument doc("/w/amp.cir", 1, docRun.Token());
    FakeDocument target("/w/top.cir", 1);
    FakeDocument linking("/w/shown.cir", 3);
    // A linking document stands for another one, so its view must report /w/top.cir and not its
    // own path.
    linking.linked = &target;
    FakeView view(&doc, 1);
    FakeView linkedView(&linking, 0);
    // Differs from view only in its second number, and that is enough to lose the File line. The
    // linked view has the same 0 but gets its line through the document it links to.
    FakeView plotView(&doc, 0);
    FakeFrame frame(&view, 2);

    EXPECT_EQ(WaitDialog(nullptr, 0, "d%SZ", &view, "#EOops"), kIdOk);
    EXPECT_EQ(WaitDialog(nullptr, 0, "d%SZ", &linkedView, "#EOops"), kIdOk);
    EXPECT_EQ(WaitDialog(nullptr, 0, "d%SZ", &plotView, "#EOops"), kIdOk);
    // The letter p takes a frame: it becomes the parent of the box, and the file comes from the
    // view inside it. Unlike d it raises no view, so the list below has three entries for four
    // calls.
    EXPECT_EQ(WaitDialog(nullptr, 0, "p%SZ", &frame, "#EOops"), kIdOk);
    ASSERT_EQ(presenter_.boxes.size(), 4u);
    EXPECT_EQ(presenter_.boxes[0].text, "Oops\n\nFile:\t/w/amp.cir");
    EXPECT_EQ(presenter_.boxes[0].parent, &view);
    EXPECT_EQ(presenter_.boxes[1].text, "Oops\n\nFile:\t/w/top.cir");
    EXPECT_EQ(presenter_.boxes[2].text, "Oops");
    EXPECT_EQ(presenter_.boxes[3].text, "Oops\n\nFile:\t/w/amp.cir");
    EXPECT_EQ(presenter_.boxes[3].parent, &frame);
    EXPECT_EQ(presenter_.broughtToFront, (std::vector<CMDIView*>{&view, &linkedView, &plotView}));

    // Stored in the document's run, or in a caller's string: nothing shown, no trailing line feeds.
    presenter_.boxes.clear();
    presenter_.errors.clear();
    std::string text;
    // Returns 0 because nobody answered a box. The #E at the start and the line feed at the end
    // are both gone from the stored text.
    EXPECT_EQ(WaitDialog(nullptr, 0, "de%SZ", &view, 1, "#EBad definition\n"), 0);
    EXPECT_EQ(WaitDialog(nullptr, 0, "K%SZ", &text, "#ELine\n"), 0);
    EXPECT_EQ(docRun.definitionErrorText, "Bad definition");
    EXPECT_EQ(text, "Line");
    EXPECT_TRUE(presenter_.boxes.empty());
    // The one entry comes from the call with K. The text stored in the run by the letters "de"
    // adds none.
    ASSERT_EQ(presenter_.errors.size(), 1u);  // the caller's string does not keep it from the error window
    // Still the three views from before: a text that is merely stored does not bring its view to
    // the front.
    EXPECT_EQ(presenter_.broughtToFront.size(), 3u);
}

// The wrappers build their code strings; their texts are finished texts.
TEST_F(WaitDialogTest, WrappersShowFinishedTexts)
{
    FakeRun run;
    FakeWindow docWindow("amp.cir");
    run.documentWindow = &docWindow;
    // The run's answer when an expression is expanded. The report further down prints it beside
    // the original text, which it takes from the part's VALUE.
    run.expanded = "2k";
    FakePart r1("R1");
    r1.named["VALUE"] = "{R0*2}";
    FakeDocument doc("/w/amp.cir", 1);
    FakeView view(&doc, 1);
    // The last number selects a function block, and -1 means none, so the report has an Expression
    // line but no line for a block.
    CMeasureRec measure{"V(out)/0", {0, 0, -1}, -1};

    // A null format is accepted and does nothing. The count of five boxes below relies on that.
    EXPECT_EQ(MessagePrintf(nullptr, 0, nullptr), 0);
    // The argument itself looks like a format. It is inserted once and not formatted again, so
    // "n%d%s" must come out letter for letter.
    MessagePrintf(nullptr, 0, "#ENode %s failed", "n%d%s");
    MessagePrintfPart(nullptr, 0, &r1, "Value %d%%", 5);
    MessagePrintfAt(nullptr, 0, &view, &r1, "#W%s", "at view");
    ReportExprError(run.Token(), 0, &measure, kMsgFileNotFound, "m.cir");
    ReportExpansionError(run.Token(), 0, nullptr, &r1, CirAttr("VALUE"), kMsgFileNotFound, "e.cir");

    ASSERT_EQ(presenter_.boxes.size(), 5u);
    EXPECT_EQ(presenter_.boxes[0].text, "Node n%d%s failed");
    EXPECT_EQ(presenter_.boxes[1].text, "Value 5%\nPart:\tR1");
    EXPECT_EQ(presenter_.boxes[2].title, "OX11 Warning");
    EXPECT_EQ(presenter_.boxes[2].text, "at view\nPart:\tR1\nFile:\t/w/amp.cir");
    // No window is passed, so the parent is the document window that the run supplies.
    EXPECT_EQ(presenter_.boxes[3].parent, &docWindow);
    EXPECT_EQ(presenter_.boxes[3].text, "File not found 'm.cir'.");
    EXPECT_EQ(presenter_.boxes[3].infoText, "Expression:\tV(out)/0");
    EXPECT_EQ(presenter_.boxes[4].text, "File not found 'e.cir'.");
    EXPECT_EQ(presenter_.boxes[4].infoText, Lines({"Orignal Text:\t{R0*2}", "Expanded Text:\t2k", "Part:\tR1"}));
}

// A user's words never act as a format: not in a given text, an info line, a file name or a text
// stored aside for a later 15060.
TEST_F(WaitDialogTest, UserTextsAreNeverFormats)
{
    FakeRun run;
    FakePart part("R%n");
    // With no current run, a report that gets no run either has to be kept elsewhere.
    SetCurrentRunRoutine([] { return static_cast<CThread*>(nullptr); });

    WaitDialog(nullptr, 0, "%SZ", "#ENode %s at 100%n");
    WaitDialog(nullptr, 0, "M%SZ", "Node:", "a%sb", "msg");
    WaitDialog(nullptr, 0, "nf%SZ", "/tmp/100%s.cir", "msg");
    // The report is stored instead of displayed, and the returned status tells the caller so.
    // Passing that status on as a message id brings the stored text up, as done further down.
    EXPECT_EQ(ReportErrorText(run.Token(), nullptr, "#ENode %n%s bad", &part), kStatusTextStoredAside);
    // The stored text keeps its #E, so the severity is still known when it is displayed. The Part
    // line is already added at this point.
    EXPECT_EQ(run.errorText, "#ENode %n%s bad\nPart:\tR%n");
    EXPECT_EQ(ReportException(nullptr, nullptr, std::make_exception_ptr(std::runtime_error("bad %s%n")), nullptr),
              kStatusTextStoredAside);

    ASSERT_EQ(presenter_.boxes.size(), 3u);  // the stored reports showed nothing
    EXPECT_EQ(presenter_.boxes[0].text, "Node %s at 100%n");
    EXPECT_EQ(presenter_.boxes[1].infoText, "Node:\ta%sb");
    EXPECT_EQ(presenter_.boxes[2].text, "msg\n\nFile:\t/tmp/100%s.cir");

    // Without any run the report waited in the math-error slot; 15060 shows it as it is.
    WaitDialog(nullptr, 0, "E", kStatusTextStoredAside, "unused");
    ASSERT_EQ(presenter_.boxes.size(), 4u);
    EXPECT_EQ(presenter_.boxes[3].title, "OX11 Error");
    EXPECT_EQ(presenter_.boxes[3].text, "bad %s%n");

    // The run's stored report, shown later through 15060.
    static CThread* current = nullptr;
    current = run.Token();
    SetCurrentRunRoutine([] { return current; });
    WaitDialog(nullptr, 0x01, "E", kStatusTextStoredAside);
    ASSERT_EQ(presenter_.boxes.size(), 5u);
    // The percent signs have now passed through two calls, one that stored them and one that
    // displayed them. The #E is gone from the text because it became the severity.
    EXPECT_EQ(presenter_.boxes[4].text, "Node %n%s bad\nPart:\tR%n");
}

// A fault inside the routine is logged and reported; the program goes on.
TEST_F(WaitDialogTest, FaultInsideTheRoutineDoesNotEndTheProgram)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("ondrix-wd-" + std::to_string(getpid()));
    fs::create_directories(root);
    const std::string oldRoot = RootFolder();
    SetRootFolder(root.string());
    // The log must be on, because the test reads the logged line back at the end.
    LogLevel = 1;

    FakeRun run;
    FakeAnalysisDoc analysis;
    // One function is known, so block 0 exists and gives the line "From Block:". Block 5 lies
    // outside the list and makes the routine fail while it composes the message.
    analysis.functions = {"gain"};
    SetCurrentAnalysisMessageDoc(&analysis);
    CMeasureRec good{"gain(V(out))", {0, 0, -1}, 0};
    CMeasureRec bad{"gain(V(out))", {0, 0, -1}, 5};

    EXPECT_EQ(ReportExprError(run.Token(), 0, &good, kMsgFileNotFound, "g.cir"), kIdOk);
    EXPECT_EQ(ReportExprError(run.Token(), 0, &bad, kMsgFileNotFound, "g.cir"), 0);
    // The counter of active messages has to return to 0 on the failing path as well. If it stayed
    // at 1, later messages would look nested.
    EXPECT_EQ(InMessageRoutine, 0);
    ASSERT_EQ(presenter_.boxes.size(), 2u);
    EXPECT_EQ(presenter_.boxes[0].infoText, Lines({"Expression:\tgain(V(out))", "From Block:\tgain"}));
    // The fault is reported through the plain box, which has text and a result but no button list.
    // It replaces the message that could not be composed, so "g.cir" is not mentioned.
    EXPECT_TRUE(presenter_.boxes[1].plain);
    EXPECT_EQ(presenter_.boxes[1].text, "Invalid argument: no user-function block 5.");
    EXPECT_EQ(presenter_.boxes[1].buttons.size(), 0u);
    EXPECT_EQ(presenter_.boxes[1].result, kIdOk);

    // During a batch run the fault goes to the report instead.
    RecordingBatchSink batch;
    SetBatchReportSink(&batch);
    EXPECT_EQ(ReportExprError(run.Token(), 0, &bad, kMsgFileNotFound, "g.cir"), 0);
    // The count is unchanged: with a sink set, the fault text goes there and no box waits for an
    // answer.
    EXPECT_EQ(presenter_.boxes.size(), 2u);
    ASSERT_EQ(batch.lines.size(), 1u);
    EXPECT_EQ(batch.lines[0].title, "OX11 Error");
    EXPECT_EQ(batch.lines[0].text, "Invalid argument: no user-function block 5.");

    std::ifstream log(root / "Verbose.Doc");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logged.find("WaitDialog: Invalid argument: no user-function block 5.\n"), std::string::npos);

    // The old root comes back before the folder is removed, so the program is not left pointing at
    // a folder that is gone.
    SetRootFolder(oldRoot);
    fs::remove_all(root);
}

// The texts a message keeps (window titles, level lines) belong to its own record: a second message
// composed meanwhile does not change them.
TEST_F(WaitDialogTest, ComposedTextsArePerMessage)
{
    FakeRun run;
    FakePart call1("X1");
    FakePart call2("X2");
    call1.attrs[kAttrName] = "FIRST";
    call2.attrs[kAttrName] = "SECOND";
    run.levels[2] = {0, -1, "X1", &call1};
    run.levels[3] = {0, -1, "X2", &call2};
    FakeWindow outerWindow("Outer");
    FakeWindow innerWindow("Inner");

    // The context is a local variable and ends with the lambda, while the record is examined
    // later. What the record keeps must therefore not refer to the context itself.
    const auto compose = [&](CMessageInfo& info, CWnd* window, int level) {
        CMessageContext context;
        context.window = window;
        context.level = level;
        info.run = run.Token();
        info.SetContext(&context);
        info.linesApart = 1;
        info.text = "#Emsg";
        BuildRecord(&info);
    };
    CMessageInfo outer;
    CMessageInfo inner;
    compose(outer, &outerWindow, 2);
    // The second record is composed before the first one is examined. Texts held in a shared
    // buffer would show here as "Inner" in the outer record.
    compose(inner, &innerWindow, 3);
    // Two lines are required before the array is read: the window title first, then the line for
    // the level.
    ASSERT_EQ(outer.lineCount, 2);
    EXPECT_STREQ(outer.values[0], "Outer");
    EXPECT_STREQ(outer.values[1], "X1 calls FIRST");
    EXPECT_STREQ(inner.values[0], "Inner");
    EXPECT_STREQ(inner.values[1], "X2 calls SECOND");

    // A message raised while another box waits leaves the first one intact.
    bool nested = false;
    presenter_.answer = [&](CMessageDlg& box) {
        if (!nested) {
            nested = true;
            CMessageContext context;
            context.window = &innerWindow;
            WaitDialog(nullptr, 0, "Z%SZ", &context, "nested");
            // The inner message has finished but the outer one is still waiting, so the count is
            // back at 1, not 0.
            EXPECT_EQ(InMessageRoutine, 1);
        }
        // The button has to be pressed first, since it sets the result that is returned.
        box.OnButton(kIdOk);
        return box.Result();
    };
    CMessageContext context;
    context.window = &outerWindow;
    context.label = "outer label";
    EXPECT_EQ(WaitDialog(nullptr, 0, "Z%SZ", &context, "first"), kIdOk);
    EXPECT_EQ(InMessageRoutine, 0);
    ASSERT_EQ(presenter_.boxes.size(), 2u);
    // The nested box comes first in the list because it is answered first. The outer one is
    // recorded when its own answer returns, with its window title and label unchanged.
    EXPECT_EQ(presenter_.boxes[0].text, "nested\n\nWindow:\tInner");
    EXPECT_EQ(presenter_.boxes[1].infoText, Lines({"Window:\tOuter", "outer label"}));
}
