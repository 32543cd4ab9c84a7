// The working copy of the component parameters dialog without its window: the source text of a
// SPICE source read into its page and built again, the built-in presets, model names cleaned, the
// values checked and corrected by kind, the rules for renaming and deleting attributes, and the
// copy written back only when it differs from the part.
#include "app/component_params.h"
#include "app/option_items.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"
#include "components/package_library.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace part_params_test {

namespace fs = std::filesystem;

struct ParseCase {
    const char* value;
    int page;
    const char* dc;
    const char* acMagnitude;
    const char* acPhase;
    std::vector<std::string> params;   // or the table of PWL and Define
    const char* built;                 // FormatSourceValue of the fields
};

// VALUE texts as files and presets hold them: the page of the function, the fields, and the text
// built again from them.
TEST(PartParams, ASourceValueIsReadIntoThePageOfItsFunctionAndBuiltAgain)
{
    const ParseCase cases[] = {
        {"PULSE(0 1 0 1n 1n 10m 20m)", kPagePulse, "0", "1", "0", {"0", "1", "0", "1n", "1n", "10m", "20m"},
         "DC 0 AC 1 0 Pulse 0 1 0 1n 1n 10m 20m"},
        {"DC 2 AC 3 90 SIN(0 1 1meg)", kPageSin, "2", "3", "90", {"0", "1", "1meg", "", "", ""},
         "DC 2 AC 3 90 Sin 0 1 1meg"},
        {"5", kPageNone, "5", "1", "0", {}, "DC 5 AC 1 0"},
        {"DC 0 AC 1 0 PWL 0,1 100n,2 1u,0", kPagePwl, "0", "1", "0", {"0,1 100n,2 1u,0"},
         "DC 0 AC 1 0 PWL 0,1 100n,2 1u,0"},
        {"PWL(0 0 1u 5)", kPagePwl, "0", "1", "0", {"0 0 1u 5"}, "DC 0 AC 1 0 PWL 0 0 1u 5"},
        {"DC 0 AC 1 0 Noise 10n 1 0 1u", kPageNoise, "0", "1", "0", {"10n", "1", "0", "1u", ""},
         "DC 0 AC 1 0 Noise 10n 1 0 1u"},
        {"AC 1 exp 0 1 100n", kPageExp, "0", "1", "0", {"0", "1", "100n", "", "", ""}, "DC 0 AC 1 0 Exp 0 1 100n"},
        {"{VSUPPLY}/2 CUSTOM", kPageDefine, "0", "1", "0", {"{VSUPPLY}/2 CUSTOM"}, "{VSUPPLY}/2 CUSTOM"},
    };
    for (const ParseCase& c : cases) {
        const CSourceFields fields = ParseSourceValue(c.value);
        EXPECT_EQ(fields.page, c.page) << c.value;
        EXPECT_EQ(fields.dc, c.dc) << c.value;
        EXPECT_EQ(fields.acMagnitude, c.acMagnitude) << c.value;
        EXPECT_EQ(fields.acPhase, c.acPhase) << c.value;
        if (c.page == kPagePwl || c.page == kPageDefine) {
            EXPECT_EQ(fields.table, c.params[0]) << c.value;
        } else {
            for (size_t i = 0; i < c.params.size(); ++i)
                EXPECT_EQ(fields.params[i], c.params[i]) << c.value << " parameter " << i;
        }
        EXPECT_EQ(FormatSourceValue(fields), c.built) << c.value;
        // What was built reads back to the same fields.
        EXPECT_EQ(FormatSourceValue(ParseSourceValue(c.built)), c.built) << c.value;
    }
}

// Every built-in preset reads back into the page it belongs to and is built again as written; a
// current source's presets carry "m" where a voltage source's have no unit.
TEST(PartParams, ThePresetsOfEveryPageReadBackIntoTheirPage)
{
    ResetSourcePresets(false, -1);
    ResetSourcePresets(true, -1);
    int presets = 0;
    for (int page = 0; page < kSourcePageCount; ++page)
        for (int button = 0; button < kSourcePresetCount; ++button) {
            const CSourcePreset& preset = SourcePreset(false, page, button);
            if (preset.name.empty())
                continue;
            ++presets;
            EXPECT_EQ(ParseSourceValue(preset.text).page, page) << preset.name;
            if (page != kPagePwl) {
                EXPECT_EQ(FormatSourceValue(ParseSourceValue(preset.text)), preset.text) << preset.name;
            }
        }
    EXPECT_EQ(presets, 29);
    EXPECT_EQ(SourcePreset(true, kPagePulse, 1).text, "DC 0 AC 1 0 Pulse 0 5m 100n 20n 20n 400n 1u");
    EXPECT_EQ(SourcePreset(false, kPagePulse, 1).text, "DC 0 AC 1 0 Pulse 0 5 100n 20n 20n 400n 1u");
    EXPECT_EQ(SourcePreset(true, kPageSffm, 2).text, "DC 0 AC 1 0 SFFM 2m 1m 8Meg 4 1Meg");
    EXPECT_EQ(SourcePreset(false, kPagePwl, 4).text.size(), 267u);
    EXPECT_TRUE(SourcePreset(false, kPageExp, 3).name.empty());
    // A preset changed by hand comes back with its page's defaults; the other pages keep theirs.
    SourcePreset(false, kPagePulse, 1) = {"Mine", "DC 1"};
    SourcePreset(false, kPageSin, 1) = {"Other", "DC 2"};
    ResetSourcePresets(false, kPagePulse);
    EXPECT_EQ(SourcePreset(false, kPagePulse, 1).name, "Typical");
    EXPECT_EQ(SourcePreset(false, kPageSin, 1).name, "Other");
    ResetSourcePresets(false, -1);
    EXPECT_EQ(SourceFieldLabel(kPagePulse, 0, true), "I1");
    EXPECT_EQ(SourceFieldLabel(kPageSin, 1, false), "VA");
    EXPECT_EQ(SourceFieldLabel(kPageSin, 2, false), "F0");
    EXPECT_EQ(SavedValueAttrName(kPageGaussian), "Saved_Gaussian");
}

TEST(PartParams, AModelNameLosesWhatIsNotANameCharacter)
{
    EXPECT_EQ(CleanModelName("  Q 2N 2222 ", false), "Q2N2222");
    EXPECT_EQ(CleanModelName("NCH.1", true), "NCH.1");
    EXPECT_EQ(CleanModelName("NCH.1", false), "NCH1");
    EXPECT_EQ(CleanModelName("A.B.C", true), "AB.C");
    EXPECT_EQ(CleanModelName(std::string(60, 'X'), false).size(), 49u);
}

// A small circuit opened from its file, and definitions of the library by component kind.
class PartParamsCircuit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(FindCompDefByName("Resistor"), nullptr);
        dir_ = fs::temp_directory_path() / ("ondrix_part_params_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string path = (dir_ / "two.cir").string();
        std::ofstream(path) << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                               "[Comp]\nName=Resistor\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n\n"
                               "[Attr]\nON=16,-12,RESISTANCE\nV=1K\nStyle=8192\n\n"
                               "[Comp]\nName=Resistor\nPx=200,160\n\n[Attr]\nON=16,-12,PART\nV=R2\nStyle=8192\n\n"
                               "[Attr]\nON=16,-12,RESISTANCE\nV=4.7K\nStyle=8192\n\n"
                               "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                               "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";
        int status = kStatusOk;
        doc_.reset(Workspace().OpenCircuit(path, &status));
        ASSERT_NE(doc_, nullptr) << status;
        for (CLinkNode* node = doc_->circuit.objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node); object && object->kind == kObjComponent && object->Drawn())
                parts_.push_back(object);
        ASSERT_EQ(parts_.size(), 2u);
    }
    void TearDown() override
    {
        doc_.reset();
        fs::remove_all(dir_);
    }
    static const CCompDef* DefinitionOfKind(int kind)
    {
        for (const auto& file : ComponentFiles())
            for (const CCompDef& definition : file->definitions)
                if (definition.compKind == kind)
                    return &definition;
        return nullptr;
    }
    int Row(CPartParams& params, int id)
    {
        const int row = params.ListedIndexOf(id);
        EXPECT_GE(row, 0) << id;
        return row;
    }

    fs::path dir_;
    std::unique_ptr<CCTDoc> doc_;
    std::vector<CCirRecord*> parts_;
};

// A resistor's value must be a number: a doubled scale suffix, a number beyond the largest double
// and an unknown symbol are refused with their reasons; units after the suffix are not.
TEST_F(PartParamsCircuit, AResistorsValueMustReadAsAFiniteNumber)
{
    CPartParams params(*doc_, *parts_[0]);
    const int row = Row(params, kAttrResistance);
    for (const char* good : {"2k", "10kOhm", "4K7", "2*PI", "1meg TC=0.001", "{1k*2}"})
        EXPECT_EQ(params.CheckValue(row, good), "") << good;
    EXPECT_EQ(params.CheckValue(row, "1kk"), "The value '1kk' has a second scale suffix 'k'.");
    EXPECT_EQ(params.CheckValue(row, "1e999"),
              "The number '1E999' in '1e999' is out of range: no number is larger than 1.797693E308.");
    EXPECT_EQ(params.CheckValue(row, "2*NOSUCH"), "Unknown identifier 'NOSUCH' in '2*NOSUCH'.");
    EXPECT_EQ(params.CheckValue(row, "  "), "The value is empty: a Resistor needs a number.");
    // PART is no number.
    EXPECT_EQ(params.CheckValue(Row(params, kAttrPart), "1kk"), "");
    // The values of the other resistor are offered.
    EXPECT_EQ(params.ValueChoices(row), (std::vector<std::string>{"4.7K"}));
}

// The numbers of a frequency-domain source (CLOCK FREQUENCY, NUMBER_OF_DATAPOINTS,
// TMAX_FOR_CONVOLUTION) read as numbers when typed, with the reasons of a value; empty is allowed
// (the run's defaults); the z-domain function itself is no number.
TEST_F(PartParamsCircuit, AFrequencyDomainSourcesNumbersMustRead)
{
    const CCompDef* zDomain = DefinitionOfKind(133);
    ASSERT_NE(zDomain, nullptr);
    parts_[0]->compDef = zDomain;
    parts_[0]->SetAttrValue(CirAttr("ZEXP"), "0.5/(1-0.5/Z)");
    parts_[0]->SetAttrValue(CirAttr("CLOCK FREQUENCY"), "10k");
    parts_[0]->SetAttrValue(CirAttr("NUMBER_OF_DATAPOINTS"), "8192");
    parts_[0]->SetAttrValue(CirAttr("TMAX_FOR_CONVOLUTION"), "");
    CPartParams params(*doc_, *parts_[0]);
    for (const int id : {36, kAttrDataPoints, kAttrTmaxConvolution}) {
        const int row = Row(params, id);
        for (const char* good : {"20k", "1meg", "{2*5k}", ""})
            EXPECT_EQ(params.CheckValue(row, good), "") << id << " " << good;
        EXPECT_EQ(params.CheckValue(row, "1kk"), "The value '1kk' has a second scale suffix 'k'.") << id;
        EXPECT_EQ(params.CheckValue(row, "2*NOSUCH"), "Unknown identifier 'NOSUCH' in '2*NOSUCH'.") << id;
    }
    EXPECT_EQ(params.CheckValue(Row(params, 37), "0.5/(1-0.5/Z)"), "");
}

// Fixed words by kind: what matches none (ignoring case) becomes the default; a meter turned
// digital loses its scale; a GATE letter is upper-cased, anything else becomes "A".
TEST_F(PartParamsCircuit, FixedWordsAreCorrectedByKind)
{
    const CCompDef* spst = DefinitionOfKind(137);
    const CCompDef* meter = DefinitionOfKind(142);
    ASSERT_NE(spst, nullptr);
    ASSERT_NE(meter, nullptr);
    parts_[0]->compDef = spst;
    parts_[0]->SetAttrValue(CirAttr("STATE"), "Open");
    {
        CPartParams params(*doc_, *parts_[0]);
        const int row = Row(params, 61);
        EXPECT_EQ(params.CorrectedValue(row, " closed "), "closed");
        EXPECT_EQ(params.CorrectedValue(row, "shut"), "Open");
        EXPECT_EQ(params.ValueChoices(row), (std::vector<std::string>{"Open", "Closed"}));
    }
    parts_[0]->compDef = meter;
    parts_[0]->SetAttrValue(CirAttr("ANALOG OR DIGITAL"), "Analog");
    parts_[0]->SetAttrValue(CirAttr("SCALE"), "K");
    parts_[0]->SetAttrValue(CirAttr("AUTOSCALE"), "Off");
    parts_[0]->SetAttrValue(CirAttr("GATE"), "");
    CPartParams params(*doc_, *parts_[0]);
    EXPECT_EQ(params.CorrectedValue(Row(params, 74), "meg"), "meg");
    EXPECT_EQ(params.CorrectedValue(Row(params, 74), "kilo"), "None");
    EXPECT_EQ(params.ValueChoices(Row(params, 74)).size(), 10u);
    EXPECT_TRUE(params.ApplyValue(Row(params, 73), "Digital"));
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("AUTOSCALE")), "On");
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("SCALE")), "None");
    EXPECT_TRUE(params.ValueChoices(Row(params, 74)).empty());
    params.ApplyValue(Row(params, 43), "b");
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("GATE")), "B");
    params.ApplyValue(Row(params, 43), "7");
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("GATE")), "A");
    // The part itself is untouched until the copy is applied.
    EXPECT_EQ(parts_[0]->GetAttrValue(CirAttr("SCALE")), "K");
}

// PACKAGE offers the packages of the part's component and of the component its MODEL names when
// that one is of the same kind and pins (each name once); a gated package gives the part a GATE and
// a COMPNAME to fill in, a plain one does not, GATE offers the package's gates, and a part left
// without a gated package loses its empty GATE and COMPNAME when the copy is written.
TEST_F(PartParamsCircuit, PackageOffersTheComponentsPackagesAndAGatedOneAddsGateAndCompName)
{
    const CCompDef* npn = FindCompDefByName("NPN");
    const CCompDef* nand = FindCompDefByName("NAND");
    ASSERT_NE(npn, nullptr);
    ASSERT_NE(nand, nullptr);
    const std::string path = (dir_ / "parts.pkg").string();
    std::ofstream(path) << "[Data]\nM=TO-92\nComp=NPN\nM=to-92\nComp=npn\nM=SOT-23\nComp=QNPN\nM=TO-5\nComp=QPNP\n"
                           "M=DIP-14\nC=Yes\nComp=NAND\nPinCnt=4\nP0=0,B\nP1=1,B\nP2=2,A\nP3=NC#,*\n";
    PackageLibrary().files.clear();
    PackageLibrary().AddPackageFile(path);
    ASSERT_EQ(PackageLibrary().LoadPackageFiles(), kStatusOk);
    struct Case {
        const char* model;
        std::vector<std::string> offered;
    };
    for (const Case& c : {Case{"", {"TO-92"}}, Case{"QNPN", {"TO-92", "SOT-23"}}, Case{"qpnp", {"TO-92"}}}) {
        SCOPED_TRACE(c.model);
        parts_[0]->compDef = npn;
        parts_[0]->SetAttrValue(CirAttr("MODEL"), c.model);
        parts_[0]->SetAttrValue(CirAttr("PACKAGE"), "");
        CPartParams params(*doc_, *parts_[0]);
        EXPECT_EQ(params.ValueChoices(Row(params, 42)), c.offered);
        EXPECT_TRUE(params.ApplyValue(Row(params, 42), "TO-92"));
        EXPECT_EQ(params.Copy().FindAttr(CirAttr("GATE")), nullptr);
    }
    parts_[1]->compDef = nand;
    parts_[1]->SetAttrValue(CirAttr("PACKAGE"), "");
    CPartParams params(*doc_, *parts_[1]);
    EXPECT_EQ(params.ValueChoices(Row(params, 42)), (std::vector<std::string>{"DIP-14"}));
    EXPECT_TRUE(params.ApplyValue(Row(params, 42), "DIP-14"));
    ASSERT_NE(params.Copy().FindAttr(CirAttr("GATE")), nullptr);
    ASSERT_NE(params.Copy().FindAttr(CirAttr("COMPNAME")), nullptr);
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("GATE")), "");
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr("PACKAGE")), "DIP-14");
    EXPECT_EQ(parts_[1]->FindAttr(CirAttr("GATE")), nullptr) << "the part waits for the copy to be applied";
    // GATE offers the package's gates in the order of its pins, without the not-connected '*'.
    EXPECT_EQ(params.ValueChoices(Row(params, 43)), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(params.Apply());
    ASSERT_NE(parts_[1]->FindAttr(CirAttr("GATE")), nullptr);
    ASSERT_NE(parts_[1]->FindAttr(CirAttr("COMPNAME")), nullptr);
    // Without a gated package, empty GATE and COMPNAME attributes go when the copy is written.
    CPartParams again(*doc_, *parts_[1]);
    EXPECT_TRUE(again.ApplyValue(Row(again, 42), "NOSUCH"));
    EXPECT_TRUE(again.ValueChoices(Row(again, 43)).empty());
    EXPECT_TRUE(again.Apply());
    EXPECT_EQ(parts_[1]->GetAttrValue(CirAttr("PACKAGE")), "NOSUCH");
    EXPECT_EQ(parts_[1]->FindAttr(CirAttr("GATE")), nullptr);
    EXPECT_EQ(parts_[1]->FindAttr(CirAttr("COMPNAME")), nullptr);
    PackageLibrary().files.clear();
}

// PART and the kind's default attributes can neither be renamed nor deleted; an attribute of one's
// own can; a duplicate can always go; a second "USER" becomes "USER1".
TEST_F(PartParamsCircuit, WhichAttributesMayBeRenamedOrDeleted)
{
    CPartParams params(*doc_, *parts_[0]);
    const int part = Row(params, kAttrPart);
    const int value = Row(params, kAttrResistance);
    EXPECT_FALSE(params.CanEditAttr(part, false));
    EXPECT_FALSE(params.CanEditAttr(value, true));
    EXPECT_FALSE(params.DeleteAttr(value));
    EXPECT_FALSE(params.RenameAttr(part, "NEWNAME"));
    const int user = params.AddAttr();
    EXPECT_EQ(params.Listed(user)->Name(), "USER");
    const int second = params.AddAttr();
    EXPECT_EQ(params.Listed(second)->Name(), "USER1");
    ASSERT_TRUE(params.RenameAttr(second, " US,E=R "));
    EXPECT_EQ(params.Listed(second)->Name(), "USER");
    params.MakeNameUnique(second);
    EXPECT_EQ(params.Listed(second)->Name(), "USER1");
    // A name of a predefined kind becomes that kind: POWER then keeps its name and stays;
    // SHAPEGROUP keeps its name but may go.
    ASSERT_TRUE(params.RenameAttr(user, "power"));
    EXPECT_EQ(params.Listed(user)->id, 59);
    EXPECT_FALSE(params.CanEditAttr(user, true));
    EXPECT_FALSE(params.RenameAttr(user, "USER"));
    EXPECT_FALSE(params.DeleteAttr(user));
    ASSERT_TRUE(params.RenameAttr(second, "ShapeGroup"));
    EXPECT_EQ(params.Listed(second)->id, 95);
    EXPECT_FALSE(params.CanEditAttr(second, true));
    EXPECT_TRUE(params.DeleteAttr(second));
    EXPECT_EQ(params.ListedIndexOf(95), -1);
    EXPECT_EQ(params.ListedIndexOf(59), user);
    // A second RESISTANCE is a duplicate: it may go, the first may not.
    params.Copy().attributes.push_back(*params.Listed(value));
    const int duplicate = params.ListedCount() - 1;
    EXPECT_TRUE(params.CanEditAttr(duplicate, false));
    EXPECT_TRUE(params.DeleteAttr(duplicate));
    EXPECT_FALSE(params.CanEditAttr(value, false));
}

// Applying a copy that equals the part writes nothing and leaves the document unchanged; an edited
// copy is written back with its Enabled choice and marks the document changed. The steps go round
// the resistors and come back to the part itself on another kind's step when it is the only kind.
TEST_F(PartParamsCircuit, TheCopyIsWrittenBackOnlyWhenItDiffers)
{
    CPartParams params(*doc_, *parts_[0]);
    EXPECT_FALSE(params.Apply());
    EXPECT_FALSE(doc_->changed);
    params.SetShow(Row(params, kAttrResistance), kAttrShowsName, true);
    params.SetEnabled(false);
    EXPECT_EQ(parts_[0]->disabled, 0);
    EXPECT_TRUE(params.Apply());
    EXPECT_TRUE(doc_->changed);
    EXPECT_EQ(parts_[0]->disabled, 1);
    EXPECT_NE(parts_[0]->FindAttr(CirAttr(kAttrResistance))->flags & kAttrShowsName, 0);
    EXPECT_FALSE(params.Apply());

    EXPECT_EQ(params.SteppedPart(CPartStep::kNextSameKind), parts_[1]);
    EXPECT_EQ(params.SteppedPart(CPartStep::kPrevSameKind), parts_[1]);
    EXPECT_EQ(params.SteppedPart(CPartStep::kNextKind), parts_[0]);
    EXPECT_EQ(params.SteppedPart(CPartStep::kNone), parts_[0]);
    params.TakePart(*parts_[1]);
    EXPECT_EQ(params.SteppedPart(CPartStep::kNextSameKind), parts_[0]);
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr(kAttrPart)), "R2");
}

} // namespace part_params_test

namespace part_params_test {

// A diode needs a model: OK is refused while MODEL is empty or blank; a resistor's MODEL is
// optional.
TEST_F(PartParamsCircuit, AKindThatNeedsAModelRefusesAnEmptyModelName)
{
    EXPECT_FALSE(CPartParams(*doc_, *parts_[0]).MissingModelName());
    const CCompDef* diode = DefinitionOfKind(5);
    ASSERT_NE(diode, nullptr);
    parts_[0]->compDef = diode;
    parts_[0]->SetAttrValue(CirAttr(kAttrModel), "  ");
    CPartParams params(*doc_, *parts_[0]);
    EXPECT_TRUE(params.MissingModelName());
    params.ApplyValue(Row(params, kAttrModel), params.CorrectedValue(Row(params, kAttrModel), " D 1N4148 "));
    EXPECT_EQ(params.Copy().GetAttrValue(CirAttr(kAttrModel)), "D1N4148");
    EXPECT_FALSE(params.MissingModelName());
}


// The help bar's texts of the attribute rows: PART by kind (a resistor's letter, a Tie's own), the
// attributes of their own kind, a macro's FILE and parameters from the .HELP statements of its file
// (with the help in quotes, without quotes, none); a row of no such kind has none.
TEST_F(PartParamsCircuit, TheAttributeRowsHaveTheirHelpTexts)
{
    std::ofstream(dir_ / "HMAC.cir") << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                        "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                        "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                                        "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Text\n\n"
                                        "[Text Area]\nSection=0\nPage=1\nText=.PARAMETERS(GAIN=2, BW=1k, RO=1)\n"
                                        "Text=.HELP GAIN  \"The gain of the stage\"\nText=.help bw 1k or more\n";
    parts_[0]->SetAttrValue(CirAttr(42), "0805");
    parts_[0]->SetAttrValue(CirAttr(43), "A");
    parts_[0]->SetAttrValue(CirAttr(44), "RC0805");
    parts_[0]->SetAttrValue(CirAttr("USER"), "mine");
    {
        CPartParams params(*doc_, *parts_[0]);
        const struct {
            CCirAttr attr;
            const char* help;
        } rows[] = {
            {CirAttr(kAttrPart), "Description: This is the part name. For SPICE compatibility start name with 'R'\n"
                                 "Syntax: <name>\nExample: R1"},
            {CirAttr(42), "Description: The package of the part for a PCB layout.\nSyntax: <Package Name>"},
            {CirAttr(43), "<Gate Identifier>"},
            {CirAttr(44), "<Component Name for Layout>"},
            {CirAttr(kAttrResistance), ""},
            {CirAttr("USER"), ""},
        };
        for (const auto& row : rows) {
            int index = -1;
            for (int i = 0; i < params.ListedCount(); ++i)
                if (AttrMatches(*params.Listed(i), row.attr))
                    index = i;
            ASSERT_GE(index, 0) << row.help;
            EXPECT_EQ(params.AttrHelp(index), row.help);
        }
        EXPECT_EQ(params.AttrHelp(params.ListedCount()), "");
    }
    const CCompDef* tie = DefinitionOfKind(kParamKindTie);
    ASSERT_NE(tie, nullptr);
    parts_[1]->compDef = tie;
    {
        CPartParams params(*doc_, *parts_[1]);
        EXPECT_EQ(params.AttrHelp(Row(params, kAttrPart)),
                  "Description: Tie name. Connects to other ties with the same name.\nSyntax: <name>\nExample: VCC");
    }
    const CCompDef* macro = DefinitionOfKind(kParamKindMacro);
    ASSERT_NE(macro, nullptr);
    parts_[1]->compDef = macro;
    parts_[1]->SetAttrValue(CirAttr(kAttrFile), "HMAC");
    CPartParams params(*doc_, *parts_[1]);
    params.SyncMacroParams();
    EXPECT_EQ(params.AttrHelp(Row(params, kAttrFile)), "Description: Macro name\nSyntax: HMAC\nExample: CLIP");
    const auto param = [&](const char* name) {
        for (int i = 0; i < params.ListedCount(); ++i)
            if (params.Listed(i)->Name() == std::string("Param:") + name)
                return params.AttrHelp(i);
        ADD_FAILURE() << name;
        return std::string();
    };
    EXPECT_EQ(param("GAIN"), "The gain of the stage");
    EXPECT_EQ(param("BW"), "Warning Missing Quotes on .help command for 'BW'.");
    EXPECT_EQ(param("RO"), "To Add Help for a macro parameter add a .HELP RO followed by two blanks and the help "
                           "text in double quotes, to the macro file");
}

// The part's link: the File Link address with the part's text by kind (a Subckt's NAME, a Macro's
// FILE, else MODEL, else the kind's name) and '%', '+', ',' and blanks written as %25, %2B, %2C and
// %20; a definition's own link: a web address as it is, a file found beside the circuit as its
// path, one found nowhere as written.
TEST_F(PartParamsCircuit, ThePartsLinkIsItsDefinitionsOrTheFileLinkAddress)
{
    const COptionItem* item = FindOptionItem("DefaulFileLink");
    ASSERT_NE(item, nullptr);
    const std::string saved = OptionText(*item);
    SetOptionText(*item, "https://find.example/q=%s+sheet,100%");
    const CCompDef* subckt = DefinitionOfKind(kParamKindSubckt);
    const CCompDef* macro = DefinitionOfKind(kParamKindMacro);
    ASSERT_NE(subckt, nullptr);
    ASSERT_NE(macro, nullptr);
    std::ofstream(dir_ / "r1.pdf") << "%PDF";
    struct Case {
        const CCompDef* definition;   // null: the resistor's
        const char* attr;
        const char* value;
        const char* link;             // the definition's own link ("" none)
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "", "https://find.example/q=Resistor%2Bsheet%2C100%25"},
        {nullptr, "MODEL", "RMOD 1", "", "https://find.example/q=RMOD%201%2Bsheet%2C100%25"},
        {subckt, "NAME", "OPA 27", "", "https://find.example/q=OPA%2027%2Bsheet%2C100%25"},
        {macro, "FILE", "CLIP", "", "https://find.example/q=CLIP%2Bsheet%2C100%25"},
        {nullptr, nullptr, nullptr, " https://parts.example/r 1.pdf ", "https://parts.example/r 1.pdf"},
        {nullptr, nullptr, nullptr, "www.parts.example", "www.parts.example"},
        {nullptr, nullptr, nullptr, "r1.pdf", (dir_ / "r1.pdf").string()},
        {nullptr, nullptr, nullptr, "missing.pdf", "missing.pdf"},
    };
    for (const Case& c : cases) {
        CCompDef definition = c.definition ? *c.definition : *parts_[0]->compDef;
        definition.link = c.link;
        const CCompDef* before = parts_[0]->compDef;
        parts_[0]->compDef = &definition;
        if (c.attr) {
            parts_[0]->SetAttrValue(CirAttr(c.attr), c.value);
        }
        {
            CPartParams params(*doc_, *parts_[0]);
            EXPECT_EQ(params.FileLink(), c.expected) << c.link << " " << (c.value ? c.value : "");
        }
        parts_[0]->compDef = before;
        if (c.attr) {
            parts_[0]->SetAttrValue(CirAttr(c.attr), "");
        }
    }
    SetOptionText(*item, saved);
}

} // namespace part_params_test
