// What the Preferences tests share: the text of a written settings file, a key's value in one of
// its sections, and the dialog shown on one of its pages.
#pragma once
#include "gui/prefs_dialog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace prefs_helpers {

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a key line of a section of the settings file ("" when the key is not there).
inline std::string SectionValue(const std::string& text, const std::string& section, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside && line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

// The dialog on the page of that template; the page, or null when the dialog has none.
inline CPropertyPage2* ShowPage(CPreferenceDlg& dialog, int templateId)
{
    for (int i = 0; i < dialog.GetPageCount(); ++i)
        if (dialog.GetPage(i)->TemplateId() == templateId)
            dialog.SetActivePage(i);
    return dialog.GetActivePage()->TemplateId() == templateId ? dialog.GetActivePage() : nullptr;
}

} // namespace prefs_helpers
