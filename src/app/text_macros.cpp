/*
 * Replaces the dollar macros of a text one after another, each pass over the whole string, with
 * values from the document's path, its save time, the clock and the user settings.
 * InstallDocumentMacros registers the in-place form, which runs an owned C string through the same
 * expansion.
 */
#include "app/text_macros.h"

#include "support/document.h"
#include "circuit/circuit_doc.h"
#include "plots/document_macros.h"
#include "support/date_time_text.h"
#include "support/owned_string.h"
#include "support/program_info.h"
#include "support/text_copy.h"
#include "support/user_identity.h"

#include <ctime>
#include <filesystem>

namespace {

// The old string is freed only once the copy exists, so a failed allocation leaves the text
// unexpanded but valid.
void ExpandInPlace(char** text, CCTDoc* document)
{
    if (!text || !*text)
        return;
    const std::string expanded = ExpandDocumentMacroText(*text, document);
    if (expanded == *text)
        return;
    if (char* copy = str_dup(expanded.c_str())) {
        str_free(text);
        *text = copy;
    }
}

} // namespace

std::string ExpandDocumentMacroText(const std::string& text, const CCTDoc* document)
{
    // Most of the work below touches files and the clock; a text without a dollar sign skips it.
    if (text.find('$') == std::string::npos)
        return text;
    const std::string path = document ? document->path : std::string();
    const std::filesystem::path file(path);
    // Without a path the save time is 0, which makes both saved macros "NA".
    const int64_t saved = path.empty() ? 0 : FileTimeOrOpenDoc(path.c_str());
    const std::time_t now = std::time(nullptr);
    std::string name = file.filename().string();
    // The name ends at the first dot, not the last: "amp.v2.cir" gives "amp".
    name = name.substr(0, name.find('.'));
    std::string folder = file.parent_path().string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';

    // Longer names first, where one begins with another.
    std::string out = text;
    // Dates and times in the form of the International setting.
    const CLanguageForm& form = CurrentLanguageForm();
    const std::tm savedTime = LocalCalendarTime(static_cast<std::time_t>(saved));
    const std::tm nowTime = LocalCalendarTime(now);
    ReplaceAllNoCase(out, "$datesaved", saved > 0 ? FormatDate(savedTime, form) : "NA");
    ReplaceAllNoCase(out, "$timesaved", saved > 0 ? FormatTime(savedTime, form) : "NA");
    ReplaceAllNoCase(out, "$path", folder);
    ReplaceAllNoCase(out, "$ox", ProgramNameAndVersion());
    ReplaceAllNoCase(out, "$date", FormatDate(nowTime, form));
    ReplaceAllNoCase(out, "$time", FormatTime(nowTime, form));
    ReplaceAllNoCase(out, "$user", UserName());
    ReplaceAllNoCase(out, "$company", CompanyName());
    // In the other order "$nameext" would become the bare name followed by "ext".
    ReplaceAllNoCase(out, "$nameext", file.filename().string());
    ReplaceAllNoCase(out, "$name", name);
    return out;
}

void InstallDocumentMacros()
{
    SetDocumentMacroRoutine(ExpandInPlace);
}
