// Protected sections of a text: a subcircuit whose body stands between "$ENCRYPTED_START" and
// "$ENCRYPTED_END" runs as its plain twin does, wherever its definition stands (the circuit's own
// text, an include file, a library); its level is listed as protected with nothing of its body; a
// section without its end marker and one that does not decode are reported with the file and line.
#include "../common/library_folders.h"
#include "../common/protected_text_writer.h"
#include "../common/spice_run.h"
#include "engine/nonconvergence.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "netlist/info_listing.h"
#include "netlist/level_table.h"
#include "results/device_table.h"
#include "results/numeric_output.h"
#include "support/owned_string.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        // Messages read the run's levels as the program's do.
        ConnectRunSlots();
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
    std::string InfoText() { return run->Circuit().sections[0].pages.back().text->Edit(); }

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

// A fault on a line of a protected body is reported at the call: the kind of fault, the call's part,
// file and line and the name of the definition called; nothing of the body (its parts, models,
// nodes, values or line texts) shows in the box, the error window or the program's output.
TEST_F(ProtectedSectionRun, AFaultInsideAProtectedBodyNamesOnlyTheCall)
{
    const struct {
        const char* what;
        std::string body;
        std::string fault;   // what the message still says
        bool stops;
        std::vector<std::string> where;   // how it names the call
    } cases[] = {
        {"a missing model", "RINNER NSECRET MID 7K\nQSECRET1 NSECRET MID 0 QSECRETMODEL\n",
         "Missing model statement '...' in the protected subcircuit 'PSEC'.", true, {}},
        {"missing nodes", "RINNER NSECRET MID 7K\nRSECRET2 NSECRET\n",
         "Missing nodes in the protected subcircuit 'PSEC'.", true, {}},
        {"a part defined twice", "RINNER NSECRET MID 7K\nRSECRET3 NSECRET 0 7K\nRSECRET3 NSECRET 0 9K\n",
         "Part Name:\t...", false, {"Part:\tXCALL (the protected subcircuit 'PSEC')", "Lines:\tcircuit.cir:3"}},
        {"a node with no DC path", "RINNER NSECRET MID 7K\nRSECRET5 NSECRET 0 7K\nCSECRET4 NSECRET6 MID 1P\n",
         "Node inside XCALL (the protected subcircuit 'PSEC') has no DC path to ground.", true,
         {"Node inside XCALL"}},
        {"an unknown command", "RINNER NSECRET MID 7K\n.SECRETCOMMAND NSECRET\n",
         "Unknown command in the protected subcircuit 'PSEC'.", true, {}},
        {"a model statement that does not read",
         "RINNER NSECRET MID 7K\nDSECRET8 NSECRET 0 DSECRETM\n.MODEL DSECRETM D (IS=)\n",
         "Error in .MODEL '...': ... in the protected subcircuit 'PSEC'\n", true, {}},
        {"an unknown parameter in a value", "RINNER NSECRET MID 7K\nRSECRET9 NSECRET 0 {SECRETVALUE*2}\n",
         "Illegal value '...' in the protected subcircuit 'PSEC'.", true, {}},
    };
    const std::string path = dir / "circuit.cir";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.presenter.boxes.clear();
        env.presenter.errors.clear();
        // The call stands on the third line of the text.
        SetText("* a call of a protected definition\nV1 IN 0 DC 4\nXCALL IN M1 PSEC\n.SUBCKT PSEC IN MID\n" +
                ProtectedSection(c.body) + ".ENDS\n.END\n");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = GenerateAndSolve();
        const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        if (c.stops) {
            EXPECT_NE(status, kStatusOk);
        }
        std::string messages = Messages();
        for (const CErrorEntry& entry : env.presenter.errors) {
            messages += entry.text + "\n";
        }
        EXPECT_NE(messages.find(c.fault), std::string::npos) << messages;
        const std::vector<std::string> where =
            c.where.empty() ? std::vector<std::string>{"Part:\tXCALL\n", "File:\t" + path, "Line:\t3"} : c.where;
        for (const std::string& text : where) {
            EXPECT_NE(messages.find(text), std::string::npos) << text << "\n" << messages;
        }
        for (const char* hidden : {"SECRET", "RINNER", "7K", "9K", "MID 0"}) {
            EXPECT_EQ(messages.find(hidden), std::string::npos) << hidden << "\n" << messages;
            EXPECT_EQ(output.find(hidden), std::string::npos) << hidden << "\n" << output;
        }
        // The error window's entries point at the call.
        for (const CErrorEntry& entry : env.presenter.errors) {
            if (entry.part) {
                EXPECT_EQ(entry.part->GetAttrValue(CirAttr(kAttrPart)), "XCALL");
            }
        }
        run->ReleaseRun(1);
    }
}

// The reports of a run list nothing inside a protected body: the operating-point listing of the
// numeric output leaves out its nodes, devices and models; a node or device inside it that failed to
// converge is named by the call only, once, without its values.
TEST_F(ProtectedSectionRun, TheReportsOfARunNameOnlyTheCallOfAProtectedBody)
{
    SetText("* a call of a protected definition\nV1 IN 0 DC 4\nRLOAD M1 0 1K\nXCALL IN M1 PSEC\n.SUBCKT PSEC IN MID\n" +
            ProtectedSection("RSECRET1 IN NSECRET 1K\nLSECRET2 NSECRET MID 1U\nDSECRET3 0 MID DSECRETMODEL\n"
                             ".MODEL DSECRETMODEL D (IS=1E-14 SECRETPARAM=3 IS=2E-14)\n") +
            ".ENDS\n.END\n");
    // The analysis document collects the run's model warnings.
    CG2DDoc document;
    document.circuitDocument = &doc;
    run->analysisDocument = &document;
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    std::string warnings;
    for (const CAnalysisWarning& warning : document.warnings) {
        warnings += WarningLine(warning) + "\n";
    }
    EXPECT_NE(warnings.find("Warning unknown parameter ... in model XCALL (the protected subcircuit 'PSEC')."),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("Warning duplicated parameter ... in model XCALL (the protected subcircuit 'PSEC')."),
              std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("SECRET"), std::string::npos) << warnings;

    // The operating point with the models and the devices' values.
    std::string report;
    CTextFile out;
    out.OpenString(&report);
    run->reportStream = &out;
    PrintOperatingPointReport(*run, document, true, true, false);
    run->reportStream = nullptr;
    EXPECT_NE(report.find("DC Operating Point Voltages"), std::string::npos) << report;
    EXPECT_NE(report.find("RLOAD"), std::string::npos) << report;
    EXPECT_NE(report.find("M1 "), std::string::npos) << report;
    EXPECT_EQ(report.find("SECRET"), std::string::npos) << report;

    // Failures to converge: an inner node and two inner devices give one line each kind; the
    // circuit's own node and part keep their lines.
    const int inner = run->nodes.entries[static_cast<size_t>(run->nodes.FindName("XCALL.NSECRET"))].number;
    const int outer = run->nodes.entries[static_cast<size_t>(run->nodes.FindName("M1"))].number;
    CDeviceInstance* diode = nullptr;
    CDeviceInstance* innerResistor = nullptr;
    CDeviceInstance* load = nullptr;
    for (CDeviceHeader* family : run->deviceFamilies) {
        for (CDeviceInstance* device = family->head; device; device = device->next) {
            char* name = run->GetScopedPartName(device->component);
            const std::string scoped = name ? name : "";
            str_free(&name);
            if (scoped == "XCALL.DSECRET3") {
                diode = device;
            } else if (scoped == "XCALL.RSECRET1") {
                innerResistor = device;
            } else if (scoped == "RLOAD") {
                load = device;
            }
        }
    }
    ASSERT_NE(diode, nullptr);
    ASSERT_NE(innerResistor, nullptr);
    ASSERT_NE(load, nullptr);
    NoteNonConvergenceNode(*run, inner, 0.25);
    NoteNonConvergence(*run, diode, kNcDiodeCurrent, 1e-3);
    NoteNonConvergence(*run, innerResistor, kNcResistorValue, 1e3);
    NoteNonConvergenceNode(*run, outer, 0.5);
    NoteNonConvergence(*run, load, kNcResistorValue, 1e3);
    std::string lines;
    CTextFile linesOut;
    linesOut.OpenString(&lines);
    WriteNonConvergenceLines(*run, linesOut, ReadFamilyNonConvergence);
    EXPECT_EQ(lines, "A node inside XCALL (the protected subcircuit 'PSEC') failed to converge.\n"
                     "A part inside XCALL (the protected subcircuit 'PSEC') failed to converge.\n"
                     "Failed On node M1 V=5.000000e-01\n"
                     "Resistor RLOAD Value=1.000000e+03\n");
    run->analysisDocument = nullptr;
}


// The Info page of a run with its macro and subcircuit levels shown: the warning a part inside a
// protected body carries and the data file it reads are not listed; the plain twin lists both.
TEST_F(ProtectedSectionRun, TheInfoPageListsNoWarningNorFileOfAProtectedBody)
{
    const std::string file = dir / "secretvalues.fsv";
    WriteBytes(file, "1 2 3\n");
    doc.infoListing.settings.macroSubckt = 1;
    for (const bool protectedBody : {false, true}) {
        SCOPED_TRACE(protectedBody);
        const std::string body = "RSECRET1 IN MID 1K\nRSECRET2 MID 0 1K\n";
        SetText("* a call\nV1 IN 0 DC 4\nRLOAD M1 0 1K\nXCALL IN M1 PSEC\n.SUBCKT PSEC IN MID\n" +
                (protectedBody ? ProtectedSection(body) : body) + ".ENDS\n.END\n");
        CCirPage info;
        info.name = "Info";
        info.kind = kPageInfo;
        info.text = std::make_shared<CPageText>();
        run->Circuit().sections[0].pages.push_back(info);
        ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
        // The warning and the file of the inner resistor, and of the circuit's own load.
        for (CDeviceInstance* device = run->deviceFamilies.resistor.head; device; device = device->next) {
            auto* record = dynamic_cast<CCirRecord*>(device->component);
            ASSERT_NE(record, nullptr);
            char* name = run->GetScopedPartName(record);
            const std::string scoped = name ? name : "";
            str_free(&name);
            if (scoped == "XCALL.RSECRET1" || scoped == "RLOAD") {
                record->SetAttrValue(CirAttr(kAttrWarning), scoped == "RLOAD" ? "Load warned" : "Secret warned");
            }
            if (scoped == "XCALL.RSECRET1") {
                record->SetAttrValue(CirAttr(kAttrFsv), file);
            }
        }
        run->ListCircuitInfo(kStatusOk);
        const std::string listing = InfoText();
        EXPECT_NE(listing.find("RLOAD Load warned"), std::string::npos) << listing;
        if (protectedBody) {
            EXPECT_NE(listing.find("Macro is password protected"), std::string::npos) << listing;
            for (const char* hidden : {"SECRET", "Secret warned", "secretvalues"}) {
                EXPECT_EQ(listing.find(hidden), std::string::npos) << hidden << "\n" << listing;
            }
        } else {
            EXPECT_NE(listing.find("XCALL.RSECRET1 Secret warned"), std::string::npos) << listing;
            EXPECT_NE(listing.find("    " + file), std::string::npos) << listing;
        }
        run->ReleaseRun(1);
    }
}

} // namespace
