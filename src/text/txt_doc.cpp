/*
 * This is a document whose text lives in a page of a circuit's main section, together with its
 * loading, saving and editing. A file holds the text followed by an optional trailer of ";$"
 * lines; LoadFile cuts the trailer off and keeps its values in the document and the run, and
 * FileBytes puts it back for SaveFile. Edits reach the page through StorePageText or SplicePage,
 * which both reset its line count. The circuit belongs to the run object, so the methods look the
 * page up anew on each call and cope with its absence.
 */
#include "text/txt_doc.h"

#include "platform/draw_styles.h"
#include "platform/file_names.h"
#include "netlist/if_stack.h"
#include "netlist/run_object.h"
#include "support/file_header.h"
#include "support/file_utils.h"
#include "support/line_reader.h"
#include "support/spice_dialect.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

constexpr int kTextCircuitPanes = 1;

// The count is in ticks of the file system clock, fit for comparing with another value from here
// rather than for showing as a date. The error code form does not throw; 0 stands for a time that
// could not be read.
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
    // An empty file inserts nothing and so sets the fail bit of the string stream, not of the
    // file. Testing only the file for bad lets an empty file load as empty text.
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    bytes = std::move(text).str();
    return true;
}

// ---- the settings trailer ----

constexpr uint32_t kTrailerVersion = MakeVersion(9, 0);

enum class SettingKind { Version, Color, Face, Size, Style, SpiceType };

// The color member is set only for the Color kind and is null otherwise, so the kind must be
// checked before it is used.
struct SettingKey {
    const char* key;   // after ";$", up to the value
    SettingKind kind;
    uint32_t TextPageSettings::*color;
};

// In the order the lines are written; the ";$SpiceType=" line always comes last.
const SettingKey kSettingKeys[] = {
    {"version=", SettingKind::Version, nullptr},
    {"text=#", SettingKind::Color, &TextPageSettings::textColor},
    {"comment_text=#", SettingKind::Color, &TextPageSettings::commentColor},
    {"bgcolor=#", SettingKind::Color, &TextPageSettings::backgroundColor},
    {"DisabledColor=#", SettingKind::Color, &TextPageSettings::disabledColor},
    {"KeyWordColor=#", SettingKind::Color, &TextPageSettings::keywordColor},
    {"EncryptColor=#", SettingKind::Color, &TextPageSettings::encryptedColor},
    {"SearchColor=#", SettingKind::Color, &TextPageSettings::searchColor},
    {"ErrorColor=#", SettingKind::Color, &TextPageSettings::errorColor},
    {"face=", SettingKind::Face, nullptr},
    {"size=", SettingKind::Size, nullptr},
    {"style=", SettingKind::Style, nullptr},
    {"SpiceType=", SettingKind::SpiceType, nullptr},
};

// The key a settings line's text after ";$" begins with; null when it is none of them.
const SettingKey* FindSettingKey(std::string_view line)
{
    // The first key that fits wins. No key in the table is the beginning of another, so the order
    // there is free to follow the writing order; a new key must keep this true. Case matters.
    for (const SettingKey& key : kSettingKeys)
        if (line.starts_with(key.key))
            return &key;
    return nullptr;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Text without a leading number gives 0, "12px" gives 12, and a value beyond the range of int
// stops at its limit instead of wrapping.
int DecimalValue(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The value of a settings line as it is written (after the key).
std::string SettingValueText(const TextPageSettings& settings, const SettingKey& key)
{
    char text[32] = "";
    switch (key.kind) {
    case SettingKind::Version:
        // The version written is that of the current trailer, not the one read from the file. The
        // colors in memory are already in the current order, and this line keeps the next load
        // from exchanging them again.
        return VersionToText(text, sizeof text, kTrailerVersion);
    case SettingKind::Color:
        FormatHtmlColor(text, sizeof text, settings.*key.color);
        return text + 1;   // the key ends in the '#'
    case SettingKind::Face:
        return settings.face;
    case SettingKind::Size:
        return std::to_string(settings.size);
    case SettingKind::Style:
        return std::to_string(settings.style);
    case SettingKind::SpiceType:
        // The dialect belongs to the run and not to the page settings, so FileBytes writes that
        // line itself.
        break;
    }
    return {};
}

// The lowest and third bytes change places and the others stay: 0x00112233 becomes 0x00332211.
// Applying it twice gives the first value back.
uint32_t ExchangeRedAndBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | (color & 0xFF) << 16 | (color >> 16 & 0xFF);
}

// Extensions, upper case with their dot, of the program's reports, listings and data files.
const char* const kNonSpiceExtensions[] = {
    ".IBS", ".TNO", ".ANO", ".DNO", ".HNO", ".INO", ".HWNO", ".SNO", ".IWNO", ".DANO",
    ".DDNO", ".WNO", ".CSV", ".TMC", ".AMC", ".DMC", ".HMC", ".IMC", ".SMC", ".TSA",
    ".ASA", ".DSA", ".HSA", ".ISA", ".SSA", ".BOM", ".OWC", ".TWC", ".AWC", ".DWC",
    ".SVV", ".OPT", ".USR", ".BAT", ".CAP", ".RES", ".IND",
};

// The file filter of Touchstone files, as the open dialog lists it.
constexpr char kTouchstoneFilter[] =
    "Touchstone File (*.S*P;*.Z*P;*.Y*P;*.G1P;*.G2P;*.H1P;*.H2P;*.T1P;*.T2P;*.A1P;*.A2P)|"
    "*.S*P;*.Z*P;*.Y*P;*.G1P;*.G2P;*.H1P;*.H2P;*.T1P;*.T2P;*.A1P;*.A2P|";

// ".S2P", ".Y10P", ".Z3P": S, Y or Z, digits, P.
bool IsNetworkParameterExtension(const std::string& upper)
{
    // Four characters are the least that hold the dot, the letter, one digit and the P; the length
    // test also guards the index 1 read after it.
    if (upper.size() < 4 || (upper[1] != 'S' && upper[1] != 'Y' && upper[1] != 'Z') || upper.back() != 'P')
        return false;
    for (size_t i = 2; i + 1 < upper.size(); ++i)
        if (upper[i] < '0' || upper[i] > '9')
            return false;
    return true;
}

} // namespace

bool IsNonSpiceExtension(const std::string& filePath)
{
    const std::string extension = UpperCopy(std::filesystem::path(filePath).extension().string());
    // An empty string is found in any text, so without this return a file with no extension would
    // pass the filter test below.
    if (extension.empty())
        return false;
    for (const char* known : kNonSpiceExtensions)
        if (extension == known)
            return true;
    // The filter lists ".S*P" with a star, so ".S2P" is not found in it and needs the digit test;
    // ".G1P" stands there literally. The extension is in upper case by now, as both tests expect.
    return std::string_view(kTouchstoneFilter).find(extension) != std::string_view::npos ||
           IsNetworkParameterExtension(extension);
}

CTxtDoc::CTxtDoc() : CCTDoc(kDocText)
{
    CThread* run = GetThread();
    if (!run)
        return;
    run->View().paneLayout = kTextCircuitPanes;
    // The constructor cannot return a status, so a failure is left in createStatus and the
    // document stays without its pages.
    if (run->Circuit().ResizeSections(1) != kStatusOk) {
        createStatus = kStatusOutOfMemory;
        return;
    }
    CCirSection& main = run->Circuit().sections[0];
    main.name = "Main";
    main.enabled = true;
    main.SetType(kSectionMain);
    main.pages.resize(2);
    // Both pages get their kind here, the text page at index 0 and the info page at index 1; only
    // the info page is taken out of printing.
    main.pages[0].SetKind(kPageText, "Text");
    main.pages[1].SetKind(kPageInfo, "Info");
    main.pages[1].print = false;
    run->analysisTextPage = &pageLink;
}

CTxtDoc::~CTxtDoc()
{
    // The run may by now point to another link, which must stay. If it still points to this one,
    // it has to be cleared before the member goes away with the document.
    if (CThread* run = GetThread(); run && run->analysisTextPage == &pageLink)
        run->analysisTextPage = nullptr;
}

CCirPage* CTxtDoc::TextPage() const
{
    CThread* run = GetThread();
    if (!run)
        return nullptr;
    // TextPage gives null when there is no run or no main section. Callers must test for it.
    CCirSection* main = run->Circuit().GetSection(run->Circuit().FindMainSection());
    return main ? main->Page(run->Circuit().FindTextAreaPage(run->Circuit().FindMainSection())) : nullptr;
}

const std::string& CTxtDoc::GetText() const
{
    // The static string gives the returned reference something lasting to refer to when there is
    // no page. Otherwise the reference is to the page's own text and shows later edits.
    static const std::string none;
    const CCirPage* page = TextPage();
    return page ? page->Text() : none;
}

namespace {

// A text or info page takes the text (its line count is counted anew).
void StorePageText(CCirPage* page, const std::string& text)
{
    if (!page)
        return;
    // The text object may not exist yet; setting the page's own kind again provides it before it
    // is dereferenced below.
    if (!page->text)
        page->SetKind(page->kind, nullptr);
    page->text->Edit() = text;
    page->text->lineCount = 0;
}

} // namespace

void CTxtDoc::SetText(const std::string& text)
{
    StorePageText(TextPage(), text);
}

void CTxtDoc::SpliceText(int position, int count, std::string_view text)
{
    SplicePage(TextPage(), position, count, text);
}

void CTxtDoc::SplicePageText(int page, int position, int count, std::string_view text)
{
    SplicePage(MainTextPage(page), position, count, text);
}

void CTxtDoc::SplicePage(CCirPage* page, int position, int count, std::string_view text)
{
    if (!page)
        return;
    if (!page->text)
        page->SetKind(page->kind, nullptr);
    std::string& bytes = page->text->Edit();
    // Negative values are raised to 0 before the cast, which would make them huge, and then both
    // are limited to the text. With 10 bytes, position 8 and count 5, at is 8 and gone is 2; a
    // position past the end appends.
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), bytes.size());
    const size_t gone = std::min(static_cast<size_t>(std::max(count, 0)), bytes.size() - at);
    bytes.replace(at, gone, text);
    page->text->lineCount = 0;
}

CCirPage* CTxtDoc::MainTextPage(int page) const
{
    CThread* run = GetThread();
    CCirSection* main = run ? run->Circuit().GetSection(run->Circuit().FindMainSection()) : nullptr;
    CCirPage* entry = main ? main->Page(page) : nullptr;
    // A page of another kind is treated like a missing one, so the page methods built on this
    // never touch the text of such a page.
    return entry && entry->IsTextPage() ? entry : nullptr;
}

const std::string* CTxtDoc::PageText(int page) const
{
    const CCirPage* entry = MainTextPage(page);
    return entry ? &entry->Text() : nullptr;
}

void CTxtDoc::SetPageText(int page, const std::string& text)
{
    StorePageText(MainTextPage(page), text);
}

void CTxtDoc::ReplaceText(const std::string& text, const char* undoLabel)
{
    // Equal text leaves no undo step and sends no notice of a change.
    if (text == GetText())
        return;
    // The undo step must be saved while the page still holds the old text. A null label makes the
    // change without one.
    if (undoLabel)
        SaveTextUndo(undoLabel);
    // The view is taken before the text changes and handed back with the new text, so that the
    // editor keeps its selection and first line.
    CTextPageView view;
    if (editor)
        view = editor->EditorView();
    SetText(text);
    if (editor)
        editor->ShowText(text, view);
    NotifyChanged();
}

void CTxtDoc::MarkPlainText()
{
    if (CThread* run = GetThread())
        run->spiceDialect = kDialectNone;
}

// Shortens bytes to the text before the trailer. For "R1 1 0", CR LF, ";$size=10", the scan takes
// the size line, stops at "R1 1 0" and leaves that line with its CR LF. Of a key given twice the
// upper line wins, since it is read last.
void CTxtDoc::TakeSettingsTrailer(std::string& bytes, const std::string& filePath)
{
    CThread* run = GetThread();
    TextPageSettings settings;
    bool settingsRead = false;
    bool versionRead = false;
    bool spiceTypeRead = false;
    bool textColorRead = false, commentColorRead = false, backgroundColorRead = false;

    // From the last line that is not empty backwards, as long as the lines are settings lines. A
    // line begins at the start of the text or after LF (CR LF or LF alone); a lone CR joins it to
    // the line before, which ends the trailer.
    size_t cut = bytes.size();
    // Line ends at the very end are skipped for the scan only; cut still stands at the full size,
    // so a text without a trailer keeps them.
    size_t lineEnd = bytes.size();
    while (lineEnd > 0 && IsLineEnd(bytes[lineEnd - 1]))
        --lineEnd;
    while (lineEnd > 0) {
        size_t lineStart = lineEnd;
        while (lineStart > 0 && !IsLineEnd(bytes[lineStart - 1]))
            --lineStart;
        if (lineStart > 0 && bytes[lineStart - 1] == '\r')
            break;
        const std::string_view line(bytes.data() + lineStart, lineEnd - lineStart);
        if (!line.starts_with(";$"))
            break;
        const SettingKey* key = FindSettingKey(line.substr(2));
        // An unknown key ends the trailer, so this line and all above it remain part of the text.
        if (!key)
            break;
        const std::string value(line.substr(2 + std::strlen(key->key)));
        switch (key->kind) {
        case SettingKind::Version:
            settings.version = ParseVersion(value.c_str());
            versionRead = true;
            break;
        case SettingKind::Color:
            settings.*key->color = ParseHtmlColor(value.c_str());
            textColorRead |= key->color == &TextPageSettings::textColor;
            commentColorRead |= key->color == &TextPageSettings::commentColor;
            backgroundColorRead |= key->color == &TextPageSettings::backgroundColor;
            break;
        case SettingKind::Face:
            settings.face = value;
            break;
        case SettingKind::Size:
            settings.size = DecimalValue(value);
            break;
        case SettingKind::Style:
            settings.style = DecimalValue(value);
            break;
        case SettingKind::SpiceType:
            if (run)
                run->spiceDialect = SpiceTypeFromName(TrimmedCopy(value, " \t").c_str());
            spiceTypeRead = true;
            break;
        }
        // A dialect line alone does not count as page settings; FileBytes then writes back that
        // one line and not a full set of defaults.
        settingsRead |= key->kind != SettingKind::SpiceType;
        // The line and everything after it leave the text; the line end before it stays.
        cut = lineStart;
        // Just one line end is stepped over. An empty line among the settings therefore shows up
        // as an empty line in the next pass and ends the trailer.
        lineEnd = lineStart;
        if (lineEnd > 0 && bytes[lineEnd - 1] == '\n')
            --lineEnd;
        if (lineEnd > 0 && bytes[lineEnd - 1] == '\r')
            --lineEnd;
    }
    bytes.resize(cut);

    // A dialect stated in the file takes precedence over what the extension suggests, so this
    // waits until the scan is done.
    if (!spiceTypeRead && IsNonSpiceExtension(filePath))
        MarkPlainText();
    if (!versionRead) {
        // Written before the trailer had a version: these three were stored blue-green-red.
        if (textColorRead)
            settings.textColor = ExchangeRedAndBlue(settings.textColor);
        if (commentColorRead)
            settings.commentColor = ExchangeRedAndBlue(settings.commentColor);
        if (backgroundColorRead)
            settings.backgroundColor = ExchangeRedAndBlue(settings.backgroundColor);
    }
    // The settings are replaced as a whole, so nothing from a file loaded earlier survives.
    pageSettings = settings;
    hasPageSettings = settingsRead;
}

std::string CTxtDoc::FileBytes() const
{
    std::string bytes = GetText();
    const CThread* run = GetThread();
    const char* spiceType = run ? SpiceTypeName(run->spiceDialect) : nullptr;
    if (!hasPageSettings && !spiceType)
        return bytes;
    // The trailer must begin on a line of its own to be recognized on loading. A text "R1" is thus
    // saved with CR LF after it, and comes back with that line end.
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += "\r\n";
    if (hasPageSettings)
        for (const SettingKey& key : kSettingKeys)
            if (key.kind != SettingKind::SpiceType)
                bytes += ";$" + std::string(key.key) + SettingValueText(pageSettings, key) + "\r\n";
    // This line comes last and has no line end of its own; the scan in TakeSettingsTrailer accepts
    // a trailer with or without one.
    if (spiceType)
        bytes += ";$SpiceType=" + std::string(spiceType);
    return bytes;
}

int CTxtDoc::LoadFile(const std::string& filePath)
{
    CThread* run = GetThread();
    std::error_code error;
    // A directory is not a regular file and is reported as not found.
    const bool exists = std::filesystem::is_regular_file(filePath, error);
    std::string bytes;
    if (!exists || !ReadBytes(filePath, bytes)) {
        WaitDialog(run, 0, "E", exists ? kMsgCannotAccessFile : kMsgFileNotFound, filePath.c_str());
        return kStatusAlreadyReported;
    }
    // Tested before the trailer is taken, because that already changes the dialect and the page
    // settings.
    if (!TextPage())
        return kStatusOutOfMemory;
    // The order matters: the trailer is sought from the last byte backwards, so what this call
    // drops from the end must be gone first, and the page must receive only what the trailer
    // leaves.
    DropDosEndOfFile(bytes);
    TakeSettingsTrailer(bytes, filePath);
    SetText(bytes);
    // The steps of the history were steps of the text before.
    ClearUndo();
    SetTitle(filePath);
    fileTime = FileTimeOf(filePath);
    writable = IsFileWritable(filePath.c_str()) != 0;
    changed = false;
    return kStatusOk;
}

// The bytes go to a temporary file beside the target, which then takes its place by renaming; a
// failed write leaves the old file as it was. Unlike LoadFile, a failure is only returned and no
// dialog is shown.
int CTxtDoc::SaveFile(const std::string& filePath)
{
    if (filePath.empty())
        return kMsgCannotAccessFile;
    // A file that cannot be written is not replaced by the new one either.
    std::error_code existing;
    if (std::filesystem::exists(filePath, existing) && !IsFileWritable(filePath.c_str()))
        return kMsgCannotAccessFile;
    const std::string temporary = filePath + ".saving~";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return kMsgCannotAccessFile;
        const std::string bytes = FileBytes();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Writing may only fill the stream's buffer; flushing brings out errors such as a full
        // disk before the stream is tested. The enclosing block closes the file before it is
        // renamed.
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
    // For a new file there is nothing to copy. A failure to set the permissions does not stop the
    // saving.
    if (!error && std::filesystem::exists(status))
        std::filesystem::permissions(temporary, status.permissions(), error);
    if (std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kMsgCannotAccessFile;
    }
    if (filePath != path)
        SetTitle(filePath);
    // The time is read after the renaming, so it is that of the file just written.
    fileTime = FileTimeOf(filePath);
    writable = true;
    changed = false;
    return kStatusOk;
}

// False means either that nothing was done, because an analysis or a missing dialect forbids it,
// or that the page has no conditionals after the update; the caller can't tell the two apart.
bool CTxtDoc::ApplyTextChanges(int page)
{
    CThread* run = GetThread();
    if (!run || currentAnalysisDoc || run->AnalysisRunning() || run->spiceDialect == kDialectNone)
        return false;
    // A text circuit has its pages in the main section.
    const int section = 0;
    run->ClearDefinitions(-1);
    MarkConditionalPages(*run, section, -1);
    run->UpdateDefinitions(section, true, false);
    // The section is looked up after the calls above, and its index is checked before use; a
    // missing section or page gives false.
    const CCirSection* entry =
        section < run->Circuit().SectionCount() ? &run->Circuit().sections[static_cast<size_t>(section)] : nullptr;
    const CCirPage* shown = entry ? entry->Page(page) : nullptr;
    return shown && shown->hasConditionals;
}
