#include "circuit/part_display.h"

#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace part_display {

// A display's key, in the order the section writes them, and the slot of the section's written
// keys it follows (0 "Name", 8 "Enable").
struct CDisplayKey {
    const char* key;
    int after;
    bool onWhenAbsent;
};
constexpr CDisplayKey kDisplayKeys[kPartDisplayCount] = {
    {"ShowPinMarkers", 0, false}, {"Style", 0, false}, {"ShowPackagePins", 8, false},
    {"ShowCurrent", 0, true},     {"ShowPower", 0, true}, {"ShowCondition", 0, true},
};
// The keys after "Name" in the section's order.
constexpr const char* kKeyOrder[] = {"Style", "ShowPinMarkers", "ShowCurrent", "ShowPower", "ShowCondition",
                                     "ShowPackagePins"};
constexpr const char* kPinNamesWord = "ShowPinText";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \r");
    return text.substr(first, last - first + 1);
}

std::string KeyName(const CKeptKey& kept) { return Trimmed(kept.line.substr(0, kept.line.find('='))); }

std::string KeyValue(const CKeptKey& kept)
{
    const size_t equal = kept.line.find('=');
    return equal == std::string::npos ? std::string() : Trimmed(kept.line.substr(equal + 1));
}

bool IsKey(const CKeptKey& kept, const char* key)
{
    return kept.line.find('=') != std::string::npos && strcasecmp(KeyName(kept).c_str(), key) == 0;
}

// The words of a comma list, trimmed.
std::vector<std::string> Words(const std::string& value)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos)
            end = value.size();
        words.push_back(Trimmed(value.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

bool HasWord(const std::string& value, const char* word)
{
    for (const std::string& item : Words(value))
        if (strcasecmp(item.c_str(), word) == 0)
            return true;
    return false;
}

// A value that turns a switch off.
bool SaysOff(const std::string& value)
{
    return strcasecmp(value.c_str(), "False") == 0 || strcasecmp(value.c_str(), "No") == 0 || value == "0";
}

int OrderOf(const std::string& key)
{
    for (size_t i = 0; i < std::size(kKeyOrder); ++i)
        if (strcasecmp(key.c_str(), kKeyOrder[i]) == 0)
            return static_cast<int>(i);
    return static_cast<int>(std::size(kKeyOrder));
}

// A new key line where the section writes it: after the kept lines of earlier slots and the
// display keys before it, ahead of any other line kept at its slot.
void InsertKey(std::vector<CKeptKey>& kept, const CDisplayKey& display, const std::string& line)
{
    const int order = OrderOf(display.key);
    size_t at = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].after < display.after || (kept[i].after == display.after && OrderOf(KeyName(kept[i])) < order))
            at = i + 1;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), CKeptKey{display.after, line});
}

} // namespace part_display

using namespace part_display;

bool PartDisplays(const CCirRecord& part, CPartDisplay display)
{
    const CDisplayKey& row = kDisplayKeys[static_cast<int>(display)];
    if (!part.FileData())
        return row.onWhenAbsent;
    for (const CKeptKey& kept : part.FileData()->keptKeys) {
        if (!IsKey(kept, row.key))
            continue;
        const std::string value = KeyValue(kept);
        if (display == CPartDisplay::kPinNames)
            return HasWord(value, kPinNamesWord);
        if (row.onWhenAbsent)
            return !SaysOff(value);
        return HasWord(value, "True");
    }
    return row.onWhenAbsent;
}

void SetPartDisplay(CCirRecord& part, CPartDisplay display, bool on)
{
    if (PartDisplays(part, display) == on)
        return;
    const CDisplayKey& row = kDisplayKeys[static_cast<int>(display)];
    auto data = part.FileData() ? std::make_shared<CObjectFileData>(*part.FileData()) : std::make_shared<CObjectFileData>();
    std::vector<CKeptKey>& kept = data->keptKeys;
    const std::string key = row.key;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const CKeptKey& line) { return IsKey(line, row.key); });
    if (display == CPartDisplay::kPinNames) {
        // "Style" is a word list: the pin names' word joins it or leaves it, the others stay.
        std::string words;
        if (found != kept.end())
            for (const std::string& word : Words(KeyValue(*found)))
                if (!word.empty() && strcasecmp(word.c_str(), kPinNamesWord) != 0)
                    words += (words.empty() ? "" : ",") + word;
        if (on)
            words += (words.empty() ? "" : ",") + std::string(kPinNamesWord);
        if (found != kept.end()) {
            if (words.empty())
                kept.erase(found);
            else
                found->line = key + "=" + words;
        } else {
            InsertKey(kept, row, key + "=" + words);
        }
    } else {
        // The key is written only for the state that is not the default one.
        const bool written = on != row.onWhenAbsent;
        const std::string line = key + "=" + (on ? "True" : "False");
        if (found != kept.end()) {
            if (written)
                found->line = line;
            else
                kept.erase(found);
        } else if (written) {
            InsertKey(kept, row, line);
        }
    }
    part.EditFileData() = std::move(data);
}
