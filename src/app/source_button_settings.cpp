/*
 * Saves the presets of the source pages to the settings file and loads them back, one key for a
 * label and one for a text. Key builds the four-part key that SplitKey takes apart, so a change to
 * the form in one has to be matched in the other. Both directions walk the same range of pages and
 * buttons and work straight on the presets that SourcePreset hands out.
 */
#include "app/source_button_settings.h"

#include "app/component_params.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace source_button_settings {

// The pages whose buttons are saved: the functions, not None and not Define.
constexpr int kFirstSavedPage = kPagePulse;
constexpr int kLastSavedPage = kPageGaussian;

std::string Key(char polarity, int page, const char* field, int button)
{
    // For 'I', the pulse page, "Btn" and 3 this gives "I.Pulse.Btn.3".
    return std::string(1, polarity) + "." + SourcePageInfo(page).name + "." + field + "." + std::to_string(button);
}

// Reads "C.PAGE.FIELD.N" (any case): the polarity, page, field ("BTN" or "SETTING") and button;
// false for a key of another form.
bool SplitKey(const char* key, bool* current, int* page, bool* label, int* button)
{
    // The key is cut from both ends: in "I.Pulse.Btn.3" the first dot is at 1, the last at 11 and
    // the middle one at 7. The outputs may already be changed when the result is false, so they
    // count only on true.
    const std::string text = key;
    const size_t first = text.find('.');
    const size_t last = text.rfind('.');
    // A first dot at 1 forces a polarity of one character; a key without dots fails here too.
    if (first != 1 || last == std::string::npos || last <= first)
        return false;
    const char polarity = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (polarity != 'V' && polarity != 'I')
        return false;
    const size_t middle = text.rfind('.', last - 1);
    // With only two dots, as in "V.Btn.1", the backward search lands on the first dot again and
    // the key is refused.
    if (middle == std::string::npos || middle <= first)
        return false;
    const std::string pageName = text.substr(first + 1, middle - first - 1);
    const std::string field = text.substr(middle + 1, last - middle - 1);
    *page = -1;
    for (int p = kFirstSavedPage; p <= kLastSavedPage; ++p)
        if (strcasecmp(pageName.c_str(), SourcePageInfo(p).name) == 0)
            *page = p;
    if (*page < 0)
        return false;
    if (strcasecmp(field.c_str(), "BTN") == 0)
        *label = true;
    else if (strcasecmp(field.c_str(), "SETTING") == 0)
        *label = false;
    else
        return false;
    const std::string number = text.substr(last + 1);
    char* end = nullptr;
    *button = static_cast<int>(std::strtol(number.c_str(), &end, 10));
    *current = polarity == 'I';
    // The end test refuses "3x"; an empty number would pass it, so that is tested separately.
    return !number.empty() && *end == 0 && *button >= 1 && *button < kSourcePresetCount;
}

} // namespace source_button_settings

using namespace source_button_settings;

int ExchangeSourceButtons(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        for (const char polarity : {'V', 'I'})
            for (int page = kFirstSavedPage; page <= kLastSavedPage; ++page)
                for (int button = 1; button < kSourcePresetCount; ++button) {
                    const CSourcePreset& preset = SourcePreset(polarity == 'I', page, button);
                    if (!preset.name.empty())
                        file->WriteKey(Key(polarity, page, "Btn", button).c_str(), preset.name.c_str(), 0);
                    if (!preset.text.empty())
                        file->WriteKey(Key(polarity, page, "Setting", button).c_str(), preset.text.c_str(), 1);
                }
        return file->status;
    }
    // Empty labels and texts are never written, so without this step a preset emptied before
    // saving would keep its old content after reading.
    for (const bool current : {false, true})
        for (int page = kFirstSavedPage; page <= kLastSavedPage; ++page)
            for (int button = 1; button < kSourcePresetCount; ++button)
                SourcePreset(current, page, button) = CSourcePreset{};
    // The lines of a setting's text follow one another under the same key.
    std::string lastSetting;
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        bool current = false;
        bool label = false;
        int page = -1;
        int button = 0;
        // Compared before lastSetting is cleared. Only a setting line sets it again, so a label or
        // an unknown key in between ends the run, and the same key later starts the text afresh.
        const bool continued = strcasecmp(lastSetting.c_str(), key) == 0;
        lastSetting.clear();
        if (!SplitKey(key, &current, &page, &label, &button))
            return;
        CSourcePreset& preset = SourcePreset(current, page, button);
        if (label) {
            preset.name = value;
            return;
        }
        // Two successive lines "A" and "B" under one key become "A\r\nB"; the first replaces, the
        // second appends.
        preset.text = continued ? preset.text + "\r\n" + value : std::string(value);
        lastSetting = key;
    });
}
