/*
 * Checks the file helpers against real files in a TempDir and against a list of open documents.
 * OpenDocs puts TextDoc objects into the shared WorkspaceState list, where the lookup, name check,
 * file time and reload helpers find them by path, and takes them out again when the test ends.
 * Message boxes go to a recording presenter, so that their text, parent and the later focus can be
 * compared.
 */
#include "support/file_utils.h"

#include "../common/temp_dir.h"
#include "support/document.h"
#include "platform/window.h"
#include "recording_presenter.h"
#include "support/bounded_text.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts reloads instead of reading a file, and lets a test switch off its being a text document
// through the text field.
class TextDoc : public CDoc {
public:
    bool IsTextDocument() const override { return text; }
    int ReloadFromFile() override
    {
        ++reloads;
        return 0;
    }
    bool text = true;
    int reloads = 0;
};

// Documents opened for one test and closed again at its end.
class OpenDocs {
public:
    // The shared list holds raw pointers and callers keep the returned reference. Both stay valid
    // while docs_ grows, because the vector moves the unique_ptrs and not the documents.
    TextDoc& Open(const std::string& path, CWnd* window)
    {
        docs_.push_back(std::make_unique<TextDoc>());
        TextDoc& doc = *docs_.back();
        doc.path = path;
        doc.window = window;
        WorkspaceState().openDocuments.Add(&doc);
        return doc;
    }
    // Runs before docs_ is destroyed, so the shared list holds no pointer to a deleted document
    // when the next test starts.
    ~OpenDocs()
    {
        for (auto& doc : docs_)
            WorkspaceState().openDocuments.Remove(doc.get());
    }

private:
    std::vector<std::unique_ptr<TextDoc>> docs_;
};

TEST(FileUtils, ForeignFileKindsAreNeverText)
{
    struct Case {
        const char* path;
        int foreign;
    };
    // The extension is taken from the last path component, without regard to case: the dot in
    // folder.pdf/noext belongs to the folder and does not count.
    const Case cases[] = {
        {"/x/manual.PDF", 1}, {"a.zip", 1}, {"b.Mp4", 1}, {"c.cir", 0}, {"noext", 0},
        {"folder.pdf/noext", 0}, {"x.pdfx", 0}, {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForeignFileType(c.path), c.foreign) << (c.path ? c.path : "null");
}

TEST(FileUtils, OpenDocumentLookupIgnoresCaseAndNeedsWindowAndFile)
{
    CWnd w1, w2;
    OpenDocs docs;
    TextDoc& noWindow = docs.Open("/w/amp.cir", nullptr);
    TextDoc& first = docs.Open("/W/AMP.cir", &w1);
    docs.Open("/w/amp.CIR", &w2);
    docs.Open("", &w2);
    // Three documents match this path when case is ignored. The first has no window and is passed
    // over; of the other two, the one opened earlier wins.
    EXPECT_EQ(FindOpenDocument("/w/Amp.cir"), &first);
    EXPECT_EQ(FindOpenDocument("\\w\\amp.cir"), &first);
    EXPECT_EQ(FindOpenDocument("/w/other.cir"), nullptr);
    EXPECT_EQ(FindOpenDocument(nullptr), nullptr);
    (void)noWindow;
}

TEST(FileUtils, SavingUnderAnotherOpenDocumentsNameIsRefused)
{
    testdoubles::MessageEnvironment messages;
    CWnd mine, other, parent, active;
    messages.presenter.activeWindow = &active;
    OpenDocs docs;
    docs.Open("/w/filter.cir", &other);
    docs.Open("/w/amp.cir", &mine);

    EXPECT_EQ(CheckFileNameInUse(&parent, &mine, "/w/amp.cir"), 0);  // its own name
    EXPECT_EQ(CheckFileNameInUse(&parent, &mine, "/w/new.cir"), 0);
    EXPECT_TRUE(messages.presenter.boxes.empty());

    // The document was opened as /w/filter.cir, so the clash is found without regard to case, and
    // the message quotes the spelling that was asked for.
    EXPECT_EQ(CheckFileNameInUse(&parent, &mine, "/W/Filter.cir"), kStatusAlreadyReported);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_EQ(messages.presenter.boxes[0].title, "OX11 Error");
    EXPECT_EQ(messages.presenter.boxes[0].text, "That file name is already in use.\n/W/Filter.cir.");
    EXPECT_EQ(messages.presenter.boxes[0].parent, &parent);
    EXPECT_EQ(messages.presenter.focused, &active);
}

TEST(FileUtils, FileTimesAndReloadFollowTheOpenDocument)
{
    TempDir dir;
    const std::string path = dir / "deck.cir";
    WriteBytes(path, "R1 1 0 1k\n");
    EXPECT_GT(FileModTime(path.c_str()), 0);
    EXPECT_EQ(FileModTime((dir / "missing.cir").c_str()), 0);

    CWnd window;
    OpenDocs docs;
    TextDoc& doc = docs.Open(path, &window);
    // A made-up time that differs from the one on disk shows that the open document's time is the
    // one returned.
    doc.fileTime = 12345;
    EXPECT_EQ(FileTimeOrOpenDoc(path.c_str()), 12345);
    EXPECT_EQ(FileTimeOrOpenDoc((dir / "other.cir").c_str()), 0);

    ReloadOpenTextDocument(path.c_str());
    EXPECT_EQ(doc.reloads, 1);
    doc.text = false;
    ReloadOpenTextDocument(path.c_str());
    EXPECT_EQ(doc.reloads, 1);
}

TEST(FileUtils, FindFileMatchesNamesWithoutCaseInNameOrder)
{
    TempDir dir;
    for (const char* name : {"R2.cir", "r1.CIR", "notes.txt", "R10.cir"})
        WriteBytes(dir / name, "x");
    CFindFile find;
    std::vector<std::string> found{find.FindFirst((dir / "r*.cir").c_str())};
    char buffer[260];
    for (find.FindNext(buffer); buffer[0]; find.FindNext(buffer))
        found.push_back(buffer);
    // The order compares character codes: R10 precedes R2 because 1 is below 2, and r1 comes last
    // because a small r has a higher code than a capital R.
    EXPECT_EQ(found, (std::vector<std::string>{"R10.cir", "R2.cir", "r1.CIR"}));

    // A pattern that matches nothing gives an empty name, also after earlier finds.
    EXPECT_STREQ(find.FindFirst((dir / "*.lib").c_str()), "");
    EXPECT_STREQ(find.FindFirst((dir / "missing-folder/*.cir").c_str()), "");
}

TEST(FileUtils, TruePathTakesTheSpellingOnDisk)
{
    TempDir dir;
    WriteBytes(dir / "Amp.CIR", "x");
    char path[260];
    str_ncpy(path, sizeof path, (dir / "amp.cir").c_str());
    GetTrueFilePath(path);
    EXPECT_EQ(std::string(path), dir / "Amp.CIR");

    // As a pattern, *.cir would match the file Amp.CIR, yet a path with a wildcard must come back
    // untouched, like one that names no file.
    for (const std::string& unchanged : {dir / "missing.cir", dir / "*.cir"}) {
        str_ncpy(path, sizeof path, unchanged.c_str());
        GetTrueFilePath(path);
        EXPECT_EQ(std::string(path), unchanged);
    }
}

TEST(FileUtils, MakeDirAndAccessChecks)
{
    TempDir dir;
    const std::string folder = dir / "sub";
    EXPECT_EQ(MakeDir(folder.c_str()), 0);
    // An existing folder is reported as an error, with the errno value added to the C library
    // status base.
    EXPECT_EQ(MakeDir(folder.c_str()), kStatusCLibraryBase + EEXIST);
    EXPECT_EQ(MakeDir((dir / "no/such/parent").c_str()), kStatusCLibraryBase + ENOENT);
    EXPECT_EQ(CheckAccess(folder.c_str(), 0), 0);
    EXPECT_EQ(CheckAccess(folder.c_str(), 2), 0);
    EXPECT_EQ(CheckAccess((dir / "missing").c_str(), 0), -1);
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int status = -1;
    EXPECT_EQ(SetFileMode(0, 0, &status), 0);
    EXPECT_EQ(status, 0);
}

TEST(FileUtils, FileLengthOfAnOpenStream)
{
    TempDir dir;
    WriteBytes(dir / "five.bin", "12345");
    std::FILE* f = std::fopen((dir / "five.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileLength(f), 5);
    std::fclose(f);
}

} // namespace
