// The model half of the component parameters dialog without its window: the models a part's
// section reaches (its own text pages, the libraries they name, the default library), a model
// loaded with a text per parameter from where it stands, the texts edited and refused, and the
// statement written back over the circuit's own or onto the Models page; the model search over the
// parameters and its settings section "ModelSearch"; the length and width of a MOSFET's VALUE.
#include "app/part_model.h"
#include "app/window_settings.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "components/comp_libraries.h"
#include "models/library_path.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace part_model_test {

namespace fs = std::filesystem;

// The Models page of the circuit, line by line.
const char* const kModelsPage[] = {
    "* the circuit's own models",
    ".LIB \"extra.lib\"",
    ".MODEL QLOCAL NPN (BF=100 IS=1E-15",
    "+ VAF=60)",
    ".MODEL DLOCAL D (IS=1E-14)",
    "* end",
};

class PartModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The component library is found through the library folders: it is loaded before they
        // are set to the test's own.
        ASSERT_NE(FindCompDefByName("NPN"), nullptr);
        dir_ = fs::temp_directory_path() / ("ondrix_part_model_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "lib");
        std::ofstream(dir_ / "lib" / "NOM.LIB") << "* the default library of the test\n"
                                                   ".MODEL QLIBA NPN (BF=200 IS=2E-15)\n"
                                                   ".MODEL QLIBB NPN (BF=50 VAF=40)\n"
                                                   ".MODEL QLIBP PNP (BF=80)\n"
                                                   ".MODEL QLIBAKO AKO:QLIBA NPN (BF=250)\n"
                                                   ".MODEL MN NMOS (LEVEL=1 VTO=0.7 KP=100U)\n"
                                                   ".MODEL SWH VSWITCH (RON=2 ROFF=1MEG VT=1 VH=0.5)\n"
                                                   ".MODEL SWS VSWITCH (RON=3 VON=2 VOFF=1)\n";
        std::ofstream(dir_ / "extra.lib") << ".MODEL QEXTRA NPN (BF=300)\n";
        SetLibraryFolders({(dir_ / "lib").string()});
        SetLibraryIndexFolder((dir_ / "inx").string());
        path_ = (dir_ / "npn.cir").string();
        std::ofstream file(path_);
        file << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                "[Comp]\nName=NPN\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=Q1\nStyle=8192\n\n"
                "[Attr]\nON=16,-12,MODEL\nV=QLOCAL\nStyle=8192\n\n"
                "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n"
                "[Text Area]\nSection=0\nPage=1\n";
        for (const char* line : kModelsPage)
            file << "Text=" << line << "\n";
        file.close();
        int status = kStatusOk;
        doc_.reset(Workspace().OpenCircuit(path_, &status));
        ASSERT_NE(doc_, nullptr) << status;
    }
    void TearDown() override
    {
        doc_.reset();
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        fs::remove_all(dir_);
    }
    std::string Page() const { return doc_->circuit.GetSection(0)->Page(1)->Text(); }
    static int Param(int type, const char* name)
    {
        const int index = FindModelParameterExact(type, name);
        EXPECT_GE(index, 0) << name;
        return index;
    }

    fs::path dir_;
    std::string path_;
    std::unique_ptr<CCTDoc> doc_;
};

// The list of a type holds the section's own models, those of the library its text names and of
// the default library (an AKO model by its parent's type), each once and sorted; other types stay
// out.
TEST_F(PartModel, TheListHoldsTheModelsOfTheTypeThatTheSectionReaches)
{
    EXPECT_EQ(ListSectionModels(*doc_, 0, kModelNpn),
              (std::vector<std::string>{"QEXTRA", "QLIBA", "QLIBAKO", "QLIBB", "QLOCAL"}));
    EXPECT_EQ(ListSectionModels(*doc_, 0, kModelPnp), (std::vector<std::string>{"QLIBP"}));
    EXPECT_EQ(ListSectionModels(*doc_, 0, kModelDiode), (std::vector<std::string>{"DLOCAL"}));
    EXPECT_EQ(ListSectionModels(*doc_, 0, kModelNmos), (std::vector<std::string>{"MN"}));
}

// Each model is shown with its values and where it stands; an AKO model takes its parent's values
// under its own; a name nobody defines shows the type's defaults as a model still to be made.
TEST_F(PartModel, AModelIsLoadedWithItsValuesAndItsSource)
{
    CGridModel grid;
    const int bf = Param(kModelNpn, "BF");
    const int is = Param(kModelNpn, "IS");
    const int vaf = Param(kModelNpn, "VAF");
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "qlocal"));
    EXPECT_EQ(grid.Name(), "QLOCAL");
    EXPECT_TRUE(grid.Found());
    EXPECT_EQ(grid.LocalPage(), 1);
    EXPECT_EQ(grid.Text(bf), "100");
    EXPECT_EQ(grid.Text(vaf), "60");
    EXPECT_EQ(grid.ParamName(bf), "BF");
    EXPECT_EQ(grid.SourceLine(*doc_, 0), "Source: Local page 'Models'");

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLIBAKO"));
    EXPECT_EQ(grid.Text(bf), "250");
    EXPECT_EQ(grid.Text(is), "2E-015");
    EXPECT_EQ(grid.LocalPage(), -1);
    EXPECT_EQ(fs::path(grid.LibraryFile()).filename(), "NOM.LIB");
    EXPECT_EQ(grid.SourceLine(*doc_, 0), "Source: Global library located at " + grid.LibraryFile());

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QEXTRA"));
    EXPECT_EQ(grid.Text(bf), "300");

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "NOSUCH"));
    EXPECT_FALSE(grid.Found());
    EXPECT_EQ(grid.Text(bf), "100");   // the NPN's default BF
    EXPECT_EQ(grid.SourceLine(*doc_, 0), "Source: Local page 'Models'");

    EXPECT_FALSE(grid.Load(*doc_, 0, kModelNpn, "  "));
    EXPECT_FALSE(grid.Loaded());
    EXPECT_EQ(grid.ParamCount(), 0);
}

// A text that does not read as the parameter's value is refused with why and changes nothing;
// "UNDEFINED" or an empty text gives the parameter back to its default (VAF's is 0, no Early
// effect), which the statement leaves out.
TEST_F(PartModel, AParameterTextIsTakenOrRefusedWithItsReason)
{
    CGridModel grid;
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLOCAL"));
    const int bf = Param(kModelNpn, "BF");
    const int vaf = Param(kModelNpn, "VAF");
    const struct {
        const char* text;
        const char* why;   // part of the reason
    } refused[] = {{"abc", "BF"}, {"1e999", "BF"}};
    for (const auto& c : refused) {
        const std::string why = grid.SetText(bf, c.text);
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(grid.Text(bf), "100") << c.text;
        EXPECT_FALSE(grid.Edited()) << c.text;
    }
    EXPECT_EQ(grid.SetText(bf, " 120 "), "");
    EXPECT_EQ(grid.Text(bf), "120");
    EXPECT_TRUE(grid.Edited());
    EXPECT_EQ(grid.SetText(vaf, "undefined"), "");
    EXPECT_EQ(grid.Text(vaf), "0");
    EXPECT_EQ(grid.Statement(), ".MODEL QLOCAL NPN (IS=1E-015 BF=120)");
}

// The circuit's own statement is written over where it stood, continuation line and all, and the
// rest of the page stays as it was; a library model, once edited, goes to the end of the Models
// page and is the circuit's own from then on.
TEST_F(PartModel, AnEditedModelIsWrittenIntoTheCircuitsText)
{
    CGridModel grid;
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLOCAL"));
    ASSERT_EQ(grid.SetText(Param(kModelNpn, "BF"), "150"), "");
    std::string why;
    ASSERT_TRUE(grid.WriteBack(*doc_, 0, &why)) << why;
    EXPECT_TRUE(doc_->changed);
    EXPECT_EQ(Page(), "* the circuit's own models\r\n.LIB \"extra.lib\"\r\n"
                      ".MODEL QLOCAL NPN (IS=1E-015 BF=150 VAF=60)\r\n"
                      ".MODEL DLOCAL D (IS=1E-14)\r\n* end");

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLIBB"));
    ASSERT_EQ(grid.SetText(Param(kModelNpn, "VAF"), "45"), "");
    ASSERT_TRUE(grid.WriteBack(*doc_, 0, &why)) << why;
    EXPECT_EQ(Page().substr(Page().rfind("\r\n") + 2), ".MODEL QLIBB NPN (BF=50 VAF=45)");
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLIBB"));
    EXPECT_EQ(grid.LocalPage(), 1);
    EXPECT_EQ(grid.Text(Param(kModelNpn, "VAF")), "45");

    // A new name: "NewModel1" while no NEWMODEL1 exists, then the next one.
    EXPECT_EQ(NewModelName(*doc_, 0, kModelNpn), "NewModel1");
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "NewModel1"));
    EXPECT_FALSE(grid.Found());
    ASSERT_TRUE(grid.WriteBack(*doc_, 0, &why)) << why;
    EXPECT_NE(Page().find(".MODEL NEWMODEL1 NPN ()"), std::string::npos) << Page();
    EXPECT_EQ(NewModelName(*doc_, 0, kModelNpn), "NewModel2");
}

// A subcircuit text with what stands in front of it (comments, the subcircuits it calls) goes onto
// the Models page the first time; written again, every subcircuit it defines or that the names
// list gives is taken off and the new text stands where the first of them stood. A section without
// a text page refuses it.
TEST_F(PartModel, ASubcircuitTextReplacesTheDefinitionsItNamesOrGoesOntoTheModelsPage)
{
    std::string why;
    ASSERT_TRUE(WriteSubcktDefinition(*doc_, 0, "* made\n.SUBCKT B_TABLE 1 2\n.ENDS B_TABLE\n.SUBCKT B1 IN OUT\nXT IN OUT B_TABLE\n.ENDS B1",
                                      {"B_TABLE"}, &why))
        << why;
    EXPECT_TRUE(doc_->changed);
    const std::string first = "* the circuit's own models\r\n.LIB \"extra.lib\"\r\n"
                              ".MODEL QLOCAL NPN (BF=100 IS=1E-15\r\n+ VAF=60)\r\n"
                              ".MODEL DLOCAL D (IS=1E-14)\r\n* end\r\n";
    EXPECT_EQ(Page(), first + "* made\r\n.SUBCKT B_TABLE 1 2\r\n.ENDS B_TABLE\r\n.SUBCKT B1 IN OUT\r\n"
                              "XT IN OUT B_TABLE\r\n.ENDS B1");
    // Again, with another table subcircuit named in the list only: the old ones go, the new text
    // takes the place of the first.
    ASSERT_TRUE(WriteSubcktDefinition(*doc_, 0, ".SUBCKT B_TABLE2 1 2\n.ENDS B_TABLE2\n.SUBCKT B1 IN OUT\n.ENDS B1\n",
                                      {"b_table", "B_TABLE2"}, &why))
        << why;
    EXPECT_EQ(Page(), first + "* made\r\n.SUBCKT B_TABLE2 1 2\r\n.ENDS B_TABLE2\r\n.SUBCKT B1 IN OUT\r\n.ENDS B1");
    const CSubcktSource found = FindSubcktSource(*doc_, 0, "B1", {});
    EXPECT_TRUE(found.local);
    EXPECT_EQ(found.text, ".SUBCKT B1 IN OUT\r\n.ENDS B1");

    // A section of no text page.
    EXPECT_FALSE(WriteSubcktDefinition(*doc_, 5, ".SUBCKT B2 IN\n.ENDS B2", {}, &why));
    EXPECT_EQ(why, "The section has no text page for the subcircuit.");
}

// LEVEL typed into an NMOS model: 8 selects the BSIM3 type, which the grid then shows with its
// defaults and LEVEL 8; UNDEFINED counts as level 1 and keeps the type. A thermal LEVEL on a part
// that is not thermal is refused with 14082's text.
TEST_F(PartModel, ALevelThatSelectsAnotherTypeSwitchesTheGridToThatType)
{
    CGridModel grid;
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNmos, "MN"));
    const int level = grid.LevelIndex();
    ASSERT_GE(level, 0);
    EXPECT_EQ(grid.Text(level), "1");
    const CGridModel::CLevelChoice bsim3 = grid.LevelChoice("8", kModelNmos);
    EXPECT_EQ(bsim3.type, kModelBsim3N);
    EXPECT_EQ(bsim3.refusal, 0);
    EXPECT_EQ(grid.LevelChoice("UNDEFINED", kModelNmos).type, grid.Type());
    EXPECT_EQ(grid.LevelChoice("abc", kModelNmos).type, -1);
    ASSERT_TRUE(grid.SwitchType(bsim3.type, "8"));
    EXPECT_EQ(grid.Type(), kModelBsim3N);
    EXPECT_EQ(grid.Name(), "MN");
    EXPECT_EQ(grid.Text(grid.LevelIndex()), "8");
    EXPECT_TRUE(grid.Edited());
    EXPECT_EQ(grid.Statement().rfind(".MODEL MN NMOS (LEVEL=8", 0), 0u) << grid.Statement();

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLOCAL"));
    const CGridModel::CLevelChoice thermal = grid.LevelChoice("21", kModelNpn);
    EXPECT_GE(thermal.type, 0);
    EXPECT_EQ(thermal.refusal, 14082);
    EXPECT_EQ(CGridModel::RefusalText(thermal.refusal),
              "LEVEL must be 1, 2 or 500.\nNon-Thermal definitions can not use a Thermal model.");
    EXPECT_EQ(grid.LevelChoice("1", kModelNpn).refusal, 0);
}

// A switch model shows the form its parameters give (VT and VH: hysteresis); edited, it keeps that
// form's parameters and writes none of the other; the other form chosen drops the first one's.
TEST_F(PartModel, ASwitchModelKeepsTheFormItsParametersGive)
{
    CGridModel grid;
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelVSwitch, "SWH"));
    EXPECT_EQ(grid.Form(), CGridModel::CForm::kHysteresis);
    EXPECT_FALSE(grid.InForm(Param(kModelVSwitch, "VON")));
    EXPECT_TRUE(grid.InForm(Param(kModelVSwitch, "VT")));
    EXPECT_TRUE(grid.InForm(Param(kModelVSwitch, "RON")));
    ASSERT_EQ(grid.SetText(Param(kModelVSwitch, "RON"), "5"), "");
    EXPECT_EQ(grid.Statement(), ".MODEL SWH VSWITCH (RON=5 ROFF=1E+006 VT=1 VH=0.5)");
    grid.SetForm(CGridModel::CForm::kSmoothTransition);
    EXPECT_EQ(grid.Statement(), ".MODEL SWH VSWITCH (RON=5 ROFF=1E+006)");
    grid.SetForm(CGridModel::CForm::kLossy);   // not a switch's form
    EXPECT_EQ(grid.Form(), CGridModel::CForm::kSmoothTransition);

    ASSERT_TRUE(grid.Load(*doc_, 0, kModelVSwitch, "SWS"));
    EXPECT_EQ(grid.Form(), CGridModel::CForm::kSmoothTransition);
    ASSERT_TRUE(grid.Load(*doc_, 0, kModelNpn, "QLOCAL"));
    EXPECT_EQ(grid.Form(), CGridModel::CForm::kNone);
    EXPECT_TRUE(grid.InForm(Param(kModelNpn, "VAF")));
}

// The level menu: the op-amp's three levels; the MOSFET's named levels and the BSIM3 entry with the
// LEVEL that selects it; a 3-pin PNP part the PNP levels, a 4-pin one the lateral PNP's instead.
TEST(PartModelLevels, TheLevelMenuOffersTheLevelsOfTheFamilyForThePart)
{
    const std::vector<CLevelEntry> opamp = LevelMenuEntries(kModelOpamp, 5);
    ASSERT_EQ(opamp.size(), 3u);
    EXPECT_EQ(opamp[2].text, "Level 3:Boyle model");
    EXPECT_EQ(opamp[2].level, 3);

    const std::vector<CLevelEntry> nmos = LevelMenuEntries(kModelNmos, 4);
    ASSERT_GE(nmos.size(), 4u);
    EXPECT_EQ(nmos[0].text, "Level 1:Schichman-Hodges NMOS");
    const std::string bsim3 = std::string("Level 8:") + ModelTypeTable[kModelBsim3N].displayName;
    const auto found = std::find_if(nmos.begin(), nmos.end(), [&](const CLevelEntry& e) { return e.text == bsim3; });
    ASSERT_NE(found, nmos.end()) << bsim3;
    EXPECT_EQ(found->level, 8);
    EXPECT_EQ(std::count_if(nmos.begin(), nmos.end(), [](const CLevelEntry& e) { return e.text.find("PMOS") != std::string::npos; }), 0);

    auto names = [](const std::vector<CLevelEntry>& entries) {
        std::string all;
        for (const CLevelEntry& e : entries)
            all += e.text + ";";
        return all;
    };
    const std::string lpnp = ModelTypeTable[kModelLpnp].displayName;
    const std::string pnp = ModelTypeTable[kModelPnp].displayName;
    EXPECT_NE(names(LevelMenuEntries(kModelPnp, 3)).find("Level 1:" + pnp + ";"), std::string::npos);
    EXPECT_EQ(names(LevelMenuEntries(kModelPnp, 3)).find("Level 1:" + lpnp + ";"), std::string::npos);
    EXPECT_NE(names(LevelMenuEntries(kModelPnp, 4)).find("Level 1:" + lpnp + ";"), std::string::npos);
    EXPECT_EQ(names(LevelMenuEntries(kModelPnp, 4)).find("Level 1:" + pnp + ";"), std::string::npos);
}

// The Find Model Parameter search over the NPN records: with "Beginning of line" a '?' stands for
// one character, a trailing '*' stands for the rest, a text longer than a name finds it only when the rest
// is '*' and '?', and a description that matches lists the parameter whose name does not; without
// it the text is found anywhere, case ignored, and '?' is a plain character.
TEST(FindModelParams, NamesAndDescriptionsMatchAsTheBeginningChoiceSays)
{
    struct Case {
        const char* text;
        bool beginning;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"V?F", true, {"VAF", "VTF"}},
        {"bf", true, {"BF", "IKF"}},             // IKF's description begins "BF high-current corner"
        {"BF?*", true, {"BF", "IKF"}},           // the name ends first: a rest of '?' and '*' still matches
        {"BFX", true, {}},
        {"trc*", true, {"TRC1", "TRC2"}},
        {"early", false, {"VAF", "VAR"}},
        {"E?R", false, {}},
        {"flicker", false, {"KF", "AF"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const CFoundModelParam& found : FindModelParams(kModelNpn, c.text, c.beginning)) {
            EXPECT_STREQ(ModelParams(kModelNpn)[static_cast<size_t>(found.index)].name, found.name.c_str());
            names.push_back(found.name);
        }
        EXPECT_EQ(names, c.names) << c.text << (c.beginning ? " from the beginning" : " anywhere");
    }
    EXPECT_EQ(FindModelParams(kModelNpn, "", true).size(), ModelParams(kModelNpn).size());
    EXPECT_EQ(FindModelParams(kModelNpn, "", false).size(), ModelParams(kModelNpn).size());
    const std::vector<CFoundModelParam> af = FindModelParams(kModelNpn, "AF", true);
    ASSERT_FALSE(af.empty());
    EXPECT_EQ(af.front().description, "Flicker noise exponent");
    EXPECT_TRUE(FindModelParams(-1, "", true).empty());
}

// A subcircuit text typed for a part: what makes it define the part's subcircuit, and the
// parameters a definition declares.
TEST(SubcktTexts, ATypedTextMustDefineThePartsSubcircuit)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"* gain stage\r\n.subckt amp in out\r\nE1 out 0 in 0 10\r\n.ends amp\r\n* done", ""},
        {".SUBCKT AMP IN OUT\n.SUBCKT INNER A\n.ENDS INNER\n.ENDS", ""},
        {".SUBCKT AMP IN OUT\nR1 IN OUT 1K", "The subcircuit AMP is not closed by an .ENDS line."},
        {".SUBCKT AMP2 IN OUT\n.ENDS", "The .SUBCKT line must name the subcircuit AMP (line 1)."},
        {".SUBCKT AMP\n.ENDS", "The .SUBCKT line of AMP names no pin (line 1)."},
        {".ENDS\n.SUBCKT AMP IN\n.ENDS", "The text must begin with the .SUBCKT line of AMP (line 1)."},
        {".SUBCKT AMP IN\n.ENDS\n.MODEL D1 D", "Only comments may follow the .ENDS line of the subcircuit (line 3)."},
        {"", "The text holds no .SUBCKT line of AMP."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSubcktText(c.text, "amp"), c.why) << c.text;
    EXPECT_EQ(SubcktDeclaredParams(".SUBCKT AMP IN OUT PARAMS: GAIN=10 RIN=1k\r\nE1 OUT 0 IN 0 {GAIN}\r\n.ENDS"),
              "GAIN=10 RIN=1k");
    EXPECT_EQ(SubcktDeclaredParams("* x\n.SUBCKT AMP IN OUT\n+ params: GAIN=10\n+ TEXT: T=1 ; note\n.ENDS"), "GAIN=10");
    EXPECT_EQ(SubcktDeclaredParams(".SUBCKT AMP IN OUT\n.ENDS"), "");
}

} // namespace part_model_test

namespace part_model_test {

// The model search over the NPN list of the section: "BF>150" keeps the models whose BF exceeds
// 150 (an AKO model with its own BF, the library of .LIB included), in natural order; a condition
// on a parameter NPN models lack reads for no variant; "VTO>0.5" over the NMOS list finds the LEVEL
// 1 model. The condition run is kept as the type's search text, an empty one is not.
TEST_F(PartModel, TheSearchListsTheModelsWhoseParametersMeetTheCondition)
{
    SetModelSearchText(kModelNpn, "");
    const std::vector<std::string> npn = ListSectionModels(*doc_, 0, kModelNpn);
    const CModelSearch high = SearchModels(*doc_, 0, kModelNpn, " BF>150 ", npn);
    EXPECT_TRUE(high.read);
    EXPECT_EQ(high.names, (std::vector<std::string>{"QEXTRA", "QLIBA", "QLIBAKO"}));
    EXPECT_EQ(ModelSearchText(kModelNpn), "BF>150");
    const CModelSearch both = SearchModels(*doc_, 0, kModelNpn, "BF<260 AND IS>1.5E-15", npn);
    EXPECT_EQ(both.names, (std::vector<std::string>{"QLIBA", "QLIBAKO"}));
    const CModelSearch unknown = SearchModels(*doc_, 0, kModelNpn, "VTO>1", npn);
    EXPECT_FALSE(unknown.read);
    EXPECT_TRUE(unknown.names.empty());
    const CModelSearch empty = SearchModels(*doc_, 0, kModelNpn, "  ", npn);
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(ModelSearchText(kModelNpn), "VTO>1");
    const CModelSearch mos = SearchModels(*doc_, 0, kModelNmos, "VTO>0.5", ListSectionModels(*doc_, 0, kModelNmos));
    EXPECT_EQ(mos.names, (std::vector<std::string>{"MN"}));
    SetModelSearchText(kModelNpn, "");
    SetModelSearchText(kModelNmos, "");
}

// The length and width of a MOSFET's VALUE text: L= and W= anywhere (blanks around '=' allowed,
// suffixes read); a text without either, or with one that is no number, gives none.
TEST(MosLengthWidth, TheValueTextGivesTheLengthAndWidth)
{
    struct Case {
        const char* text;
        bool found;
        double length, width;
    };
    const Case cases[] = {
        {"L=0.5u W=2u", true, 0.5e-6, 2e-6},
        {"w = 10U  l=1U AD=1p", true, 1e-6, 10e-6},
        {"M=2 L=2u W=4u", true, 2e-6, 4e-6},
        {"L=1u", false, 0, 0},
        {"L1=1u W=2u", false, 0, 0},
        {"L=abc W=2u", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double length = -1, width = -1;
        EXPECT_EQ(MosLengthWidth(c.text, &length, &width), c.found);
        if (c.found) {
            EXPECT_DOUBLE_EQ(length, c.length);
            EXPECT_DOUBLE_EQ(width, c.width);
        }
    }
}

} // namespace part_model_test

namespace part_model_test {

// "ModelSearch" keeps the search texts of the base model types under the types' names (a level
// variant's and an empty text are not written) and reads them back; a key that names no type and
// an empty value set nothing; a text with "=" in it survives (a line splits at its first "=").
TEST(ModelSearchSection, TheSearchTextsOfTheBaseTypesAreWrittenAndReadBack)
{
    SetDefaultSettings();
    const std::string path = (fs::temp_directory_path() / ("ondrix_model_search_" + std::to_string(::getpid()) + ".dat")).string();
    SetModelSearchText(kModelNpn, "BF>=100");
    SetModelSearchText(kModelDiode, "RS<1");
    SetModelSearchText(kModelBsim3N, "VTH0>0.3");   // a level variant of NMOS
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char npn[100] = {}, diode[100] = {};
    GetModelTypeName(kModelNpn, npn, sizeof npn);
    GetModelTypeName(kModelDiode, diode, sizeof diode);
    const size_t section = text.find("[ModelSearch]\r\n");
    ASSERT_NE(section, std::string::npos) << text;
    const std::string lines = text.substr(section, text.find("\r\n\r\n", section) - section);
    EXPECT_NE(lines.find("\r\n" + std::string(npn) + "=BF>=100"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\r\n" + std::string(diode) + "=RS<1"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("VTH0"), std::string::npos) << lines;

    SetDefaultSettings();
    EXPECT_EQ(ModelSearchText(kModelNpn), "");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(ModelSearchText(kModelNpn), "BF>=100");
    EXPECT_EQ(ModelSearchText(kModelDiode), "RS<1");
    EXPECT_EQ(ModelSearchText(kModelBsim3N), "");

    // Reading starts from the defaults: lines that name no type or give no text set nothing.
    std::ofstream(path, std::ios::binary) << "[ModelSearch]\r\nNo Such Type=BF>1\r\n" << npn << "=\r\n"
                                          << diode << "=IS>=1e-14\r\n";
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(ModelSearchText(kModelNpn), "");
    EXPECT_EQ(ModelSearchText(kModelDiode), "IS>=1e-14");
    fs::remove(path);
    SetDefaultSettings();
}

} // namespace part_model_test

namespace part_model_test {

// The binned set NCH of two BSIM3 bins on the Models page: a length and width one bin holds load
// that bin under its own name; a part without a size takes the first bin; a size no bin holds loads
// nothing and says so with the bins; a name that is no set loads as a plain model.
TEST_F(PartModel, TheBinHoldingTheSizeIsLoadedUnderItsOwnName)
{
    CCirPage* page = doc_->circuit.GetSection(0)->Page(1);
    page->text->Edit() = ".MODEL NCH.1 NMOS (LEVEL=8 LMIN=0.1u LMAX=1u WMIN=1u WMAX=10u VTH0=0.5)\r\n"
                       ".MODEL NCH.2 NMOS (LEVEL=8 LMIN=1u LMAX=10u WMIN=1u WMAX=10u VTH0=0.7)";
    page->text->lineCount = 0;
    struct Case {
        bool sized;
        double length, width;
        bool loaded;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {true, 0.5e-6, 2e-6, true, "NCH.1", ""},
        {true, 2e-6, 2e-6, true, "NCH.2", ""},
        {false, 0, 0, true, "NCH.1", ""},
        {true, 20e-6, 2e-6, false, "", "Missing model statement 'NCH' L=2e-05 W=2e-06. Found Similar Matches. NCH.1, NCH.2"},
    };
    CGridModel grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(grid.LoadSized(*doc_, 0, kModelNmos, "nch", c.sized, c.length, c.width), c.loaded);
        EXPECT_EQ(grid.Name(), c.name);
        EXPECT_EQ(grid.BinSet(), c.loaded ? "NCH" : "");
        EXPECT_EQ(grid.BinMessage(), c.message);
        if (c.loaded) {
            EXPECT_EQ(grid.Type(), kModelBsim3N);
            EXPECT_TRUE(grid.HasBinningSwitch());
            EXPECT_TRUE(grid.IsBinningParam(Param(kModelBsim3N, "LVTH0")));
            EXPECT_FALSE(grid.IsBinningParam(Param(kModelBsim3N, "VTH0")));
        }
    }
    // MN is no set: it loads as it is, the size aside.
    EXPECT_TRUE(grid.LoadSized(*doc_, 0, kModelNmos, "MN", true, 20e-6, 2e-6));
    EXPECT_EQ(grid.Name(), "MN");
    EXPECT_EQ(grid.BinSet(), "");
    EXPECT_FALSE(grid.HasBinningSwitch());
}

} // namespace part_model_test
