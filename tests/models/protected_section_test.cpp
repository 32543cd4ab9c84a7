// Protected sections of a text: a subcircuit whose body stands between "$ENCRYPTED_START" and
// "$ENCRYPTED_END" runs as its plain twin does, wherever its definition stands (the circuit's own
// text, an include file, a library); its level is listed as protected with nothing of its body; a
// section without its end marker and one that does not decode are reported with the file and line.
#include "../common/library_folders.h"
#include "../common/protected_text_writer.h"
#include "../common/spice_run.h"
#include "netlist/level_table.h"

#include <gtest/gtest.h>

#include <string>

using protected_text_writer::ProtectedSection;

namespace {

// The divider's body: a continuation line, comments, a conditional block on the instance's
// parameter and a model of its own.
const std::string kBody =
    "R1 IN MID 3K ; the upper part\n"
    "+ TC=0\n"
    "* the lower part follows\n"
    ".IF ( RV > 2K )\n"
    "R2 MID 0 {RV}\n"
    ".ELSE\n"
    "R2 MID 0 {RV}\n"
    "RSHUNT MID 0 1G\n"
    ".ENDIF\n"
    "D1 0 MID DSEC\n"
    ".MODEL DSEC D (IS=1E-14)\n";

std::string Definition(const std::string& name, bool protectedBody)
{
    return ".SUBCKT " + name + " IN MID PARAMS: RV=1K\n" + (protectedBody ? ProtectedSection(kBody) : kBody) +
           ".ENDS " + name + "\n";
}

enum class Place { kCircuitText, kIncludeFile, kLibrary };

class ProtectedSectionRun : public spicerun::SpiceRun {
protected:
    void SetUp() override
    {
        SpiceRun::SetUp();
        folders_ = std::make_unique<CTestLibraryFolder>(dir.Path());
    }
    void TearDown() override
    {
        folders_.reset();
        SpiceRun::TearDown();
    }

    // Two dividers of the subcircuit (the second with its own RV) from a 4 V source; the definition
    // stands where the place says.
    void SetCircuit(const std::string& name, bool protectedBody, Place place)
    {
        std::string text = "* dividers\nV1 IN 0 DC 4\nX1 IN M1 " + name + "\nX2 IN M2 " + name + " PARAMS: RV=3K\n";
        const std::string definition = Definition(name, protectedBody);
        if (place == Place::kCircuitText) {
            text += definition;
        } else {
            const std::string file = name + (place == Place::kIncludeFile ? ".inc" : ".lib");
            WriteBytes(dir / file, "* definitions\n" + definition);
            text += (place == Place::kIncludeFile ? ".INC \"" : ".LIB \"") + file + "\"\n";
        }
        SetText(text + ".END\n");
        // The Info page beside the text.
        CCirPage info;
        info.name = "Info";
        info.kind = kPageInfo;
        info.text = std::make_shared<CPageText>();
        run->Circuit().sections[0].pages.push_back(info);
    }
    std::string InfoText() { return run->Circuit().sections[0].pages.back().text->text; }

    std::unique_ptr<CTestLibraryFolder> folders_;
};

TEST_F(ProtectedSectionRun, TheProtectedBodyRunsAsItsPlainTwinAndNothingOfItIsListed)
{
    for (const Place place : {Place::kCircuitText, Place::kIncludeFile, Place::kLibrary}) {
        SCOPED_TRACE(static_cast<int>(place));
        SetCircuit("PTWIN", false, place);
        ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
        const double twin1 = V("M1");
        const double twin2 = V("M2");
        run->ReleaseRun(1);

        SetCircuit("PSEC", true, place);
        ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
        EXPECT_EQ(V("M1"), twin1);
        EXPECT_EQ(V("M2"), twin2);
        // 4 V over 3k and RV, the diode reverse biased (its IS through the divider is below 1 pV).
        EXPECT_NEAR(V("M1"), 1.0, 1e-6);
        EXPECT_NEAR(V("M2"), 4.0 * 3.0 / 6.0, 1e-6);
        EXPECT_EQ(Messages(), "");

        // Both instances' levels are protected; the listing names them and shows nothing inside.
        int protectedLevels = 0;
        for (size_t level = 2; level < run->levelTable.size(); ++level) {
            protectedLevels += run->levelTable[level].protectedMarks[0] ? 1 : 0;
        }
        EXPECT_EQ(protectedLevels, 2);
        run->ListCircuitInfo(kStatusOk);
        const std::string info = InfoText();
        size_t count = 0;
        for (size_t at = info.find("Macro is password protected"); at != std::string::npos;
             at = info.find("Macro is password protected", at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << info;
        for (const char* hidden : {"R1", "RSHUNT", "DSEC", "3K", "TC=", "upper part", "MID"}) {
            EXPECT_EQ(info.find(hidden), std::string::npos) << hidden << "\n" << info;
        }
        run->ReleaseRun(1);
    }
}

// A protected section outside any definition gives its statements to the circuit itself.
TEST_F(ProtectedSectionRun, ASectionOutsideADefinitionGivesItsLinesToTheCircuit)
{
    SetText("* protected elements\nV1 IN 0 DC 6\n" + ProtectedSection("R1 IN OUT 1K\nR2 OUT 0 2K\n") + ".END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 4.0, 1e-9);
    EXPECT_EQ(Messages(), "");
}

TEST_F(ProtectedSectionRun, AMissingEndMarkerOrASectionThatDoesNotDecodeIsReportedWithItsFileAndLine)
{
    const std::string good = ProtectedSection(kBody);
    std::string damaged = good;
    damaged[good.find('\n') + 80] = damaged[good.find('\n') + 80] == 'A' ? 'B' : 'A';
    const std::string cut = good.substr(0, good.find("$ENCRYPTED_END"));
    const std::string path = dir / "circuit.cir";
    const struct {
        const char* what;
        std::string section;
        std::string message;
    } cases[] = {
        {"no end marker", cut, "Missing $ENCRIPTED_END for $ENCRIPTED_START."},
        {"a changed digit", damaged, "The protected file '" + path + "' cannot be read."},
        {"a line that is no digits", "$ENCRYPTED_START\nR1 IN MID 3K\n$ENCRYPTED_END\n",
         "The protected file '" + path + "' cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.presenter.boxes.clear();
        env.presenter.errors.clear();
        SetText("* a divider\nV1 IN 0 DC 4\nX1 IN M1 PSEC\n.SUBCKT PSEC IN MID\n" + c.section + ".ENDS\n.END\n");
        EXPECT_NE(GenerateAndSolve(), kStatusOk);
        std::string messages = Messages();
        for (const CErrorEntry& entry : env.presenter.errors) {
            messages += entry.text + "\n";
        }
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(messages.find(path), std::string::npos) << messages;
        // The section's marker line is the fifth line of the text.
        EXPECT_NE(messages.find("Line:\t5\n"), std::string::npos) << messages;
        // Nothing after the failure is taken for a fault of the text.
        EXPECT_EQ(messages.find("Missing .ENDS"), std::string::npos) << messages;
        // No line of the plain body is shown.
        EXPECT_EQ(messages.find("R1 IN MID"), std::string::npos) << messages;
        run->ReleaseRun(1);
    }
}

} // namespace
