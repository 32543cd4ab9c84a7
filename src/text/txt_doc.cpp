#include "text/txt_doc.h"

#include "platform/file_names.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

constexpr int kTextCircuitPanes = 1;

int64_t FileTimeOf(const std::string& filePath)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(filePath, error);
    return error ? 0 : static_cast<int64_t>(stamp.time_since_epoch().count());
}

// The whole file as bytes; false when it can't be opened or read.
bool ReadBytes(const std::string& filePath, std::string& bytes)
{
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    bytes = std::move(text).str();
    return true;
}

} // namespace

CTxtDoc::CTxtDoc() : CCTDoc(kDocText)
{
    CThread* run = GetThread();
    if (!run)
        return;
    run->paneLayout = kTextCircuitPanes;
    if (run->ResizeSections(1) != kStatusOk) {
        createStatus = kStatusOutOfMemory;
        return;
    }
    CCirSection& main = run->sections[0];
    main.name = "Main";
    main.enabled = true;
    main.SetType(kSectionMain);
    main.pages.resize(2);
    main.pages[0].SetKind(kPageText, "Text");
    main.pages[1].SetKind(kPageInfo, "Info");
    main.pages[1].print = false;
    run->analysisTextPage = &pageLink;
}

CTxtDoc::~CTxtDoc()
{
    if (CThread* run = GetThread(); run && run->analysisTextPage == &pageLink)
        run->analysisTextPage = nullptr;
}

CCirPage* CTxtDoc::TextPage() const
{
    CThread* run = GetThread();
    if (!run)
        return nullptr;
    CCirSection* main = run->GetSection(run->FindMainSection());
    return main ? main->Page(run->FindTextAreaPage(run->FindMainSection())) : nullptr;
}

const std::string& CTxtDoc::GetText() const
{
    static const std::string none;
    const CCirPage* page = TextPage();
    return page ? page->Text() : none;
}

void CTxtDoc::SetText(const std::string& text)
{
    CCirPage* page = TextPage();
    if (!page)
        return;
    if (!page->text)
        page->SetKind(page->kind, nullptr);
    page->text->text = text;
    page->text->lineCount = 0;
}

void CTxtDoc::CTextPageLink::ReplaceText(const std::string& text, const char*)
{
    if (text == document.GetText())
        return;
    document.SetText(text);
    document.MarkChanged();
}

int CTxtDoc::LoadFile(const std::string& filePath)
{
    CThread* run = GetThread();
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(filePath, error);
    std::string bytes;
    if (!exists || !ReadBytes(filePath, bytes)) {
        WaitDialog(run, 0, "E", exists ? kMsgCannotAccessFile : kMsgFileNotFound, filePath.c_str());
        return kStatusAlreadyReported;
    }
    if (!TextPage())
        return kStatusOutOfMemory;
    SetText(bytes);
    SetTitle(filePath);
    fileTime = FileTimeOf(filePath);
    changed = false;
    return kStatusOk;
}

int CTxtDoc::SaveFile(const std::string& filePath)
{
    if (filePath.empty())
        return kMsgCannotAccessFile;
    const std::string temporary = filePath + ".saving~";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return kMsgCannotAccessFile;
        const std::string& text = GetText();
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            file.close();
            std::remove(temporary.c_str());
            return kMsgCannotAccessFile;
        }
    }
    // The replaced file keeps its permissions.
    std::error_code error;
    const auto status = std::filesystem::status(filePath, error);
    if (!error && std::filesystem::exists(status))
        std::filesystem::permissions(temporary, status.permissions(), error);
    if (std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kMsgCannotAccessFile;
    }
    if (filePath != path)
        SetTitle(filePath);
    fileTime = FileTimeOf(filePath);
    changed = false;
    return kStatusOk;
}
