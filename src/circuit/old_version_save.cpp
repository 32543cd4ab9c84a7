/*
 * Writes a circuit in the file format of an earlier release, chosen from a fixed table. For
 * versions with a single text page, the text pages of the run section are first merged into one
 * and the page numbers of objects and texts adjusted. The merge changes the live document, so a
 * backup made before it puts the pages back once writing has ended, whether it succeeded or not.
 */
#include "circuit/old_version_save.h"

#include "circuit/cir_file.h"
#include "circuit/cir_file_positional.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/document.h"
#include "support/file_utils.h"
#include "support/list_records.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr COldVersionTarget kTargets[] = {
    {"OX10", 0xA0001},
    {"OX9", 0x90000},
    {"OX8", 0x80001},
    {"OX7", 0x70000},
    {"OX6", 0x60000},
    {"OX5 Version 2", 0x50014},
    {"OX5 Version 1", kLastPositionalVersion},
};

// The releases before 8 have one text page per circuit.
constexpr uint32_t kLastSingleTextPageVersion = 0x70000;

uint32_t g_lastOldVersion = 0xA0001;

int RunSectionOf(const CThread& run)
{
    // Without a run section the main one is taken, and a search result below 0 becomes 0. The
    // index can still lie past the last section, so callers compare it with SectionCount.
    return run.runSection >= 0 ? run.runSection : std::max(0, run.Circuit().FindMainSection());
}

// What the merge changes, to put it back once the file is written: the run section's record (its
// pages and panes) and the page of every object and text.
class CMergeBackup {
public:
    explicit CMergeBackup(CThread& run) : run_(run), index_(RunSectionOf(run))
    {
        if (index_ < run.Circuit().SectionCount())
            section_ = run.Circuit().sections[static_cast<size_t>(index_)];
        // Pages are remembered by list position, for objects of all sections. The destructor walks
        // the lists in the same way, so nothing may be added, removed or reordered while the
        // backup lives.
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
            if (const CCirRecord* object = ObjectOfNode(node))
                objectPages_.push_back(object->page);
        for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next)
            if (const CCirText* text = GridTextOfNode(node))
                textPages_.push_back(text->page);
    }
    CMergeBackup(const CMergeBackup&) = delete;
    CMergeBackup& operator=(const CMergeBackup&) = delete;

    ~CMergeBackup()
    {
        // The whole section record goes back, so any other change made to it in the meantime is
        // undone as well.
        if (index_ < run_.Circuit().SectionCount())
            run_.Circuit().sections[static_cast<size_t>(index_)] = std::move(section_);
        size_t i = 0;
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node); object && i < objectPages_.size())
                object->page = objectPages_[i++];
        i = 0;
        for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next)
            if (CCirText* text = GridTextOfNode(node); text && i < textPages_.size())
                text->page = textPages_[i++];
    }

private:
    CThread& run_;
    int index_;
    CCirSection section_;
    std::vector<int> objectPages_;
    std::vector<int> textPages_;
};

// Deletes a page of the section: the objects and texts of the later pages move down with them.
void DeletePage(CThread& run, int section, int page)
{
    std::vector<CCirPage>& pages = run.Circuit().sections[static_cast<size_t>(section)].pages;
    pages.erase(pages.begin() + page);
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node);
            object && object->section == section && object->page > page)
            --object->page;
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next)
        if (CCirText* text = GridTextOfNode(node);
            text && text->section == section && text->page > page)
            --text->page;
}

} // namespace

std::span<const COldVersionTarget> OldVersionTargets()
{
    return kTargets;
}

uint32_t OldVersionOfText(const std::string& text)
{
    const std::string wanted = TrimmedCopy(text, " \t");
    for (const COldVersionTarget& target : kTargets)
        if (strcasecmp(target.text, wanted.c_str()) == 0)
            return target.version;
    return 0;
}

const char* OldVersionText(uint32_t version)
{
    for (const COldVersionTarget& target : kTargets)
        if (target.version == version)
            return target.text;
    return "";
}

uint32_t LastOldVersion()
{
    return g_lastOldVersion;
}

// Undoes nothing itself: a caller that wants the pages back must hold a CMergeBackup made before
// the call.
int MergeTextPagesForOldVersion(CCTDoc& doc)
{
    CThread* run = doc.GetThread();
    if (!run)
        return kStatusOutOfMemory;
    const int index = RunSectionOf(*run);
    if (index >= run->Circuit().SectionCount())
        return kStatusOk;
    CCirSection& section = run->Circuit().sections[static_cast<size_t>(index)];
    CCirPage merged;
    bool copied = false;
    std::string text;
    for (const CCirPage& page : section.pages) {
        if (page.kind != kPageText)
            continue;
        if (!copied) {
            merged = page;
            copied = true;
        }
        const std::string& own = page.Text();
        if (TrimmedCopy(own, " \t\r\n").empty())
            continue;
        // The heading stands only between texts and names the page that follows it; the first text
        // that is not blank gets none.
        if (!text.empty())
            text += "\r\n;***** From page " + page.name + " \r\n";
        text += own + "\r\n";
    }
    // Goes from the last page down, so that erasing one does not shift those still to be visited.
    // With pages drawing, text, drawing, text, pages 3 and 1 go, and objects on page 2 end on page
    // 1.
    for (int page = section.PageCount() - 1; page >= 0; --page)
        if (section.pages[static_cast<size_t>(page)].IsTextPage())
            DeletePage(*run, index, page);
    // Done before the merged page is added: a pane that showed page 3 goes to page 1 when two
    // pages are left.
    for (int& shown : section.currentPage)
        if (shown >= section.PageCount())
            shown = std::max(0, section.PageCount() - 1);
    // The copied page may still share its text with the page held in the backup, so the merged
    // text needs an object of its own. The page is added even if the section had no text page.
    merged.text = std::make_shared<CPageText>();
    merged.SetKind(kPageText, "Text");
    merged.text->Edit() = text;
    section.pages.push_back(std::move(merged));
    return kStatusOk;
}

std::string OldVersionFileName(const CCTDoc& doc, const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path file(name);
    // For a document /work/amp.cir the name "old" becomes /work/old.cir, while "old.mac" keeps its
    // extension.
    if (!file.has_extension())
        file.replace_extension(fs::path(doc.path).extension());
    if (file.is_relative() && !doc.path.empty())
        file = fs::path(doc.path).parent_path() / file;
    return file.lexically_normal().string();
}

int SaveCircuitAsOldVersion(CCTDoc& doc, uint32_t version, const std::string& fileName)
{
    CThread* run = doc.GetThread();
    if (!run || OldVersionText(version)[0] == 0) {
        WaitDialog(nullptr, 0, "E", kMsgOldVersionUnknown, doc.path.c_str(),
                   OldVersionText(version));
        return kStatusAlreadyReported;
    }
    const std::string path = OldVersionFileName(doc, fileName);
    if (CheckFileNameInUse(nullptr, doc.window, path.c_str()) != kStatusOk)
        return kStatusAlreadyReported;
    g_lastOldVersion = version;
    int status = kStatusOk;
    {
        // The merged page exists only while the file is written.
        std::unique_ptr<CMergeBackup> backup;
        // 0x70000 itself is still merged, 0x80001 keeps its separate text pages. The backup has to
        // exist before the merge starts.
        if (version <= kLastSingleTextPageVersion) {
            backup = std::make_unique<CMergeBackup>(*run);
            status = MergeTextPagesForOldVersion(doc);
        }
        if (status == kStatusOk && version == kLastPositionalVersion) {
            // A protected circuit stays protected in every version it is saved in.
            status = WriteOldVersionFile(doc, path);
            if (status == kStatusOk)
                status = ProtectSavedFile(doc, path);
        } else if (status == kStatusOk) {
            status = WriteCircuitFile(doc, path, version);
        }
    }
    // The time is read from the document's own path, not from the file just written, and after a
    // failed write too.
    if (!doc.path.empty())
        doc.fileTime = FileModTime(doc.path.c_str());
    return status;
}
