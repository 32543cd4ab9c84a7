// Help and File Link modes without windows: the help topics of the component kinds, the topics of
// dot commands at the start of a text (those schematics take, those text circuits take), and the
// link texts as they are opened (web addresses as they are, files found beside the circuit); the
// help of a line of a text window; the subcircuit an X line calls, as Info Mode reads it.
#include "app/info_mode.h"
#include "app/item_modes.h"
#include "components/comp_kind_table.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(ItemModes, EachKindHasItsHelpTopic)
{
    const struct {
        int row;
        int topic;
    } cases[] = {
        {2, 6002},   {15, 6015},  {22, 6022},  {124, 6124}, {131, 6131}, {135, 6132}, {136, 6144},
        // The variants of one device share its topic; the animated parts follow each other.
        {36, 6006},  {38, 6007},  {148, 6006}, {151, 6007}, {152, 6009}, {153, 6008}, {132, 6131},
        {134, 6131}, {137, 6134}, {146, 6143}, {147, 6145}, {154, 6146}, {155, 6147},
        // Rows without one, and outside the table.
        {0, 0},      {14, 0},     {126, 0},    {-1, 0},     {156, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompKindHelpId(c.row), c.topic) << c.row;
    }
}

TEST(ItemModes, TheDotCommandAtTheStartOfATextGivesItsTopic)
{
    const struct {
        const char* text;
        bool schematic;
        int topic;
    } cases[] = {
        {".DEFINE RLOAD 1k", true, 7020},
        {"  .define rload 1k", true, 7020},
        {".INC models.inc", true, 7016},
        {".PARAM(R=1k)", true, 7018},        // followed by "(": PARAM, not PARAMETERS
        {".PARAMETERS(A=1)", true, 7021},
        {".Model D1 D(IS=1f)", false, 7000},
        // An analysis statement belongs to text circuits, not to a schematic's grid texts.
        {".TRAN 1u 1m", true, 0},
        {".TRAN 1u 1m", false, 7006},
        {".MACRO X Y", false, 0},
        // A keyword that only begins the word, no dot, nothing.
        {".PARAMX 1", true, 0},
        {".TRANSIENT", false, 0},
        {"R1 1 2 1k", true, 0},
        {".", true, 0},
        {"", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpiceHelpId(c.text, c.schematic), c.topic) << c.text << " " << c.schematic;
    }
}

TEST(ItemModes, ALinkTextIsAWebAddressOrAFileBesideTheCircuit)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondrix_item_modes_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "r1 sheet.pdf") << "%PDF";
    const std::string circuit = (dir / "c.cir").string();
    const std::string longName(300, 'a');
    const struct {
        std::string link;
        std::string resolved;
        bool found;
    } cases[] = {
        {"  https://parts.example/r 1.pdf ", "https://parts.example/r 1.pdf", false},
        {"HTTP://parts.example", "HTTP://parts.example", false},
        {"www.parts.example", "www.parts.example", false},
        {" r1 sheet.pdf", (dir / "r1 sheet.pdf").string(), true},
        {"nowhere.pdf", "nowhere.pdf", false},
        {longName, longName.substr(0, kLinkLimit), false},
        {"   ", "", false},
    };
    for (const auto& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(ResolveLinkText(c.link, circuit, &found), c.resolved) << c.link;
        EXPECT_EQ(found, c.found) << c.link;
    }
    EXPECT_TRUE(IsWebAddress("https:x"));
    EXPECT_FALSE(IsWebAddress("file:///x"));
    std::filesystem::remove_all(dir);
}

TEST(ItemModes, ALineOfATextWindowOpensTheHelpOfItsStatementOrOfItsElement)
{
    testdoubles::RecordingPresenter presenter;
    CPresenter* previous = SetPresenter(&presenter);
    const struct {
        const char* line;
        int topic;   // 0: none opens
    } cases[] = {
        {".TRAN 1u 1m", 7006},
        // An element by its letter: the first kind of that SPICE letter (V: Battery, R: Resistor).
        {"V1 IN 0 DC 1", CompKindHelpId(1)},
        {"  r1 1 2 1k", CompKindHelpId(2)},
        // A command schematics take but text circuits do not, a comment, nothing.
        {".MACRO X Y", 0},
        {"* a comment", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        presenter.helpTopicsShown.clear();
        EXPECT_EQ(ShowTextLineHelp(c.line), c.topic != 0) << c.line;
        EXPECT_EQ(presenter.helpTopicsShown, c.topic ? std::vector<int>{c.topic} : std::vector<int>{}) << c.line;
    }
    SetPresenter(previous);
}

TEST(ItemModes, AnXLineNamesItsSubcircuitByItsLastWordBeforeItsParameters)
{
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"x1 in out mysub params: r=1 ; note", "MYSUB"},
        {"X2\tA B\tSub2 TEXT: T=1", "SUB2"},
        {"X3 A B C ; a comment of several words", "C"},
        {"X4 A B SUB4   ", "SUB4"},
        {"X5", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubcktNameFromLine(c.line), c.name) << c.line;
    }
}
