// Saving a schematic circuit: the new file replaces the old one only when it is completely written,
// the previous file then becomes the backup, and the document is marked unchanged only after a
// successful save of its own path. A save into a read-only folder or file, a save whose stream
// fails part way and a write the system refuses (a file-size limit) keep the old file and its old
// backup, leave no temporary file, name the file and the reason and keep the changed mark. A
// backup that cannot be made once the file is saved is named.
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>

namespace fs = std::filesystem;
using testdoubles::MessageEnvironment;

namespace {

// The value of R1's resistance in the document.
void SetResistance(CCTDoc& doc, const char* value)
{
    CCirRecord* r1 = ObjectOfNode(doc.GetThread()->Circuit().objectList.head);
    ASSERT_NE(r1, nullptr);
    r1->SetAttrValue(CirAttr(101), value);
    doc.MarkChanged();
}

class CircuitSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = ReadBytes(CirfileFixture("parts.cir"));
        path = dir / "x.cir";
        WriteBytes(path, original);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
    std::string original;
    std::string path;
    CCTDoc doc{kDocSchematic};
};

TEST(CircuitBackup, BackupNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x.cir", "x.bak_cir"},
        {"/w/amp.CIR", "/w/amp.bak_CIR"},
        {"a.b.ckt", "a.b.bak_ckt"},
        {"dir.v/x", "dir.v/x.bak_"},
        {"noext", "noext.bak_"},
    };
    for (const auto& [name, backup] : cases)
        EXPECT_EQ(BackupFileName(name), backup) << name;
}

TEST_F(CircuitSave, TheOldFileBecomesTheBackupAndTheDocumentIsUnchanged)
{
    SetResistance(doc, "7K");
    ASSERT_TRUE(doc.changed);
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
    EXPECT_FALSE(doc.changed);
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
    const std::string first = ReadBytes(path);
    EXPECT_NE(first.find("ON=-28,18,RESISTANCE\r\nV=7K\r\n"), std::string::npos);

    // Saving again replaces the backup with the file saved before.
    SetResistance(doc, "8K");
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), first);
    EXPECT_NE(ReadBytes(path).find("V=8K\r\n"), std::string::npos);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir"}));
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(CircuitSave, SavingToAnotherPathKeepsTheChangedMark)
{
    SetResistance(doc, "7K");
    ASSERT_EQ(WriteCircuitFile(doc, dir / "copy.cir"), kStatusOk) << Messages();
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(ReadBytes(path), original);
    // A new file has no backup.
    EXPECT_FALSE(fs::exists(dir / "copy.bak_cir"));
}

// A read-only folder or a read-only file (refused also to the super-user, who could write both):
// the old file, its old backup and the changed mark stay, and the message names the file.
TEST_F(CircuitSave, AReadOnlyFolderOrFileKeepsTheOldFile)
{
    WriteBytes(dir / "x.bak_cir", "older backup");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        env.presenter.boxes.clear();
        SetResistance(doc, "7K");
        fs::permissions(folder ? dir.Path() : path, folder ? readOnly : fs::perms::owner_read);
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusAlreadyReported);
        fs::permissions(dir.Path(), fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(doc.changed);
        EXPECT_EQ(ReadBytes(path), original);
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir"}));
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), "older backup");
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        EXPECT_EQ(env.presenter.boxes[0].text, "Permission denied '" + path + "'") << Messages();
    }
}

// The new file is in place when the backup's name turns out to be taken by a folder: the save is
// done, the old file's second name goes, and the message names the backup and the reason.
TEST_F(CircuitSave, ABackupThatCannotBeMadeIsNamedOnceTheFileIsSaved)
{
    fs::create_directory(dir / "x.bak_cir");
    WriteBytes(dir / "x.bak_cir/inside", "kept");
    SetResistance(doc, "7K");
    EXPECT_EQ(WriteCircuitFile(doc, path), kStatusAlreadyReported);
    EXPECT_FALSE(doc.changed);
    EXPECT_NE(ReadBytes(path).find("V=7K\r\n"), std::string::npos);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir"}));
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir/inside"), "kept");
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Is a directory '" + (dir / "x.bak_cir") + "'") << Messages();
}

// A circuit reached through a symbolic link: the file the link points at is replaced, the link
// stays a link, and the backup beside the link holds the previous file.
TEST_F(CircuitSave, ALinkedFileIsReplacedWhereItIs)
{
    fs::create_directory(dir / "real");
    fs::rename(path, dir / "real/x.cir");
    fs::create_symlink(dir / "real/x.cir", path);
    SetResistance(doc, "7K");
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_NE(ReadBytes(dir / "real/x.cir").find("V=7K\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir", "real"}));
    EXPECT_EQ(FilesIn(dir / "real"), (std::set<std::string>{"x.cir"}));
}

// A stream that fails after the first component section: the write goes on into the failed stream,
// the close finds the failure and the temporary file goes.
class FailingFile : public CCirFile {
public:
    explicit FailingFile(const char* after) : after_(after) {}
    void SectionWritten(const char* name) override
    {
        written.push_back(name);
        if (std::strcmp(name, after_) == 0)
            RecordFailure(kStatusNoSpace);
    }
    std::vector<std::string> written;

private:
    const char* after_;
};

TEST_F(CircuitSave, AStreamFailureKeepsTheOldFileAndTheChangedMark)
{
    WriteBytes(dir / "x.bak_cir", "older backup");
    for (const char* after : {"Main", "Comp", "Measurements"}) {
        SCOPED_TRACE(after);
        env.presenter.boxes.clear();
        SetResistance(doc, "7K");
        FailingFile file(after);
        EXPECT_EQ(WriteCircuitFile(doc, path, &file), kStatusAlreadyReported);
        EXPECT_TRUE(doc.changed);
        EXPECT_EQ(ReadBytes(path), original);
        // Every section was still handed to the stream.
        ASSERT_FALSE(file.written.empty());
        EXPECT_EQ(file.written.back(), "Measurements");
        // Only the file and its older backup are there, as they were: no temporary file.
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir"}));
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), "older backup");
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        EXPECT_EQ(env.presenter.boxes[0].text, "No space left on device '" + path + "'");
    }
}

// A write that the system refuses part way (the process's file-size limit lowered below the
// circuit's size, its signal ignored, so that the write fails with EFBIG): the old file, its old
// backup and the changed mark stay, no temporary file is left, and the message gives the system's
// reason with the file's name.
TEST_F(CircuitSave, AWriteTheSystemRefusesKeepsTheOldFileAndTheChangedMark)
{
    WriteBytes(dir / "x.bak_cir", "older backup");
    SetResistance(doc, "7K");
    ASSERT_GT(original.size(), 2048u);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = WriteCircuitFile(doc, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), "older backup");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"x.cir", "x.bak_cir"}));
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "File too large '" + path + "'");
    // The same document saves once the system lets it.
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
    EXPECT_FALSE(doc.changed);
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
}

} // namespace
