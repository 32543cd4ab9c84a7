// End-to-end reading of a SPICE text: a fixture circuit with every element letter, subcircuits
// with parameter, text and optional-pin lists, calls nested in definitions, an include file and a
// model library goes through the real text reader and dispatcher; the run's element records are
// compared with an expected listing. Bad lines report their message with file and line and the
// reading goes on; mutated copies of the fixture must never crash, hang or leak.
#include "netlist/spice_text.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/search_paths.h"
#include "circuit/circuit_doc.h"
#include "components/comp_kind_rows.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "models/model_lists.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "netlist/subckt_lookup.h"
#include "support/message_table.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

std::string ReadWholeFixture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool LineStartsWith(const char* line, const char* word)
{
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

// One element as a line: part name, kind, pins as scoped node names, then the attributes other than
// the part name in id order (model, value text and the lists of a call among them).
std::string DescribeElement(const CThread& run, const CCirRecord& element, const std::string& tempFolder)
{
    std::string kind = CompKindName(element.compKind);
    if (kind.empty())
        kind = "kind" + std::to_string(element.compKind);
    std::string text = element.GetAttrValue(CirAttr(kAttrPart)) + " " + kind + " L" +
                       std::to_string(element.level) + " (";
    for (size_t i = 0; i < element.pins.size(); ++i)
        text += (i ? "," : "") + run.nodes.PinName(element.pins[i]);
    text += ")";
    std::vector<CCirAttrValue> attributes = element.attributes;
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const CCirAttrValue& a, const CCirAttrValue& b) { return a.id < b.id; });
    for (const CCirAttrValue& attribute : attributes) {
        if (attribute.id == kAttrPart)
            continue;
        std::string name = CirAttrKindName(attribute.id ? CirAttr(attribute.id) : CirAttr(attribute.name.c_str()));
        if (name.empty())
            name = attribute.name.empty() ? "#" + std::to_string(attribute.id) : attribute.name.str();
        std::string value = attribute.value;
        // Files written by the test stand in its temporary folder.
        if (const size_t at = value.find(tempFolder); !tempFolder.empty() && at != std::string::npos)
            value.replace(at, tempFolder.size(), "<tmp>");
        text += " " + name + "=" + value;
    }
    return text;
}

constexpr int kMaxTestLevels = 40;
// Rounds of the mutation loop: about 20 ms each under the sanitizers (2000 rounds ran clean once).
constexpr int kRounds = 300;

class NetlistFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({ONDRIX_TEST_DATA});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
        doc.path = ONDRIX_TEST_DATA "/fixture_main.cir";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override
    {
        if (run)
            run->includeStack.CloseAll();
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    // The circuit's text as the page of its document; level 1 ready for element lines.
    int SetText(const std::string& text)
    {
        if (int rc = run->Circuit().ResizeSections(1))
            return rc;
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
        run->defineTables.resize(1);
        if (int rc = run->InitLevels())
            return rc;
        run->levelTable[1].sourceFile = SourceFileIndex(doc.path.c_str());
        return kStatusOk;
    }

    // The statements the circuit reader takes before the text is dispatched: the circuit's own
    // .MODEL, .OPTIONS and .LIB lines and the rest that the dispatcher skips at level 1.
    int ReadLevelOneDefinitions() { return run->ReadCircuitText(0); }

    // Expands every subcircuit call, the ones found inside definitions too, the way the subcircuit
    // expansion does: a new level bound to the definition's .SUBCKT line, then the definition's
    // lines (without nested definitions) dispatched into that level. The first status not 0.
    int ExpandCalls()
    {
        int result = kStatusOk;
        std::set<CCirRecord*> expanded;
        int count = 0;
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
            CCirRecord* call = ObjectOfNode(node);
            if (call->GetAttrValue(CirAttr(kAttrPart)).rfind('X', 0) != 0 || expanded.count(call))
                continue;
            expanded.insert(call);
            // A definition that calls itself would expand without end; the expansion's own depth
            // guard is not part of this reader.
            if (run->highestLevel >= kMaxTestLevels)
                break;
            const int rc = ExpandCall(call, ++count);
            if (rc && !result)
                result = rc;
        }
        run->currentLevel = 1;
        return result;
    }

    int ExpandCall(CCirRecord* call, int count)
    {
        run->currentLevel = call->level;
        int encrypted = 0;
        CSubcktLookupRequest request;
        char* header = run->FindSubcktDefinition(call, 0, &encrypted, &request, true);
        if (!header)
            return kStatusAlreadyReported;
        int hasProtected = 0;
        char* body = run->FindSubcktText(call, &encrypted, &hasProtected);
        const int level = run->highestLevel + 1;
        int rc = run->EnsureLevels(level);
        if (!rc) {
            run->levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
            rc = run->SetLevelScope(level, call->GetAttrValue(CirAttr(kAttrName)).c_str(), call);
        }
        for (auto [id, letter] : {std::pair{kAttrParams, 'P'}, std::pair{kAttrOptional, 'O'}, std::pair{kAttrText, 'T'}})
            if (!rc)
                rc = run->ReadInstanceParameters(call, id, letter, false);
        if (!rc)
            rc = run->subcktTokens.Tokenize(header, kTokenWords);
        if (!rc)
            rc = run->BindSubcktHeader(call, request.place.file.c_str());
        str_free(&header);
        if (!rc && !body)
            rc = kStatusAlreadyReported;   // the definition's text could not be read (reported)
        if (!rc) {
            run->currentLevel = level;
            const std::string path = dir / ("body" + std::to_string(count) + ".cir");
            WriteBytes(path, body);
            rc = DispatchBody(path);
        }
        str_free(&body);
        return rc;
    }

    int DispatchBody(const std::string& path)
    {
        if (int rc = run->PushIncludeFile(path.c_str()))
            return rc;
        int result = kStatusOk;
        int depth = 0;
        char* line = nullptr;
        while (ReadSpiceLine(run->includeStack.Current(), &line, 16, nullptr) == 0) {
            if (LineStartsWith(line, ".SUBCKT")) {
                ++depth;
                continue;
            }
            if (LineStartsWith(line, ".ENDS")) {
                --depth;
                continue;
            }
            if (depth != 1 || !*line)
                continue;
            const int rc = run->ProcessSpiceLine(line);
            if (rc && !result)
                result = rc;
        }
        str_free(&line);
        run->includeStack.CloseAll();
        return result;
    }

    std::vector<std::string> Listing() const
    {
        std::vector<std::string> lines;
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next)
            lines.push_back(DescribeElement(*run, *ObjectOfNode(node), dir.Path()));
        return lines;
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + " | " + box.infoText + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
};

TEST_F(NetlistFixture, TheFixtureCircuitBecomesTheExpectedRecords)
{
    const std::string text = ReadWholeFixture(ONDRIX_TEST_DATA "/fixture_main.cir");
    ASSERT_EQ(SetText(text), kStatusOk);
    ASSERT_EQ(ReadLevelOneDefinitions(), kStatusOk) << Messages();
    ASSERT_EQ(run->genspice_processfile(), kStatusOk) << Messages();
    ASSERT_EQ(run->ProcessOptionsText(true), kStatusOk) << Messages();
    EXPECT_DOUBLE_EQ(run->options.reltol, 1e-4);
    EXPECT_EQ(run->options.itl1, 200);
    ASSERT_EQ(ExpandCalls(), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    EXPECT_EQ(run->includeStack.top, -1);
    // The circuit's own models, the AKO model among them, and the library model the MOSFET M1 needs
    // (loaded after the text); the library's index file is written beside the others.
    for (const char* model : {"DMOD", "DFAST", "QMOD", "NMOD"})
        EXPECT_GE(FindModelAnyType(run, run->currentSection, 1, model), 0) << model;
    EXPECT_TRUE(std::ifstream(LibraryIndexPath(ONDRIX_TEST_DATA "/fixture_models.lib")).good());

    const std::vector<std::string> listing = Listing();
    const std::vector<std::string> expected = SplitLines(ReadWholeFixture(ONDRIX_TEST_DATA "/fixture_main.expected"));
    for (size_t i = 0; i < std::max(listing.size(), expected.size()); ++i)
        EXPECT_EQ(i < listing.size() ? listing[i] : "", i < expected.size() ? expected[i] : "") << "element " << i;
    if (listing != expected) {
        std::ofstream out(dir / "actual.txt");
        for (const std::string& line : listing)
            out << line << "\n";
        std::cerr << "listing written to " << (dir / "actual.txt") << "\n";
        for (const std::string& line : listing)
            std::cerr << line << "\n";
    }
}

// ---- Bad lines ----

// True when the box shows the message of that id: the table's text, its "%E" prefix dropped, up to
// its first argument, begins the box's text.
bool ShowsMessage(const testdoubles::RecordedBox& box, int id)
{
    const char* row = FindMessageText(id);
    if (!row)
        return false;
    std::string text = row;
    if (text.rfind("%E", 0) == 0)
        text.erase(0, 2);
    text = text.substr(0, text.find('%'));
    return box.text.rfind(text, 0) == 0;
}

// Each bad line gives its message with the file and line, and the reading goes on: the unknown
// command on the line after it is reported as well.
TEST_F(NetlistFixture, BadLinesAreReportedWithTheirPlaceAndReadingGoesOn)
{
    struct Case {
        const char* name;
        const char* lines;   // after the title line; the bad line is line 2, "P2" on line 3
        int id;
        const char* text;
        const char* where;   // the place the message names
        bool expand;         // the fault shows when the call is expanded
    };
    const Case cases[] = {
        {"unknown letter", "Y1 1 0 1K\nP2 2 0 1\n", 10905, "Unknown command.", "File:\t<dir>/bad.cir\r\nLine:\t2\r\n", false},
        {"missing node", "R1 1\nP2 2 0 1\n", 10908, "Missing nodes.", "Part:\tR1\r\nFile:\t<dir>/bad.cir\r\nLine:\t2", false},
        {"unknown parameter", "X1 1 2 AMP PARAMS: NOPE=1\nP2 2 0 1\n.SUBCKT AMP A B PARAMS: GAIN=1\nR1 A B 1\n.ENDS\n",
         10930, "Not a SUBCKT param NOPE.", "File:\t<dir>/bad.cir\r\nLine:\t2\r\n", true},
        // The definition's file is named; the call is found by its part name.
        {"pin count of a call", "X1 1 AMP\nP2 2 0 1\n.SUBCKT AMP A B\nR1 A B 1\n.ENDS\n", 10919,
         "Too few nodes passed to subckt 'AMP'.", "Macro File:\t<dir>/bad.cir\r\nPart:\tX1", true},
        // The .SUBCKT line that is not closed is named.
        {"unterminated subcircuit", "X1 1 2 AMP\nP2 2 0 1\n.SUBCKT AMP A B\nR1 A B 1\n", 10918,
         "Missing .ENDS for .SUBCKT AMP.", "File:\t<dir>/bad.cir\r\nLine:\t4\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        CCTDoc fresh{kDocText};
        fresh.path = dir / "bad.cir";
        run = fresh.GetThread();
        const std::string text = std::string("title\n") + c.lines;
        WriteBytes(fresh.path, text);
        ASSERT_EQ(SetText(text), kStatusOk);
        run->levelTable[1].sourceFile = SourceFileIndex(fresh.path.c_str());
        EXPECT_EQ(run->genspice_processfile(), kStatusAlreadyReported);
        if (c.expand)
            ExpandCalls();
        std::string where = c.where;
        where.replace(where.find("<dir>"), 5, dir.Path());

        bool bad = false;
        bool next = false;
        for (const testdoubles::RecordedBox& box : env.presenter.boxes) {
            if (box.text == "Unknown command." && box.infoText.find("Line:\t3\r\nText:\tP2") != std::string::npos) {
                next = true;
            } else if (box.text == c.text) {
                bad = true;
                EXPECT_TRUE(ShowsMessage(box, c.id));
                EXPECT_NE(box.infoText.find(where), std::string::npos) << "[" << box.infoText << "] [" << where << "]";
            }
        }
        EXPECT_TRUE(bad) << Messages();
        EXPECT_TRUE(next) << Messages();
        EXPECT_EQ(env.presenter.boxes.size(), 2u) << Messages();
        run->includeStack.CloseAll();
        run = nullptr;
    }
}

// ---- Mutated copies ----

// Mutations of the fixture's text with a fixed seed: characters dropped, replaced and inserted,
// lines dropped and repeated. Whatever the text, the reader ends, frees what it took and leaves no
// source open.
TEST_F(NetlistFixture, MutatedFixturesNeverCrashOrHang)
{
    const std::vector<std::string> original = SplitLines(ReadWholeFixture(ONDRIX_TEST_DATA "/fixture_main.cir"));
    const std::vector<std::string> body = SplitLines(ReadWholeFixture(ONDRIX_TEST_DATA "/fixture_sub.inc"));
    std::vector<std::string> pool = original;
    pool.insert(pool.end(), body.begin(), body.end());
    const std::string alphabet = " \t.+*;=(){}[]',\"%$:0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::mt19937 random(20261217);
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> lines = original;
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits; ++e) {
            std::string& line = lines[pick(lines.size())];
            switch (pick(6)) {
            case 0:
                if (!line.empty())
                    line.erase(pick(line.size()), 1 + pick(3));
                break;
            case 1:
                if (!line.empty())
                    line[pick(line.size())] = alphabet[pick(alphabet.size())];
                break;
            case 2:
                line.insert(pick(line.size() + 1), 1, alphabet[pick(alphabet.size())]);
                break;
            case 3:
                lines.erase(lines.begin() + static_cast<long>(pick(lines.size())));
                break;
            case 4:
                lines.insert(lines.begin() + static_cast<long>(pick(lines.size())), pool[pick(pool.size())]);
                break;
            default:
                line = line.substr(0, pick(line.size() + 1));
                break;
            }
            if (lines.empty())
                lines.push_back("title");
        }
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        SCOPED_TRACE(text);
        env.presenter.boxes.clear();
        env.presenter.errors.clear();
        CCTDoc fresh{kDocText};
        fresh.path = doc.path;
        run = fresh.GetThread();
        ASSERT_EQ(SetText(text), kStatusOk);
        ReadLevelOneDefinitions();
        run->genspice_processfile();
        ExpandCalls();
        ASSERT_EQ(run->includeStack.top, -1);
        run->includeStack.CloseAll();
        run = nullptr;
    }
}

}  // namespace
