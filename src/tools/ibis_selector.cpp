/*
 * Collects the model selectors of the current IBIS file in a linked list and checks them once the
 * models are known. MSEL_Init has to come first: it makes a selector, adds it to the file's list
 * and keeps it in g_selector, where MSEL_Line finds it to fill in the name from the keyword line
 * and the entries from data lines. A name that breaks a rule is logged but still stored, cut to
 * its limit. The list and g_selector point at the same objects, which is why MSEL_FreeList also
 * looks at g_selector.
 */
#include "tools/ibis_selector.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_root.h"

#include <new>

namespace {

constexpr size_t kSelectorNameMax = 20;
constexpr size_t kEntryLineMax = 80;

// The selector last started (it stays current after its block closes) and its sub-keyword.
struct SelectorState {
    MSEL* current = nullptr;
    KEYWORD_ID keyword = KW_NOT_KEY;
};

SelectorState g_selector;

// Only the first word after the keyword becomes the name; further words are reported and dropped.
// With no word at all the name stays empty.
void ParseName(MSEL& selector, const char* rest)
{
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("'Model Selector' Keyword Missing name");
        return;
    }
    if (words.found > 1)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", words.found,
                        "Model Selector", 1);
    std::string name = words.tokens[0];
    // The cut comes before the later tests, so two names that differ only after their 20th
    // character count as the same name.
    if (name.size() > kSelectorNameMax) {
        LOG_ErrorAtLine("Model Selector Name Over %d Characters Long", static_cast<int>(kSelectorNameMax));
        name.resize(kSelectorNameMax);
    }
    selector.name = name;
    if (CMN_IsReservedWord(name.c_str()) == 0)
        LOG_ErrorAtLine("Invalid Model SelectorName (\"%s\"); Reserved Word.", name.c_str());
    IBIS* root = nullptr;
    IBIS_GetCurrent(&root);
    // MSEL_Init has already put this selector in the list, so it must be passed over or it would
    // clash with itself.
    for (const MSEL* earlier = root ? root->selectors : nullptr; earlier; earlier = earlier->next) {
        if (earlier != &selector && earlier->name == name) {
            LOG_ErrorAtLine("Model Selector Name Previously Defined (\"%s\")", name.c_str());
            break;
        }
    }
}

// Example: "DRV50 50 ohm driver" gives the model name "DRV50" and the description "50 ohm driver".
// A line with a name alone is reported, but still makes an entry with an empty description.
void ParseEntry(MSEL& selector, const std::string& line)
{
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 2, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("'Model Selector' Keyword: Missing model name");
        return;
    }
    if (words.found == 1)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", 1, "Model Selector", 2);
    MSELENTRY* entry = new (std::nothrow) MSELENTRY;
    if (!entry) {
        LOG_ErrorAtLine("Unable to create new MSEL Model.");
        return;
    }
    const std::string& first = words.tokens[0];
    entry->modelName = first.substr(0, kSelectorNameMax);
    if (first.size() > kSelectorNameMax)
        LOG_ErrorAtLine("Model Name Over %d Characters Long", static_cast<int>(kSelectorNameMax));
    if (CMN_StrEqualNoCase(entry->modelName.c_str(), "NA"))
        LOG_ErrorAtLine("Invalid Model Name (\"NA\")");
    // The description is taken from the line itself, not from the words, so its inner blanks
    // survive. The skip uses the uncut length of the first word; the cut name would leave the tail
    // of a long name in the description.
    const char* description = CMN_SkipBlanks(line.c_str());
    description = CMN_SkipBlanks(description + first.size());
    entry->description = description;
    // The name has at most 20 characters here, so room is at least 60 and the unsigned subtraction
    // cannot wrap. "DRV50" leaves 75.
    const size_t room = kEntryLineMax - entry->modelName.size();
    if (entry->description.size() > room) {
        LOG_ErrorAtLine("Model Descriptor string '%s' is too long, truncating to %u characters.", description,
                        static_cast<unsigned>(room));
        entry->description.resize(room);
    }
    // The walk does two jobs: it reports each earlier entry of the same name and ends at the null
    // link where the new entry goes. A duplicate is appended all the same.
    MSELENTRY** link = &selector.entries;
    for (; *link; link = &(*link)->next)
        if ((*link)->modelName == entry->modelName)
            LOG_ErrorAtLine("Model '%s'. already used in this Model Selector", entry->modelName.c_str());
    *link = entry;
}

}  // namespace

void MSEL_Init()
{
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:MSEL_Init unable to get IBIS?", "ibis\\MSEL", 67);
        return;
    }
    MSEL* selector = new (std::nothrow) MSEL;
    if (!selector) {
        LOG_ErrorAtLine("Unable to create new MSEL.");
        return;
    }
    g_selector.current = selector;
    IBIS_AddSelector(selector);
}

void MSEL_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    MSEL* selector = g_selector.current;
    if (!selector) {
        LOG_ErrorAtLine("%s", lineKind == kIbisKeywordLine ? "Orphan Model Selector keyword." : "Orphan Data Line.");
        return;
    }
    if (lineKind == kIbisKeywordLine) {
        // The keyword is stored even when it turns out to be illegal, so that the data lines after
        // it are reported as orphans and not added as entries.
        g_selector.keyword = keyword;
        const char* rest = text.c_str();
        CMN_SkipKeyword(rest);
        if (keyword == KW_MODEL_SELECTOR)
            ParseName(*selector, rest);
        else
            LOG_BugAtLine("%s:%d:Illegal keyword.", "ibis\\MSEL", 145);
        return;
    }
    if (lineKind != kIbisDataLine) {
        LOG_BugAtLine("%s:%d:Illegal line type received.", "ibis\\MSEL", 163);
        return;
    }
    if (g_selector.keyword == KW_MODEL_SELECTOR)
        ParseEntry(*selector, text);
    else
        LOG_ErrorAtLine("Orphan Data line.");
}

void MSEL_Close()
{
    // Only reads the selector. It stays current after this call.
    const MSEL* selector = g_selector.current;
    if (!selector)
        return;
    if (!selector->entries)
        LOG_Error("Model Selector: '%s' has no models defined", selector->name.c_str());
    else if (!selector->entries->next)
        LOG_Warning("Model Selector: '%s' has only one model defined", selector->name.c_str());
}

void MSEL_StartFile()
{
    g_selector = SelectorState{};
}

int MSEL_Exists(const MSEL* head, const std::string& name)
{
    for (const MSEL* selector = head; selector; selector = selector->next)
        if (selector->name == name)
            return 1;
    return 0;
}

void MSEL_CheckAll(const MSEL* head)
{
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_Bug("%s:%d:Unable to get IBIS?", "ibis\\MSEL", 567);
        return;
    }
    for (const MSEL* selector = head; selector; selector = selector->next) {
        if (MDL2_FindAndMark(root->models, selector->name) == 1)
            LOG_Error("'%s' is the name of a Model and a Model Selector", selector->name.c_str());
        for (const MSELENTRY* entry = selector->entries; entry; entry = entry->next) {
            // Looked up before the condition below, because the call also marks the model as
            // referenced; inside the condition, short-circuiting could skip the marking.
            const bool found = MDL2_FindAndMark(root->models, entry->modelName) == 1;
            // A result of 1 means the word is not reserved. A reserved word is therefore accepted
            // as an entry without a model, unless the file has no models at all, when each entry
            // is reported.
            if (!root->models || (CMN_IsReservedWord(entry->modelName.c_str()) == 1 && !found))
                LOG_Error("Model '%s' in Model Selector '%s' is not defined in the file", entry->modelName.c_str(),
                          selector->name.c_str());
        }
    }
}

void MSEL_FreeList(MSEL* head)
{
    while (head) {
        MSEL* next = head->next;
        // Without this, a later MSEL_Line or MSEL_Close would use a deleted selector.
        if (head == g_selector.current)
            g_selector.current = nullptr;
        for (MSELENTRY* entry = head->entries; entry;) {
            MSELENTRY* after = entry->next;
            delete entry;
            entry = after;
        }
        delete head;
        head = next;
    }
}
