// Saving circuits in batch runs of the built program ("ondrix @file /SAVE": every circuit of the
// batch is saved under its path after its runs):
//  - current schematic files (the RC filter, the RC filter with every run kind's limits, the
//    transistor amplifier, the bus dividers, the RC filter with a capacitor definition of its own)
//    are written back byte for byte (a batch run keeps the definitions too), the macro calls in the
//    writer's form, files of older versions in the current version (Version=11.01); the previous
//    file becomes the backup x.bak_cir and nothing else is left in the folder; the saved file reads
//    back and runs to the table the fixture printed (1e-9 relative), and saving it again changes no
//    byte;
//  - a line that names only a circuit runs nothing but the save;
//  - a save that fails keeps what was saved, names the file and the reason in the report and ends
//    the batch with exit code 2, while the next line still runs: a read-only folder (the file and
//    its older backup stay as they were), a backup name taken by a folder (the circuit is saved, the
//    backup is named), a SPICE text whose temporary file cannot be made.
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

constexpr int kExitOk = 0;
constexpr int kExitErrors = 2;

std::string Fixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/" + name;
}

// Each fixture is run with /SAVE, then its saved file once more: the saved file runs to the table the
// fixture printed, is saved again without a changed byte, and the first save's backup is the fixture.
// A current file whose keys stand in the writer's order is written back byte for byte; one whose
// keys do not (the macro calls: grid-text keys in another order, "Style=0" and empty values, sections
// without their pane pages) in the writer's form; an older one in the current version.
TEST(CircuitSaveBatch, ASavedSchematicReadsBackAndRunsAsBefore)
{
    enum Form { kAsRead, kWritersForm, kCurrentVersion };
    // The RC filter whose capacitor is a definition of its own ("CompDef"), which no library holds:
    // a save that dropped it would leave a circuit that cannot be read.
    std::string ownDefinition = ReadBytes(Fixture("rc_filter.cir"));
    ownDefinition.replace(ownDefinition.find("Name=Capacitor"), std::string("Name=Capacitor").size(), "Name=Film Capacitor");
    ownDefinition.insert(ownDefinition.find("[Comp]"),
                         "[CompDef]\r\nName=Film Capacitor\r\nDefinition=Capacitor\r\nShape=Capacitor\r\nMask=6144\r\n"
                         "Label Offset=0,0,0,0\r\nPinCnt=2\r\nPin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n\r\n");
    const struct {
        const char* fixture;
        const char* analysis;
        const char* output;
        Form form;
        std::string text = "";   // in place of the fixture's
    } cases[] = {
        {"rc_filter.cir", "/T", "TNO", kAsRead},
        {"its own capacitor definition", "/T", "TNO", kAsRead, ownDefinition},
        {"rc_limits.cir", "/A", "ANO", kAsRead},
        {"amplifier.cir", "/D", "DNO", kAsRead},
        {"bus_dividers.cir", "/T", "TNO", kAsRead},
        {"macro/amp_calls.cir", "/T", "TNO", kWritersForm},
        {"older/rc_filter_400.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_503.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_520.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_600.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_700.cir", "/T", "TNO", kCurrentVersion},
        {"older/amplifier_502.cir", "/D", "DNO", kCurrentVersion},
        {"older/amplifier_700.cir", "/T", "TNO", kCurrentVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        const std::string original = c.text.empty() ? ReadBytes(Fixture(c.fixture)) : c.text;
        ASSERT_FALSE(original.empty());
        const std::string output = std::string("x.") + c.output;
        WriteBytes(dir / "x.cir", original);
        WriteBytes(dir / "runs.bat", std::string("x.cir ") + c.analysis + "\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        const ValueTable before = OnlyTable(dir, output);
        const std::string saved = ReadBytes(dir / "x.cir");
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
        EXPECT_EQ(saved == original, c.form == kAsRead);
        EXPECT_EQ(saved.rfind("[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n", 0), 0u) << saved.substr(0, 200);
        // Nothing else is left beside the circuit.
        EXPECT_EQ(FilesIn(dir.Path()),
                  (std::set<std::string>{"x.cir", "x.bak_cir", output, "runs.bat", "runs.DOC", "stdout.txt", "stderr.txt"}));

        fs::remove(dir / output);
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        ExpectSameTables(OnlyTable(dir, output), before);
        EXPECT_EQ(ReadBytes(dir / "x.cir"), saved);
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), saved);
    }
}

// What a failed save leaves: every file as it was but the one the case names, the report's message,
// exit code 2; the next line of the batch (a circuit of its own, saved) still runs.
TEST(CircuitSaveBatch, AFailedSaveKeepsWhatWasSavedAndIsReported)
{
    const std::string older = ReadBytes(Fixture("older/rc_filter_700.cir"));
    const std::string current = ReadBytes(Fixture("rc_filter.cir"));
    const struct {
        const char* what;
        const char* file;
        std::string content;
        // Prepares the folder "in" that holds the file.
        void (*prepare)(const TempDir&);
        std::string message;   // in the report, with the folder's path before it
        bool saved;            // the circuit was written all the same
    } cases[] = {
        {"a read-only folder", "x.cir", older,
         [](const TempDir& dir) {
             WriteBytes(dir / "in/x.bak_cir", "older backup");
             fs::permissions(dir / "in", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied '%/x.cir'", false},
        {"a backup name taken by a folder", "x.cir", older,
         [](const TempDir& dir) {
             fs::create_directory(dir / "in/x.bak_cir");
             WriteBytes(dir / "in/x.bak_cir/inside", "older backup");
         },
         "Is a directory '%/x.bak_cir'", true},
        {"a SPICE text whose temporary file is a folder", "x.cir", "RC\nR1 1 0 1K\nV1 1 0 1\n.END\n",
         [](const TempDir& dir) { fs::create_directory(dir / "in/x.cir.saving~"); }, "Cannot access '%/x.cir'.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "in");
        WriteBytes(dir / "in" + "/" + c.file, c.content);
        WriteBytes(dir / "next.cir", current);
        c.prepare(dir);
        const std::set<std::string> before = FilesIn(dir / "in");
        WriteBytes(dir / "runs.bat", std::string("in/") + c.file + "\nnext.cir\n");
        const int code = RunBatchFile(dir, "runs.bat", "", "/SAVE");
        fs::permissions(dir / "in", fs::perms::owner_all);
        EXPECT_EQ(code, kExitErrors) << BatchReport(dir, "runs");
        std::string message = c.message;
        message.replace(message.find('%'), 1, dir / "in");
        EXPECT_NE(BatchReport(dir, "runs").find(message), std::string::npos) << message << "\n" << BatchReport(dir, "runs");
        EXPECT_EQ(FilesIn(dir / "in"), before);
        const std::string file = ReadBytes(dir / "in" + "/" + c.file);
        if (c.saved)
            EXPECT_EQ(file.rfind("[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n", 0), 0u) << file.substr(0, 200);
        else
            EXPECT_EQ(file, c.content);
        if (fs::exists(dir / "in/x.bak_cir/inside"))
            EXPECT_EQ(ReadBytes(dir / "in/x.bak_cir/inside"), "older backup");
        else if (fs::exists(dir / "in/x.bak_cir"))
            EXPECT_EQ(ReadBytes(dir / "in/x.bak_cir"), "older backup");
        // The next line ran and saved its circuit.
        EXPECT_EQ(ReadBytes(dir / "next.bak_cir"), current);
    }
}

} // namespace
