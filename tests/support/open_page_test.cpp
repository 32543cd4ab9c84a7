// Streams that read the text of an open circuit instead of its file, through test doubles of the
// circuit documents and editors.
#include "support/text_file.h"

#include "../common/temp_dir.h"
#include "support/page_source.h"
#include "support/line_reader.h"
#include "support/source_files.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps its text in a string that tests can read directly. The pointer from GetTextBuffer refers
// to that string and stops being valid once the string is changed or destroyed.
class FakeEditor : public CTextEditor {
public:
    explicit FakeEditor(std::string t) : text(std::move(t)) {}
    const char* GetTextBuffer() const override { return text.c_str(); }
    int GetTextLength() const override { return static_cast<int>(text.size()); }
    int GetLineCount() const override
    {
        // Counting the calls lets a test prove that a cached count was used; the counter is
        // mutable because this method is const.
        ++lineCountCalls;
        return CountTextLines(text.c_str(), GetTextLength());
    }
    int LineIndex(int line) const override
    {
        int index = 0;
        for (int l = 0; l < line && index < GetTextLength(); ++index)
            if (text[static_cast<size_t>(index)] == '\n')
                ++l;
        return index;
    }
    // The reverse of LineIndex: the newlines before index are the zero-based line number, so
    // offset 6 in the same text gives 2. An index past the end counts the whole text.
    int LineFromChar(int index) const override
    {
        int line = 0;
        for (int i = 0; i < index && i < GetTextLength(); ++i)
            line += text[static_cast<size_t>(i)] == '\n';
        return line;
    }
    std::string text;
    mutable int lineCountCalls = 0;
};

// Tests fill this by position, as in FakePage{kind, text, editor, lineCount}, so the order of the
// fields matters. A lineCount of 0 is the starting state, before an open has stored a count.
struct FakePage {
    int kind = kPageText;
    std::string text;             // held in memory when editor is null
    FakeEditor* editor = nullptr;
    int lineCount = 0;
};

// Pages are keyed by section and page number, and the other answers are plain fields that a test
// sets before opening a stream. Pointers to runs and editors are borrowed, so those objects must
// outlive this one's use.
class FakePageRun : public CTextPageRun {
public:
    int GetSpiceDialect() const override { return dialect; }
    int GetOriginSourceIndex() const override { return origin; }
    int GetLevelCount() const override { return static_cast<int>(levels.size()); }
    // Levels count from 1: level 1 is levels[0]. Level 0 or one above GetLevelCount would index
    // outside the vector.
    CircuitLevelRef GetLevel(int level) const override { return levels[static_cast<size_t>(level - 1)]; }
    CTextPageRun* GetDocumentRun() override { return documentRun; }
    bool DocumentHasWindow() const override { return hasWindow; }
    int GetRunSection() const override { return runSection; }
    int FindTextAreaPage(int section) const override
    {
        // The map is sorted by section and then page, so the lowest text page of the section wins.
        // With a schematic at page 0 and text at page 3, the answer is 3; -1 means the section has
        // no text page.
        for (const auto& [key, page] : pages)
            if (key.first == section && page.kind == kPageText)
                return key.second;
        return -1;
    }
    bool GetShownPage(int section, int page, TextPageRef* out) override
    {
        // When the page is missing, the result is false and out is left untouched.
        auto it = pages.find({section, page});
        if (it == pages.end())
            return false;
        out->kind = it->second.kind;
        // Text and editor exclude each other: with an editor the text pointer is null, so the
        // reader has to go to the editor.
        out->text = it->second.editor ? nullptr : it->second.text.c_str();
        out->editor = it->second.editor;
        // Points into the map entry itself, so a count stored by one open is still there for the
        // next. Map entries keep their address when others are added.
        out->cachedLineCount = &it->second.lineCount;
        return true;
    }

    int dialect = kDialectPSpice;
    int origin = -1;
    std::vector<CircuitLevelRef> levels;
    CTextPageRun* documentRun = nullptr;
    bool hasWindow = true;
    int runSection = 0;
    std::map<std::pair<int, int>, FakePage> pages;
};

class FakeOpenCircuits : public COpenCircuits {
public:
    CTextPageRun* GetCurrentAnalysisRun() override { return analysisRun; }
    CTextPageRun* FindOpenDocumentRun(const char* path) override
    {
        // Matches the path as an exact string, so a test must register the same spelling that it
        // later opens.
        auto it = documents.find(path);
        return it == documents.end() ? nullptr : it->second;
    }
    CTextPageRun* analysisRun = nullptr;
    std::map<std::string, CTextPageRun*> documents;
};

class OpenPageTest : public ::testing::Test {
protected:
    // The registered pointer outlives a single test body, so TearDown clears it before the
    // fixture, and circuits with it, is destroyed.
    void SetUp() override { SetOpenCircuits(&circuits); }
    void TearDown() override { SetOpenCircuits(nullptr); }

    // Collects lines until ReadTextLine returns something other than 0, so the end of the text and
    // an error look alike here. It reads from the stream's current position.
    std::vector<std::string> Lines(CTextFile& f)
    {
        std::vector<std::string> lines;
        char buffer[100];
        while (f.ReadTextLine(buffer, sizeof buffer, 0) == 0)
            lines.emplace_back(buffer);
        return lines;
    }

    FakeOpenCircuits circuits;
    TempDir dir;
};

} // namespace

TEST_F(OpenPageTest, OpenCircuitIsReadFromItsEditorWithUnsavedChanges)
{
    const std::string path = dir / "amp.cir";
    WriteBytes(path, "R1 1 0 1k\r\n");  // the saved file
    // The editor differs from the saved file in value and in line count, so the lines read show
    // which source was used.
    FakeEditor editor("R1 1 0 2k\r\nC1 1 0 1n\r\n");
    FakePageRun doc;
    // The first page is a schematic, so the stream has to look further and settle on page 1.
    doc.pages[{0, 0}] = FakePage{kPageSchematic, "", nullptr, 0};
    doc.pages[{0, 1}] = FakePage{kPageText, "", &editor, 0};
    circuits.documents[path] = &doc;

    CTextFile f;
    ASSERT_EQ(f.OpenSource(path.c_str(), kRangeWholeFile), 0);
    EXPECT_EQ(f.stream, nullptr);  // no file was opened
    EXPECT_EQ(f.run, &doc);
    EXPECT_EQ(f.editor, &editor);
    EXPECT_EQ(f.spiceType, kDialectPSpice);
    EXPECT_EQ(f.section, 0);
    EXPECT_EQ(f.page, 1);
    EXPECT_EQ(f.lineCount, 2);
    EXPECT_EQ((doc.pages[{0, 1}].lineCount), 2);  // cached with the page
    EXPECT_EQ(Lines(f), (std::vector<std::string>{"R1 1 0 2k", "C1 1 0 1n"}));
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(editor.text, "R1 1 0 2k\r\nC1 1 0 1n\r\n");  // the stream never frees or changes it

    // A second open takes the cached count instead of asking the editor again.
    const int calls = editor.lineCountCalls;
    // Comparing the call count before and after shows the cache at work, since the line count
    // itself would be the same either way.
    ASSERT_EQ(f.OpenSource(path.c_str(), kRangeWholeFile), 0);
    EXPECT_EQ(editor.lineCountCalls, calls);
}

TEST_F(OpenPageTest, PageHeldInMemoryIsReadFromTheStartOffset)
{
    FakePageRun doc;
    doc.pages[{2, 0}] = FakePage{kPageText, "* title\nV1 1 0 5\n.end\n", nullptr, 0};
    doc.origin = SourceFileIndex("/circuits/origin.cir");
    // Set to 1 beforehand so that the 0 checked after the open must come from OpenPage.
    SetSourceFileProtected(doc.origin, 1);

    CTextFile f;
    // Starts at offset 8, just past "* title\n" (seven characters and the newline), with line
    // number 40. OpenPage gives 1 here, while a successful OpenSource gives 0.
    EXPECT_EQ(f.OpenPage(&doc, 2, 0, 40, 8), 1);
    EXPECT_EQ(f.sourceIndex, doc.origin);
    EXPECT_EQ(SourceFileProtected(doc.origin), 0);
    EXPECT_EQ(f.Tell(), 8);
    EXPECT_EQ(f.lineNumber, 40);
    EXPECT_EQ(Lines(f), (std::vector<std::string>{"V1 1 0 5", ".end"}));
    // Two lines were read, so the number moved from 40 to 42.
    EXPECT_EQ(f.lineNumber, 42);
    // Without a start offset the page is read from its beginning again, so the title line comes
    // back.
    EXPECT_EQ(f.ReopenPage(2, 0), 1);
    EXPECT_EQ(Lines(f).front(), "* title");
    EXPECT_EQ(f.Close(), 0);
}

TEST_F(OpenPageTest, LineMinusOneTakesTheEditorLineOfTheStartOffset)
{
    FakeEditor editor("a\r\nb\r\nc\r\n");
    FakePageRun doc;
    doc.pages[{0, 0}] = FakePage{kPageText, "", &editor, 0};
    CTextFile f;
    f.OpenPage(&doc, 0, 0, -1, 6);
    EXPECT_EQ(f.lineNumber, 2);
    EXPECT_EQ(Lines(f), std::vector<std::string>{"c"});
}

TEST_F(OpenPageTest, FileLoadedAsALevelOfTheCircuitInAnalysisIsReadFromItsDocument)
{
    // Neither file is written to disk nor listed in circuits.documents, so the text can be reached
    // just through the level's run.
    const std::string macro = dir / "opamp.mac";
    const std::string other = dir / "other.cir";
    FakePageRun doc;  // the macro's own open document
    doc.pages[{1, 0}] = FakePage{kPageSchematic, "", nullptr, 0};
    doc.pages[{1, 3}] = FakePage{kPageText, ".SUBCKT OPAMP 1 2 3\n.ENDS\n", nullptr, 0};
    FakePageRun levelRun;
    levelRun.documentRun = &doc;
    FakePageRun analysis;
    // The macro is the second level, so the search must match the source index and not simply take
    // the first one. Its reference names section 1, page 0.
    analysis.levels = {CircuitLevelRef{SourceFileIndex(other.c_str()), &levelRun, 0, 0},
                       CircuitLevelRef{SourceFileIndex(macro.c_str()), &levelRun, 1, 0}};
    circuits.analysisRun = &analysis;

    CTextFile f;
    ASSERT_EQ(f.OpenSource(macro.c_str(), kRangeWholeFile), 0);
    EXPECT_EQ(f.run, &doc);
    EXPECT_EQ(f.section, 1);
    EXPECT_EQ(f.page, 3);  // the level's page is a schematic: the section's text page instead
    EXPECT_EQ(Lines(f).front(), ".SUBCKT OPAMP 1 2 3");
}

TEST_F(OpenPageTest, LevelWithoutADocumentFallsBackToTheFile)
{
    const std::string path = dir / "sub.cir";
    // The path is a level of the analysis, but its run has no document, so the saved file is the
    // one source left. The null run and the non-null stream below confirm that it was used.
    WriteBytes(path, "from file\n");
    FakePageRun levelRun;  // no document
    FakePageRun analysis;
    analysis.levels = {CircuitLevelRef{SourceFileIndex(path.c_str()), &levelRun, 0, 0}};
    circuits.analysisRun = &analysis;

    CTextFile f;
    ASSERT_EQ(f.OpenSource(path.c_str(), kRangeWholeFile), 0);
    EXPECT_EQ(f.run, nullptr);
    EXPECT_NE(f.stream, nullptr);
    EXPECT_EQ(Lines(f), std::vector<std::string>{"from file"});
    EXPECT_EQ(f.Close(), 0);
}
