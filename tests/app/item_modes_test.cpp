// Help and File Link modes without windows: the help topics of the component kinds, the topics of
// dot commands at the start of a text (those schematics take, those text circuits take), and the
// link texts as they are opened (web addresses as they are, files found beside the circuit); the
// help of a line of a text window; the subcircuit an X line calls, as Info Mode reads it; what
// Info Mode tells of a WAV File Source.
#include "app/info_mode.h"
#include "app/item_modes.h"
#include "circuit/circuit_doc.h"
#include "components/comp_kind_table.h"
#include "support/cir_object.h"
#include "support/status_codes.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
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

// Info Mode on a WAV File Source tells what its file holds (".WAV" added to its FILE, found beside
// the circuit): a 16-bit mono PCM file of 4000 samples at 8000 per second is half a second; a file
// that is nowhere says so.
TEST(ItemModes, InfoOnAWavFileSourceTellsWhatItsFileHolds)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondrix_info_wav_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        const auto le = [](std::ofstream& out, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        const uint32_t frames = 4000;
        std::ofstream out(dir / "tone.wav", std::ios::binary);
        out << "RIFF";
        le(out, 36 + frames * 2, 4);
        out << "WAVEfmt ";
        le(out, 16, 4);
        le(out, 1, 2);       // PCM
        le(out, 1, 2);       // one channel
        le(out, 8000, 4);    // samples per second
        le(out, 16000, 4);   // bytes per second
        le(out, 2, 2);       // block
        le(out, 16, 2);      // bits
        out << "data";
        le(out, frames * 2, 4);
        for (uint32_t i = 0; i < frames; ++i)
            le(out, i % 100, 2);
    }
    testdoubles::MessageEnvironment env;
    CCTDoc doc{kDocSchematic};
    doc.path = (dir / "c.cir").string();
    CCirRecord part;
    part.compKind = 154;
    doc.circuit.SetObjectAttr(&part, CirAttr(kAttrPart), "W1", false);
    doc.circuit.SetObjectAttr(&part, CirAttr(kAttrFile), "tone", false);
    const CInfoResult shown = InfoOnObject(doc, &part, nullptr, 1);
    EXPECT_TRUE(shown.shown);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const std::string& text = env.presenter.boxes[0].text;
    EXPECT_NE(text.find("tone.wav': PCM, 1 channel, 8000 samples per second, 16 bits, 4000 samples (0.5 s)."),
              std::string::npos) << text;

    doc.circuit.SetObjectAttr(&part, CirAttr(kAttrFile), "nowhere", false);
    const CInfoResult missing = InfoOnObject(doc, &part, nullptr, 1);
    EXPECT_FALSE(missing.shown);
    EXPECT_EQ(missing.status, kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_NE(env.presenter.boxes[1].text.find("File not found 'nowhere.WAV'."), std::string::npos)
        << env.presenter.boxes[1].text;
    std::filesystem::remove_all(dir);
}
