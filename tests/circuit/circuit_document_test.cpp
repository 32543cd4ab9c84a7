// A SPICE text circuit as a document: opened from its file, saved back without loss, and analyses
// started and ended on it. The analysis window's part of a start is a recording test double.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "support/workspace_state.h"
#include "circuit/analysis_session.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "circuit/output_file_name.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "engine/transient_loop.h"
#include "expr/expr_symbols.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The folder comes from the ONDRIX_TEST_DATA macro. It is wrapped in std::string first so that the
// + joins text, and the result is a path that both ReadBytes and OpenCircuitFile can take.
std::string Fixture(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + name;
}

// ---- opening and saving ----

class TextCircuitFile : public ::testing::Test {
protected:
    // Joins the text of the recorded boxes, one per line. The tests stream it into their
    // assertions, so a failure shows what the code under test reported to the user.
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    // googletest builds a new fixture object for each test, so the recorded boxes and the folder
    // start afresh. The counts of boxes and of folder entries below rest on that.
    testdoubles::MessageEnvironment env;
    TempDir dir;
};

TEST_F(TextCircuitFile, OpeningPutsTheFileIntoTheTextPageAndNamesTheDocument)
{
    int status = -1;
    // The returned raw pointer is owned from here on by the unique_ptr, which closes the document
    // when the test ends. The second open further down returns the same pointer and must not be
    // wrapped again.
    std::unique_ptr<CCTDoc> doc(OpenCircuitFile(Fixture("rc_pulse.cir").c_str(), 0, &status));
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(status, kStatusOk);
    auto* text = dynamic_cast<CTxtDoc*>(doc.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(doc->documentKind, kDocText);
    EXPECT_EQ(text->GetText(), ReadBytes(Fixture("rc_pulse.cir"))) << "the bytes as they are, CR LF kept";
    EXPECT_EQ(doc->fileName, "rc_pulse.cir");
    EXPECT_EQ(doc->path, Fixture("rc_pulse.cir"));
    EXPECT_NE(doc->fileTime, 0);
    EXPECT_FALSE(doc->changed);
    EXPECT_EQ(doc->GetThread()->spiceDialect, kDialectAmbiguous) << "no trailer: the run's own dialect";
    // Each kind has its own analysis document straight after opening, pointing back at the
    // circuit. Window ids run one ahead of the kinds: kind 0 has id 1, and the next free id is
    // kAnalysisKinds + 1.
    for (int kind = 0; kind < CCTDoc::kAnalysisKinds; ++kind) {
        ASSERT_NE(doc->AnalysisDoc(kind), nullptr);
        EXPECT_EQ(doc->AnalysisDoc(kind)->analysisKind, kind);
        EXPECT_EQ(doc->AnalysisDoc(kind)->circuitDocument, doc.get());
        EXPECT_EQ(doc->AnalysisDoc(kind)->windowId, kind + 1) << "window ids are unique from 1";
    }
    EXPECT_EQ(doc->GetFreeWinId(), CCTDoc::kAnalysisKinds + 1);

    // Asking again finds the open document.
    EXPECT_EQ(OpenCircuitFile(Fixture("rc_pulse.cir").c_str(), 0, &status), doc.get());
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(TextCircuitFile, AMissingFileIsReportedWithItsName)
{
    const std::string missing = dir / "no_such_circuit.cir";
    int status = 0;
    CCTDoc* doc = OpenCircuitFile(missing.c_str(), 0, &status);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(status, kStatusAlreadyReported);
    // ASSERT and not EXPECT, because boxes[0] is read next and an empty vector would be indexed
    // out of range.
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("File not found"), std::string::npos) << Messages();
    EXPECT_NE(env.presenter.boxes[0].text.find("no_such_circuit.cir"), std::string::npos) << Messages();
    EXPECT_EQ(WorkspaceState().openDocuments.head, nullptr) << "nothing was left open";
}

TEST_F(TextCircuitFile, AFolderIsNotReadAsACircuit)
{
    // LoadFile is called directly here, without OpenCircuitFile, so the checks see the document
    // itself after a refused load: the text is still empty and no path has been taken over.
    CTxtDoc doc;
    EXPECT_EQ(doc.LoadFile(dir.Path()), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find(dir.Path()), std::string::npos) << Messages();
    EXPECT_EQ(doc.GetText(), "");
    EXPECT_TRUE(doc.path.empty());
}

TEST_F(TextCircuitFile, SavingAndReadingBackLosesNothing)
{
    // Mixed line ends, a tab, bytes above 127, a NUL and no final line end.
    const std::string original = std::string("Title\r\nR1 a 0 1k\n* \xC2\xB5\tnote\r\n.END\r\nV1 a 0 ") +
                                 std::string(1, '\0') + "tail";
    const std::string first = dir / "first.cir";
    WriteBytes(first, original);
    CTxtDoc doc;
    ASSERT_EQ(doc.LoadFile(first), kStatusOk) << Messages();

    EXPECT_EQ(doc.GetText(), original);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectAmbiguous) << "the run's dialect when the file names none";
    EXPECT_FALSE(doc.hasPageSettings);

    // The body goes out as it came in; the dialect follows it on a line of its own, so the last
    // line of the body gets its line end.
    const std::string second = dir / "second.cir";
    ASSERT_EQ(doc.SaveFile(second), kStatusOk);
    const std::string saved = original + "\r\n;$SpiceType=AMBIGUOUS";
    EXPECT_EQ(ReadBytes(second), saved);
    EXPECT_EQ(doc.path, second) << "the document now names the saved file";
    EXPECT_EQ(doc.fileName, "second.cir");

    CTxtDoc reread;
    ASSERT_EQ(reread.LoadFile(second), kStatusOk);
    // The CR LF that the save put before the tag now belongs to the body, since only the tag line
    // is cut off. The text grows by those two bytes once; the next save finds a line end in place
    // and adds none.
    EXPECT_EQ(reread.GetText(), original + "\r\n");
    EXPECT_EQ(reread.GetThread()->spiceDialect, kDialectAmbiguous);
    EXPECT_FALSE(reread.hasPageSettings);
    ASSERT_EQ(reread.SaveFile(second), kStatusOk);
    EXPECT_EQ(ReadBytes(second), saved) << "saving what was read changes nothing";

    // An edit is saved over the same file, which keeps its permissions; no temporary file is left
    // next to it.
    namespace fs = std::filesystem;
    // These are permissions 0640. A new file commonly gets 0644, so a save that put a new file in
    // place without carrying the permissions over would show here.
    const auto readOnlyForOthers = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(second, readOnlyForOthers);
    doc.SetText(original + "\n* edited\n");
    // Marked by hand, so that the false expected after the save has to come from SaveFile.
    doc.MarkChanged();
    ASSERT_EQ(doc.SaveFile(second), kStatusOk);
    EXPECT_EQ(fs::status(second).permissions(), readOnlyForOthers);
    EXPECT_FALSE(doc.changed);
    // This body ends in a bare LF. That counts as a line end, so the tag follows at once and no CR
    // LF is put between them.
    const std::string edited = original + "\n* edited\n";
    EXPECT_EQ(ReadBytes(second), edited + ";$SpiceType=AMBIGUOUS");
    ASSERT_EQ(reread.LoadFile(second), kStatusOk);
    EXPECT_EQ(reread.GetText(), edited) << "a body that ends in a line end comes back byte for byte";
    // The folder should hold first.cir and second.cir. A temporary file left behind by one of the
    // saves would make it three.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(TextCircuitFile, AFailedSaveLeavesTheOldFileIntact)
{
    const std::string target = dir / "keep.cir";
    WriteBytes(target, "old contents\n");
    CTxtDoc doc;
    ASSERT_EQ(doc.LoadFile(target), kStatusOk);
    doc.SetText("new contents\n");
    doc.MarkChanged();
    // The save writes a temporary file next to the target first; a folder in its place makes that
    // write fail.
    std::filesystem::create_directory(target + ".saving~");
    // Only the failure as such is checked, not a particular status. What matters is the state
    // afterwards: old bytes on disk, new text still marked as changed in the document.
    EXPECT_NE(doc.SaveFile(target), kStatusOk);
    EXPECT_EQ(ReadBytes(target), "old contents\n");
    EXPECT_TRUE(doc.changed) << "the edit is still unsaved";

    // A folder that does not exist: nothing is written anywhere.
    EXPECT_NE(doc.SaveFile(dir / "missing/keep.cir"), kStatusOk);
    // The path moves to a new name only when a save succeeds. After both failures the document
    // still names keep.cir, so a later save goes to the file it was read from.
    EXPECT_EQ(doc.path, target);
}

// ---- the settings trailer ----

// Writes the bytes to a file of that name in the test's folder and reads it into the document.
void LoadFrom(CTxtDoc& doc, const TempDir& dir, const std::string& name, const std::string& bytes)
{
    WriteBytes(dir / name, bytes);
    // A failed ASSERT leaves this helper only, not the test that called it; the test goes on and
    // its own checks fail too. The name in the message tells which file it was.
    ASSERT_EQ(doc.LoadFile(dir / name), kStatusOk) << name;
}

// What the document writes when it is saved.
std::string SavedBytes(CTxtDoc& doc, const TempDir& dir)
{
    // Every call writes the same saved.cir, replacing what an earlier call left there. The save
    // also makes the document name that file, so doc.path is no longer the file it was loaded
    // from.
    const std::string target = dir / "saved.cir";
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns a string.
    EXPECT_EQ(doc.SaveFile(target), kStatusOk);
    return ReadBytes(target);
}

TEST_F(TextCircuitFile, TheDialectLineIsCutFromTheTextAndSetsTheRunsDialect)
{
    // Opened as a circuit, the tag on the last line gives the run its dialect and leaves the text.
    const std::string path = dir / "tagged.cir";
    const std::string file = "Tagged\r\nR1 a 0 1k\r\n.END\r\n;$SpiceType=ONDXSPICE";
    WriteBytes(path, file);
    int status = -1;
    std::unique_ptr<CCTDoc> opened(OpenCircuitFile(path.c_str(), 0, &status));
    ASSERT_NE(opened, nullptr) << Messages();
    // A cast to a reference throws std::bad_cast if the document is not a text one, so no null
    // check is needed. The document stays owned by opened.
    auto& doc = dynamic_cast<CTxtDoc&>(*opened);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectOndxSpice);
    EXPECT_EQ(doc.GetText(), "Tagged\r\nR1 a 0 1k\r\n.END\r\n");
    EXPECT_FALSE(doc.hasPageSettings) << "the dialect alone is no page setting";
    // The text ends in CR LF once the tag is cut, so the tag goes back on directly behind it and
    // the file comes out byte for byte the same.
    ASSERT_EQ(doc.SaveFile(path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), file);

    // A row runs in one direction: the file is loaded, which gives text and dialect, and then
    // saving the document gives saved.
    struct Case {
        const char* what;
        std::string file;
        std::string text;   // the text page after reading
        int dialect;
        std::string saved;
    };
    // The rows fix when a tag counts: it starts its line, and nothing but blank lines follows it.
    // In the first row "pspice" is recognised, the blank lines after it are dropped, and the save
    // writes PSPICE behind the body's own LF. An unknown name is cut from the text too and gives
    // kDialectNone, for which the save writes no tag.
    const Case cases[] = {
        {"LF line ends, the name in any case, blank lines after the tag", "T\nR1 a 0 1\n;$SpiceType=pspice\r\n\r\n\n",
         "T\nR1 a 0 1\n", kDialectPSpice, "T\nR1 a 0 1\n;$SpiceType=PSPICE"},
        {"white space after the name", "T\r\n;$SpiceType=SPICE3 \t\r\n", "T\r\n", kDialectSpice3,
         "T\r\n;$SpiceType=SPICE3"},
        {"the tag alone", ";$SpiceType=HSPICE\r\n", "", kDialectHSpice, ";$SpiceType=HSPICE"},
        {"a name that is no dialect", "T\r\n;$SpiceType=OTHER", "T\r\n", kDialectNone, "T\r\n"},
        {"the tag before the last line stays text", "T\r\n;$SpiceType=PSPICE\r\nR1 a 0 1",
         "T\r\n;$SpiceType=PSPICE\r\nR1 a 0 1", kDialectAmbiguous,
         "T\r\n;$SpiceType=PSPICE\r\nR1 a 0 1\r\n;$SpiceType=AMBIGUOUS"},
        {"a lone CR does not begin a line", "T\r;$SpiceType=PSPICE", "T\r;$SpiceType=PSPICE", kDialectAmbiguous,
         "T\r;$SpiceType=PSPICE\r\n;$SpiceType=AMBIGUOUS"},
        {"not at the start of the line", "T\r\n ;$SpiceType=PSPICE", "T\r\n ;$SpiceType=PSPICE", kDialectAmbiguous,
         "T\r\n ;$SpiceType=PSPICE\r\n;$SpiceType=AMBIGUOUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row, so that the dialect or settings read in one row cannot
        // carry over into the next.
        CTxtDoc read;
        LoadFrom(read, dir, "case.cir", c.file);
        EXPECT_EQ(read.GetText(), c.text);
        EXPECT_EQ(read.GetThread()->spiceDialect, c.dialect);
        EXPECT_EQ(SavedBytes(read, dir), c.saved);
    }
}

TEST_F(TextCircuitFile, PageSettingsRoundTripInTheirFixedOrder)
{
    // The lines in an order of their own; the colours are those of a file with a version.
    const std::string body = "Settings\r\nR1 a 0 1k\r\n";
    // $text and $bgcolor stand above $version here and still have to be read as colours of a file
    // with a version. The choice of byte order therefore holds for the whole trailer, not just for
    // the lines below the version.
    const std::string file = body +
                             ";$face=Lucida Sans Typewriter\r\n"
                             ";$ErrorColor=#FF0000\r\n"
                             ";$text=#102030\r\n"
                             ";$size=12\r\n"
                             ";$bgcolor=#FFFFF0\r\n"
                             ";$comment_text=#00A000\r\n"
                             ";$DisabledColor=#A0A0A0\r\n"
                             ";$version=9.00\r\n"
                             ";$KeyWordColor=#0000C0\r\n"
                             ";$EncryptColor=#800000\r\n"
                             ";$SearchColor=#FFFF00\r\n"
                             ";$style=3\r\n"
                             ";$SpiceType=PSPICE\r\n";
    CTxtDoc doc;
    LoadFrom(doc, dir, "settings.cir", file);
    EXPECT_EQ(doc.GetText(), body);
    EXPECT_TRUE(doc.hasPageSettings);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectPSpice);
    // A reference into the document, not a copy. The comparison with the reread settings further
    // down therefore also shows that saving left the document's own settings as they were.
    const TextPageSettings& read = doc.pageSettings;
    // Colours have red in the low byte.
    EXPECT_EQ(read.textColor, 0x302010u);
    EXPECT_EQ(read.commentColor, 0x00A000u);
    // #FFFFF0 has red FF, green FF and blue F0. With red in the low byte and blue in the third
    // this becomes 0xF0FFFF; in the same way #102030 becomes 0x302010.
    EXPECT_EQ(read.backgroundColor, 0xF0FFFFu);
    EXPECT_EQ(read.disabledColor, 0xA0A0A0u);
    EXPECT_EQ(read.keywordColor, 0xC00000u);
    EXPECT_EQ(read.encryptedColor, 0x000080u);
    EXPECT_EQ(read.searchColor, 0x00FFFFu);
    EXPECT_EQ(read.errorColor, 0x0000FFu);
    EXPECT_EQ(read.face, "Lucida Sans Typewriter");
    EXPECT_EQ(read.size, 12);
    EXPECT_EQ(read.style, 3);
    // The 9 before the point sits above the low 16 bits: 9 * 65536 is 0x90000.
    EXPECT_EQ(read.version, 0x90000u);

    // The order the save keeps to, whatever order the lines were read in: the version first, the
    // dialect last and without a line end of its own.
    const std::string trailer = ";$version=9.00\r\n"
                                ";$text=#102030\r\n"
                                ";$comment_text=#00A000\r\n"
                                ";$bgcolor=#FFFFF0\r\n"
                                ";$DisabledColor=#A0A0A0\r\n"
                                ";$KeyWordColor=#0000C0\r\n"
                                ";$EncryptColor=#800000\r\n"
                                ";$SearchColor=#FFFF00\r\n"
                                ";$ErrorColor=#FF0000\r\n"
                                ";$face=Lucida Sans Typewriter\r\n"
                                ";$size=12\r\n"
                                ";$style=3\r\n"
                                ";$SpiceType=PSPICE";
    EXPECT_EQ(SavedBytes(doc, dir), body + trailer);
    CTxtDoc reread;
    ASSERT_EQ(reread.LoadFile(dir / "saved.cir"), kStatusOk);
    EXPECT_EQ(reread.GetText(), body);
    EXPECT_EQ(reread.pageSettings, read);
    EXPECT_EQ(reread.GetThread()->spiceDialect, kDialectPSpice);

    // A trailer of a few settings: the others are written with their defaults.
    CTxtDoc few;
    LoadFrom(few, dir, "few.cir", "Few\r\nR1 a 0 1k\r\n;$version=9.00\r\n;$text=#0000FF\r\n;$SpiceType=PSPICE");
    EXPECT_EQ(few.GetText(), "Few\r\nR1 a 0 1k\r\n");
    EXPECT_TRUE(few.hasPageSettings);
    // Starts from the defaults of the struct, so the comparison also covers the settings that the
    // short trailer does not name.
    TextPageSettings expected;
    expected.textColor = 0xFF0000;   // blue
    expected.version = 0x90000;
    EXPECT_EQ(few.pageSettings, expected);
    few.SetText("Few\r\nR1 a 0 1k");   // the trailer gives the last line its line end
    // The defaults: black text, green comments, white background, grey, blue keywords, purple,
    // yellow search marks, red errors.
    const std::string defaults = ";$version=9.00\r\n;$text=#0000FF\r\n;$comment_text=#008000\r\n"
                                 ";$bgcolor=#FFFFFF\r\n;$DisabledColor=#808080\r\n;$KeyWordColor=#0000FF\r\n"
                                 ";$EncryptColor=#800080\r\n;$SearchColor=#FFFF00\r\n;$ErrorColor=#FF0000\r\n"
                                 ";$face=Courier New\r\n;$size=10\r\n;$style=0\r\n";
    // SetText replaced only the body. The settings read from the file stay with the document and
    // are written out in full, with the one changed colour and the defaults for the rest.
    EXPECT_EQ(SavedBytes(few, dir), "Few\r\nR1 a 0 1k\r\n" + defaults + ";$SpiceType=PSPICE");

    // Settings without a dialect: the dialect none writes no tag.
    few.GetThread()->spiceDialect = kDialectNone;
    // Without the tag the file ends with the $style line, and that line keeps its CR LF.
    EXPECT_EQ(SavedBytes(few, dir), "Few\r\nR1 a 0 1k\r\n" + defaults);

    // The same document reading a file without settings has none.
    LoadFrom(few, dir, "plain.cir", "Plain\r\n");
    // Loading has to put the settings back to their defaults before it reads. Otherwise the blue
    // text colour of few.cir would still be there and go into the next file saved.
    EXPECT_FALSE(few.hasPageSettings);
    EXPECT_EQ(few.pageSettings, TextPageSettings{});
}

// The two rows read the same colour lines and differ only in the version line in front of them, so
// each difference in the result comes from the version.
TEST_F(TextCircuitFile, WithoutAVersionLineTheFirstThreeColoursHaveRedAndBlueExchanged)
{
    // Pure blue as stored by a file without a version: text, comment and background show it as
    // pure red (red is the low byte); the other colours are read as written.
    const std::string colours = ";$text=#0000FF\r\n;$comment_text=#0000FF\r\n;$bgcolor=#123456\r\n"
                                ";$KeyWordColor=#0000FF\r\n;$SearchColor=#123456\r\n";
    struct Case {
        const char* what;
        std::string version;
        uint32_t exchanged;   // text and comment
        uint32_t background;
    };
    // #123456 has red 12, green 34 and blue 56. Read as written it is 0x563412, with red in the
    // low byte; with red and blue exchanged it is 0x123456. Pure blue gives 0xFF0000 as written
    // and 0x0000FF when exchanged.
    const Case cases[] = {
        {"without a version", "", 0x0000FF, 0x123456},
        {"with a version", ";$version=9.00\r\n", 0xFF0000, 0x563412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTxtDoc doc;
        LoadFrom(doc, dir, "old.cir", "Old\r\n" + c.version + colours);
        EXPECT_EQ(doc.GetText(), "Old\r\n");
        EXPECT_EQ(doc.pageSettings.textColor, c.exchanged);
        EXPECT_EQ(doc.pageSettings.commentColor, c.exchanged);
        EXPECT_EQ(doc.pageSettings.backgroundColor, c.background);
        EXPECT_EQ(doc.pageSettings.keywordColor, 0xFF0000u) << "not exchanged";
        EXPECT_EQ(doc.pageSettings.searchColor, 0x563412u) << "not exchanged";

        // Saved with a version, the colours read back as they are now.
        const std::string saved = SavedBytes(doc, dir);
        // The save writes a version even if the file had none. Without it the next load would
        // exchange the three colours once more, and a text colour shown as red would turn blue.
        EXPECT_NE(saved.find(";$version=9.00\r\n"), std::string::npos) << saved;
        CTxtDoc reread;
        ASSERT_EQ(reread.LoadFile(dir / "saved.cir"), kStatusOk);
        // A copy of the settings in memory, with only the version set to the one the save writes.
        // In the first row the document was read without a version, so the version may differ
        // while the colours must not.
        TextPageSettings expected = doc.pageSettings;
        expected.version = 0x90000;
        EXPECT_EQ(reread.pageSettings, expected);
    }
}

TEST_F(TextCircuitFile, AnUnknownSettingsLineStaysInTheTextAndEndsTheTrailer)
{
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        bool settings;
        int style;
        int dialect;
    };
    // The trailer is the unbroken run of known lines at the end of the file. In the first row the
    // tag and $style=1 belong to it, "$OXE note" ends it, and $size=12 above that stays text, so
    // the size keeps its default. In the fourth row the tag is still taken, but the blank line
    // above it keeps $style=4 in the text.
    const Case cases[] = {
        {"an unknown key", "T\r\n;$size=12\r\n;$OXE note\r\n;$style=1\r\n;$SpiceType=SPICE3",
         "T\r\n;$size=12\r\n;$OXE note\r\n", true, 1, kDialectSpice3},
        {"a colour without its '#'", "T\r\n;$text=FF0000\r\n;$SpiceType=SPICE3", "T\r\n;$text=FF0000\r\n", false, 0,
         kDialectSpice3},
        {"a key in other letter case", "T\r\n;$STYLE=2\r\n", "T\r\n;$STYLE=2\r\n", false, 0, kDialectAmbiguous},
        {"a blank line ends the trailer", "T\r\n;$style=4\r\n\r\n;$SpiceType=SPICE3\r\n", "T\r\n;$style=4\r\n\r\n",
         false, 0, kDialectSpice3},
        {"a settings line followed by text", "T\r\n;$style=5\r\nR1 a 0 1\r\n", "T\r\n;$style=5\r\nR1 a 0 1\r\n",
         false, 0, kDialectAmbiguous},
    };
    for (const Case& c : cases) {
        // Adds the row's description to the failures reported inside the loop, which would
        // otherwise all carry the same line number.
        SCOPED_TRACE(c.what);
        CTxtDoc doc;
        LoadFrom(doc, dir, "unknown.cir", c.file);
        EXPECT_EQ(doc.GetText(), c.text);
        EXPECT_EQ(doc.hasPageSettings, c.settings);
        EXPECT_EQ(doc.pageSettings.size, TextPageSettings{}.size) << "the line before the unknown one is text";
        EXPECT_EQ(doc.pageSettings.style, c.style);
        EXPECT_EQ(doc.GetThread()->spiceDialect, c.dialect);

        // What stayed text is saved as text; reading the file again finds the same.
        SavedBytes(doc, dir);
        CTxtDoc reread;
        ASSERT_EQ(reread.LoadFile(dir / "saved.cir"), kStatusOk);
        // The line that ended the trailer was saved as part of the body, so it ends the trailer
        // again on this load, and the settings lines above it are not taken up the second time
        // either.
        EXPECT_EQ(reread.GetText(), c.text);
        EXPECT_EQ(reread.GetThread()->spiceDialect, c.dialect);
    }
}

TEST_F(TextCircuitFile, ReportsDataAndTouchstoneFilesAreNoSpiceText)
{
    // A body without a final line end: a trailer would have to add one.
    const std::string body = "! 2-port data\r\n1.0 0.5 0.1";
    for (const char* name : {"report.TNO", "report.tno", "list.Hwno", "values.csv", "parts.BOM", "run.bat",
                             "model.ibs", "filter.s2p", "filter.S10P", "filter.y3p", "filter.Z4P", "filter.G1P",
                             "filter.a2p", "filter.H1P"}) {
        SCOPED_TRACE(name);
        CTxtDoc doc;
        // Set before loading to something other than the expected value, so that kDialectNone has
        // to come from the file's extension.
        doc.GetThread()->spiceDialect = kDialectPSpice;
        LoadFrom(doc, dir, name, body);
        // The extension counts in any letter case. The network data names are a letter, a port
        // number of one or more digits and a p, as in s2p or S10P.
        EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectNone);
        EXPECT_EQ(doc.GetText(), body);
        EXPECT_EQ(SavedBytes(doc, dir), body) << "no trailer and no line end added";
    }
    // Any other extension, or none, leaves the run's dialect as it was.
    for (const char* name : {"netlist.cir", "models.lib", "deck.sp", "filter.s2x", "filter.SP", "filter.sxp",
                             "netlist", "report.tnoo"}) {
        SCOPED_TRACE(name);
        CTxtDoc doc;
        // Again set first, this time to show that loading leaves it alone. The names in this list
        // are near misses: s2x does not end in p, SP and sxp have no digits, and tnoo has one
        // letter too many.
        doc.GetThread()->spiceDialect = kDialectHSpice;
        LoadFrom(doc, dir, name, body);
        EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectHSpice);
        EXPECT_EQ(SavedBytes(doc, dir), body + "\r\n;$SpiceType=HSPICE");
    }
    // A tag in the file wins over the extension.
    CTxtDoc tagged;
    // The name alone would give kDialectNone, as report.TNO did above. The tag on the last line
    // sets PSPICE instead and is cut from the text as usual.
    LoadFrom(tagged, dir, "tagged.TNO", body + "\r\n;$SpiceType=PSPICE");
    EXPECT_EQ(tagged.GetThread()->spiceDialect, kDialectPSpice);
    EXPECT_EQ(tagged.GetText(), body + "\r\n");
}

TEST_F(TextCircuitFile, AnEmptyFileOrOneOfLineEndsOnly)
{
    struct Case {
        const char* name;
        std::string file;
        int dialect;
        std::string saved;
    };
    // An empty body has no last line to finish, so the tag is the whole saved file. A body of
    // blank lines comes back unchanged, and as it ends in a line end the tag follows it directly.
    const Case cases[] = {
        {"empty.cir", "", kDialectAmbiguous, ";$SpiceType=AMBIGUOUS"},
        {"empty.TNO", "", kDialectNone, ""},
        {"blank.cir", "\r\n\n\r\n", kDialectAmbiguous, "\r\n\n\r\n;$SpiceType=AMBIGUOUS"},
        {"blank.csv", "\r\n\n\r\n", kDialectNone, "\r\n\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTxtDoc doc;
        LoadFrom(doc, dir, c.name, c.file);
        EXPECT_EQ(doc.GetText(), c.file);
        EXPECT_FALSE(doc.hasPageSettings);
        EXPECT_EQ(doc.GetThread()->spiceDialect, c.dialect);
        EXPECT_EQ(SavedBytes(doc, dir), c.saved);
    }
    // An empty file is no error: none of the four loads and saves showed a message.
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

// ---- starting and ending an analysis ----

// The analysis window's part of a start, recorded.
class RecordingAnalysisDoc : public CG2DDoc {
public:
    // The step is recorded before the answer is chosen, so a step that was told to fail is in the
    // list as well.
    int AnalysisWindowStep(int step, int kind) override
    {
        steps.push_back(step);
        kinds.push_back(kind);
        // Only the step named by failStep fails; the others succeed, which lets a start run up to
        // exactly that point.
        return failStep == step ? failStatus : kStatusOk;
    }
    // Tells whether a step came at all, not when or how often. Tests that care about the order
    // compare the steps list itself.
    bool Took(int step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
    std::vector<int> steps;
    std::vector<int> kinds;
    int failStep = 0;
    int failStatus = 0;
};

// Has the signature of CCTDoc::AnalysisDocMaker. The kind goes unused because one class stands in
// for the analysis window of every kind.
std::unique_ptr<CG2DDoc> MakeRecordingDoc(int)
{
    return std::make_unique<RecordingAnalysisDoc>();
}

// Swaps the maker of analysis documents for the recording one and puts the shared state back
// afterwards. The maker is a static of CCTDoc, so it must be in place before a test opens its
// circuit, as opening creates the analysis documents.
class AnalysisStart : public TextCircuitFile {
protected:
    void SetUp() override
    {
        ResetUserBreak();
        CCTDoc::analysisDocMaker = MakeRecordingDoc;
    }
    void TearDown() override
    {
        // The document goes first, before the shared state below is put back, so that an analysis
        // still open after a failed assertion ends with the surroundings it was started in.
        doc.reset();
        CCTDoc::analysisDocMaker = savedMaker;
        // The workspace outlives the test. Resetting the mode here and not in the test that sets
        // it also covers a test left early by a failed ASSERT.
        WorkspaceState().dynamicMode.mode = -1;
        PendingJump.Clear();
    }

    // Opens a copy of the fixture, so that rewriting its statements touches no fixture.
    void Open(const char* fixture)
    {
        const std::string copy = dir / fixture;
        WriteBytes(copy, ReadBytes(Fixture(fixture)));
        doc.reset();   // an open document of the same file would be found again
        int status = 0;
        // If the opened document is no text document the cast gives null, and the ASSERT below
        // stops Open. The calling test itself goes on after that.
        doc.reset(dynamic_cast<CTxtDoc*>(OpenCircuitFile(copy.c_str(), 0, &status)));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    RecordingAnalysisDoc* Analysis(int kind) const
    {
        // The static_cast holds only because SetUp installed MakeRecordingDoc before the circuit
        // was opened. A kind without a document gives null, which ExpectEditing checks for.
        return static_cast<RecordingAnalysisDoc*>(doc->AnalysisDoc(kind));
    }
    // The kind of the run and of every analysis document is back to none, and so is ANALYSIS.
    void ExpectEditing() const
    {
        // -1 stands for no analysis, both in the run's kind and in the value of ANALYSIS. Kind 0
        // is the transient, so zero could not serve for that.
        EXPECT_EQ(doc->GetThread()->AnalysisKindNow(), -1);
        EXPECT_EQ(doc->GetThread()->Context().analysisValue, -1.0);
        for (int kind = 0; kind <= kAnalysisKindDynamicDc; ++kind)
            if (const RecordingAnalysisDoc* analysis = Analysis(kind)) {
                EXPECT_EQ(analysis->runContext.analysisKind, -1) << kind;
                EXPECT_EQ(analysis->runContext.analysisValue, -1.0) << kind;
            }
        // The document, the workspace and the run each hold a plain pointer to what is running.
        // Ending has to clear them all; one that stayed would outlive the document it points to.
        EXPECT_EQ(doc->currentAnalysisDoc, nullptr);
        EXPECT_EQ(WorkspaceState().runningCircuit, nullptr);
        EXPECT_EQ(WorkspaceState().currentAnalysis, nullptr);
        EXPECT_EQ(doc->GetThread()->analysisDocument, nullptr);
    }

    // Initialised when the fixture is constructed, which is before SetUp runs, so it holds the
    // maker that was in place before the recording one.
    CCTDoc::AnalysisDocMaker savedMaker = CCTDoc::analysisDocMaker;
    std::unique_ptr<CTxtDoc> doc;
};

TEST_F(AnalysisStart, TransientStartPreparesTheRunAndEndingReturnsToEditing)
{
    Open("rc_pulse.cir");
    // Taken before the start, so that the comparison after closing covers what the start does to
    // the text as well as what the end does.
    const std::string text = doc->GetText();
    // The first argument is the kind of analysis, 0 for the transient. The second is 1 for a start
    // into the probe display and 0 otherwise.
    ASSERT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    RecordingAnalysisDoc* transient = Analysis(0);
    CThread* run = doc->GetThread();
    EXPECT_EQ(run->AnalysisKindNow(), 0);
    EXPECT_EQ(run->Context().analysisValue, 0.0);
    EXPECT_EQ(transient->runContext.analysisKind, 0);
    EXPECT_EQ(doc->currentAnalysisDoc, transient);
    EXPECT_EQ(WorkspaceState().currentAnalysis, transient);
    EXPECT_EQ(WorkspaceState().runningCircuit, doc.get());
    EXPECT_EQ(run->analysisDocument, transient);
    EXPECT_EQ(run->runSection, 0);
    EXPECT_EQ(run->generationStatus, kStatusOk);
    // The text's .TRAN filled the transient limits; the matrix is set up for the transient.
    EXPECT_EQ(transient->limits.Text(kTranTimeRange), "2M");
    EXPECT_NE(run->engine.setUp.transientMatrix, nullptr);
    // Without a window the limits are neither prepared nor opened.
    EXPECT_EQ(transient->steps,
              (std::vector<int>{kAnalysisStepOpenNumericOutput, kAnalysisStepCloseNumericOutput}));
    // The analysis documents of the other kinds exist too, but a start must take window steps only
    // on its own.
    EXPECT_TRUE(Analysis(1)->steps.empty());

    // 1 keeps the text as it is; 0 writes the limits back into the statements.
    doc->closeallanalysisports(1);
    ExpectEditing();
    EXPECT_TRUE(transient->Took(kAnalysisStepCloseLimits));
    EXPECT_EQ(doc->GetText(), text) << "keep-text leaves the statements alone";
    EXPECT_FALSE(doc->changed);
    doc->closeallanalysisports(1);   // nothing open: nothing happens
    ExpectEditing();
}

TEST_F(AnalysisStart, EndingWithoutKeepTextWritesTheLimitsBackIntoTheText)
{
    Open("rc_pulse.cir");
    ASSERT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOk) << Messages();
    // Changes the limits of the analysis only. The text still says .TRAN 10u 2m until the analysis
    // is closed without keeping the text.
    Analysis(0)->limits.SetText(kTranTimeRange, "5m");
    doc->closeallanalysisports(0);
    ExpectEditing();
    EXPECT_NE(doc->GetText().find("5m"), std::string::npos) << doc->GetText();
    // The old statement has to be gone as well as the new value present: the line is rewritten,
    // not a second .TRAN added.
    EXPECT_EQ(doc->GetText().find(".TRAN 10u 2m"), std::string::npos) << doc->GetText();
    EXPECT_TRUE(doc->changed);

    // Saved and opened again, the rewritten statement is there.
    ASSERT_EQ(doc->SaveFile(doc->path), kStatusOk);
    CTxtDoc reread;
    ASSERT_EQ(reread.LoadFile(doc->path), kStatusOk);
    // The reread text equals the text in memory, so the save and the load added nothing to the
    // rewritten statement.
    EXPECT_EQ(reread.GetText(), doc->GetText());
}

TEST_F(AnalysisStart, AFailedGenerationIsReportedOnceAndEndsTheAnalysis)
{
    Open("broken.cir");
    const int status = doc->RunAnalysisCommand(0, 0);
    EXPECT_NE(status, kStatusOk);
    // Exactly one box: whoever reports the failed generation returns a status that makes the
    // callers above it end the analysis without a second message.
    EXPECT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_NE(doc->GetThread()->generationStatus, kStatusOk);
    ExpectEditing();
    EXPECT_FALSE(Analysis(0)->Took(kAnalysisStepOpenNumericOutput)) << "generation failed first";
}

TEST_F(AnalysisStart, DistortionAndStabilityNeedTheirSources)
{
    // Kind 3 is distortion and kind 5 is stability. rc_pulse.cir has neither the sine source nor
    // the loop gain probe, so each start is refused with its own status and message.
    const struct {
        const char* fixture;
        int kind;
        int status;
        const char* message;
    } cases[] = {
        {"rc_pulse.cir", 3, kMsgNeedsSineSource, "type of Sin"},
        {"rc_pulse.cir", 5, kMsgNeedsLoopGainProbe, "Loop Gain Probe"},
    };
    for (const auto& c : cases) {
        // The boxes pile up over the whole test. Clearing them lets the count of one below stand
        // for this row alone.
        env.presenter.boxes.clear();
        Open(c.fixture);
        EXPECT_EQ(doc->RunAnalysisCommand(c.kind, 0), c.status) << c.kind;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        EXPECT_NE(env.presenter.boxes[0].text.find(c.message), std::string::npos) << Messages();
        ExpectEditing();
    }
    // With a sine source the distortion start succeeds.
    env.presenter.boxes.clear();
    Open("sine_divider.cir");
    EXPECT_EQ(doc->RunAnalysisCommand(3, 0), kStatusOk) << Messages();
    EXPECT_EQ(doc->GetThread()->AnalysisKindNow(), 3);
    doc->closeallanalysisports(1);
    ExpectEditing();
}

TEST_F(AnalysisStart, AFailingWindowStepEndsTheStart)
{
    Open("rc_pulse.cir");
    ASSERT_EQ(doc->CreateAnalysisDocs(), kStatusOk);
    // Set on the existing document before the start. The start has to use this same document,
    // since a newly made one would not fail.
    Analysis(0)->failStep = kAnalysisStepOpenNumericOutput;
    Analysis(0)->failStatus = kStatusOutOfMemory;
    EXPECT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOutOfMemory);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("Insufficient memory"), std::string::npos) << Messages();
    ExpectEditing();
    // The closing step comes even though it was the opening step that failed, so the window's part
    // must accept a close after an incomplete open.
    EXPECT_TRUE(Analysis(0)->Took(kAnalysisStepCloseNumericOutput)) << "what was opened is closed";
}

TEST_F(AnalysisStart, AKeptWindowStaysOpenAfterAFailure)
{
    Open("broken.cir");
    // With this flag set, a failed start reports its status but leaves the analysis open. The
    // caller then has to close it, as the last lines of this test do.
    Analysis(0)->keepWindowFlag = 1;
    EXPECT_NE(doc->RunAnalysisCommand(0, 0), kStatusOk);
    EXPECT_EQ(doc->currentAnalysisDoc, Analysis(0));
    EXPECT_EQ(WorkspaceState().runningCircuit, doc.get());
    doc->closeallanalysisports(1);
    ExpectEditing();
}

TEST_F(AnalysisStart, AProbeStartEntersTheProbeDisplay)
{
    Open("rc_pulse.cir");
    ASSERT_EQ(doc->RunAnalysisCommand(0, 1), kStatusOk) << Messages();
    RecordingAnalysisDoc* transient = Analysis(0);
    // The flag belongs to the running probe analysis: the start sets it and closing must clear it,
    // or it would still be set when a later start without probe uses this document.
    EXPECT_EQ(transient->probeRunFlag, 1);
    EXPECT_TRUE(transient->Took(kAnalysisStepEnterProbe));
    // The probe display takes the place of the limits, so a probe start must not open both.
    EXPECT_FALSE(transient->Took(kAnalysisStepOpenLimits));
    doc->closeallanalysisports(1);
    EXPECT_EQ(transient->probeRunFlag, 0);
    ExpectEditing();
}

TEST_F(AnalysisStart, InDynamicDcModeATransientStartUsesTheDynamicDocument)
{
    Open("rc_pulse.cir");
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    ASSERT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOk) << Messages();
    EXPECT_EQ(doc->currentAnalysisDoc, Analysis(kAnalysisKindDynamicDc));
    // The run still computes a transient, so its kind stays 0 although the document in use is the
    // dynamic DC one. Only the ANALYSIS value tells them apart: 7.0 here, 0.0 for an ordinary
    // transient start.
    EXPECT_EQ(doc->GetThread()->AnalysisKindNow(), 0);
    EXPECT_EQ(doc->GetThread()->Context().analysisValue, 7.0);
    EXPECT_TRUE(Analysis(kAnalysisKindDynamicDc)->Took(kAnalysisStepSetDefaultLimits));
    doc->closeallanalysisports(1);
    ExpectEditing();
}

TEST_F(AnalysisStart, ClosingTheDocumentWhileAnAnalysisIsOpenForgetsIt)
{
    Open("rc_pulse.cir");
    ASSERT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOk) << Messages();
    // Closed without ending the analysis first. The workspace holds plain pointers to the circuit
    // and its analysis, so the document must take them out as it goes or they would point to freed
    // memory.
    doc.reset();
    EXPECT_EQ(WorkspaceState().runningCircuit, nullptr);
    EXPECT_EQ(WorkspaceState().currentAnalysis, nullptr);
}

// ---- one analysis session ----

TEST_F(AnalysisStart, ASessionStartsRunsAndClosesATransient)
{
    Open("rc_pulse.cir");
    const std::string text = doc->GetText();
    // The session works on the document it is given and does not own it, so the document has to
    // live longer than the session.
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    RecordingAnalysisDoc* transient = Analysis(0);
    // The session's analysis is the document's own one, not a copy, and it is null again once the
    // session is closed.
    EXPECT_EQ(session.Analysis(), transient);
    EXPECT_EQ(session.Run(), kStatusOk) << Messages();
    EXPECT_EQ(transient->runCompleted, 1);
    session.Close();
    EXPECT_EQ(session.Analysis(), nullptr);
    ExpectEditing();
    EXPECT_TRUE(transient->Took(kAnalysisStepCloseLimits));
    EXPECT_EQ(doc->GetText(), text) << "the session keeps the text as written";
}

TEST_F(AnalysisStart, ARefusedStartRunsNothing)
{
    Open("broken.cir");
    CAnalysisSession session(*doc);
    const int refused = session.Start(0);
    EXPECT_NE(refused, kStatusOk);
    EXPECT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(session.Analysis(), nullptr);
    bool ran = false;
    // After a refused start a step is not called at all; RunStep hands back the status of the
    // start. The flag shows that, as the status alone could also come from a step that ran.
    EXPECT_EQ(session.RunStep([&](CG2DDoc&) {
        ran = true;
        return kStatusOk;
    }),
              refused);
    EXPECT_EQ(session.Run(), refused);
    EXPECT_FALSE(ran);
    session.Close();
    ExpectEditing();
    EXPECT_EQ(env.presenter.boxes.size(), 1u) << "reported once, by the start";
}

TEST_F(AnalysisStart, ARefusedStartThatKeepsItsWindowIsClosedByTheSession)
{
    Open("broken.cir");
    Analysis(0)->keepWindowFlag = 1;
    {
        // The inner block ends the session's life. No Close is called, so it is the destructor
        // that must close an analysis whose start failed but whose window was kept.
        CAnalysisSession session(*doc);
        EXPECT_NE(session.Start(0), kStatusOk);
        EXPECT_EQ(doc->currentAnalysisDoc, Analysis(0));
    }
    ExpectEditing();
}

TEST_F(AnalysisStart, AFailedStepEndsTheSessionsSteps)
{
    Open("rc_pulse.cir");
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    // The first failure stays with the session. The next step would succeed, but it is skipped and
    // the same status comes back.
    EXPECT_EQ(session.RunStep([](CG2DDoc&) { return kStatusStoppedByUser; }), kStatusStoppedByUser);
    bool ran = false;
    EXPECT_EQ(session.RunStep([&](CG2DDoc&) {
        ran = true;
        return kStatusOk;
    }),
              kStatusStoppedByUser);
    EXPECT_FALSE(ran);
    session.Close();
    ExpectEditing();
    session.Close();   // closed once
    ExpectEditing();
}

TEST_F(AnalysisStart, AnExceptionInAStepClosesTheAnalysis)
{
    Open("rc_pulse.cir");
    bool caught = false;
    try {
        // Declared inside the try block, so unwinding destroys the session, and with it closes the
        // analysis, before the handler runs.
        CAnalysisSession session(*doc);
        ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
        // The return type is written out because the body only throws; it would otherwise be
        // deduced as void, which does not fit a step that returns a status.
        session.RunStep([](CG2DDoc&) -> int { throw std::runtime_error("step failed"); });
    } catch (const std::runtime_error&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    ExpectEditing();
    EXPECT_TRUE(Analysis(0)->Took(kAnalysisStepCloseLimits));
}

TEST_F(AnalysisStart, ASessionLeftWithoutClosingClosesWhenItGoes)
{
    Open("rc_pulse.cir");
    {
        CAnalysisSession session(*doc);
        ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
        // Shows that the analysis is open at this point, so the checks after the block prove that
        // leaving it was what closed the analysis.
        EXPECT_EQ(WorkspaceState().runningCircuit, doc.get());
    }
    ExpectEditing();
}

TEST_F(AnalysisStart, CloseAnalysisEndsWhatIsOpenAndNothingElse)
{
    Open("rc_pulse.cir");
    // Called with no analysis open, it must change nothing, so a caller need not ask first whether
    // one is running.
    CloseAnalysis(*doc);   // nothing open
    ExpectEditing();
    ASSERT_EQ(doc->RunAnalysisCommand(0, 0), kStatusOk) << Messages();
    CloseAnalysis(*doc);
    ExpectEditing();
}

TEST(JumpLocation, ClearingForgetsEverything)
{
    CJumpLocation place;
    place.kind = 3;
    place.position = 40;
    place.sourceFile = 2;
    place.Clear();
    EXPECT_EQ(place.kind, 0);
    EXPECT_EQ(place.position, 0);
    EXPECT_EQ(place.sourceFile, -1);
    EXPECT_STREQ(place.GetFileName(), "");
    // The kind alone is set on a cleared place, with no file name and source file -1. Going there
    // still succeeds and uses the place up: its kind is 0 afterwards.
    place.kind = 1;
    EXPECT_EQ(place.Go(), kStatusOk);
    EXPECT_EQ(place.kind, 0);
}

} // namespace

namespace {

TEST(OutputFileName, LettersOfTheAnalysisReplaceTheExtension)
{
    // The document is never loaded. The file name is worked out from its path alone, so none of
    // these paths has to exist.
    CTxtDoc doc;
    doc.path = "/work/amp.cir";
    // The letters follow the kind of the analysis the file belongs to.
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "NO", false), "/work/amp.TNO");
    // With true the old extension joins the name by an underscore, amp.cir becoming amp_cir, so
    // that circuits differing only in their extension do not share an output file.
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "NO", true), "/work/amp_cir.TNO");
    EXPECT_EQ(FindCircuitFileName(&doc, 1, "CSV", false), "/work/amp.ACSV");
    // Indexed by the kind, 0 to 7, so the order matters. Kind 6, for example, gives DA and
    // therefore /work/amp.DANO.
    const char* const letters[] = {"T", "A", "D", "H", "I", "S", "DA", "DD"};
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(FindCircuitFileName(&doc, kind, "NO", false), std::string("/work/amp.") + letters[kind] + "NO");
    // Kind -1 is no analysis, so no letter goes in front of the extension.
    EXPECT_EQ(FindCircuitFileName(&doc, -1, "NO", false), "/work/amp.NO");

    // A dynamic mode names the file even while the run is a transient.
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "NO", false), "/work/amp.DDNO");
    // Put back by hand because this test has no fixture to do it. The checks above are EXPECTs,
    // which do not leave the test, so this line is reached even when one of them fails.
    WorkspaceState().dynamicMode.mode = -1;

    // A batch run's output name serves the numeric output only; with an extension it stays as given.
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "no", false, "/out/result"), "/out/result.Tno");
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "NO", false, "/out/result.txt"), "/out/result.txt");
    // The same output name is ignored for CSV, so the name comes from the circuit's path again.
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "CSV", false, "/out/result.txt"), "/work/amp.TCSV");

    // A dot in a folder name is no extension.
    doc.path = "/work/v1.2/amp";
    // Only a dot after the last slash starts an extension. A search over the whole path would find
    // the one in v1.2 and give /work/v1.TNO, in another folder.
    EXPECT_EQ(FindCircuitFileName(&doc, 0, "NO", false), "/work/v1.2/amp.TNO");
    doc.path = "a/b.c/amp";
    EXPECT_EQ(FindCircuitFileName(&doc, 5, "NO", false), "a/b.c/amp.SNO");
}

TEST(CircuitObjects, OnlyTheFourKindsCanBeCreated)
{
    CCTDoc doc(kDocSchematic);
    // The run of a schematic must be a CCirThread, since CreateObject and Circuit are called on
    // that type.
    auto* run = dynamic_cast<CCirThread*>(doc.GetThread());
    ASSERT_NE(run, nullptr);
    // 4 lies outside the range from kObjComponent to kObjBus. The refusal gives null and must add
    // nothing to the object list, which the count of 0 checks.
    EXPECT_EQ(run->CreateObject(4), nullptr);
    EXPECT_EQ(run->Circuit().objectList.count, 0);
    for (int kind = kObjComponent; kind <= kObjBus; ++kind) {
        CCirRecord* object = run->CreateObject(kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->kind, kind);
        EXPECT_EQ(object->level, 1);
        EXPECT_TRUE(object->attributes.empty());
    }
    // Each object created went into the circuit's list by itself; the test adds none and frees
    // none.
    EXPECT_EQ(run->Circuit().objectList.count, 4);
}

} // namespace
