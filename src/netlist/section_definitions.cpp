#include "netlist/section_definitions.h"

#include "analysis/monte_carlo_setup.h"
#include "app/main_frame.h"
#include "circuit/cir_object.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/value_eval.h"

#include <algorithm>
#include <new>
#include <strings.h>
#include <utility>

namespace {

// Options of the substitution of a symbol's value before it is evaluated.
constexpr uint32_t kValueSubstituteOptions = 0x12;

} // namespace

void ClearParameterRecord(CParameterRecord& record)
{
    record = CParameterRecord{};
}

void FreeParameterRecord(CParameterRecord& record)
{
    // Swapping with empty containers gives their memory back, which clear() alone does not.
    CParameterRecord empty;
    std::swap(record, empty);
}

char* GetPartNameUpper(char* buffer, int size, const CCirObject* element)
{
    const std::string part = element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string();
    char* text = nullptr;
    if (buffer && size > 0 && part.size() < static_cast<size_t>(size)) {
        text = buffer;
    } else if (part.empty()) {
        return EmptyString;
    } else {
        text = static_cast<char*>(MyMalloc(part.size() + 1));
        if (!text)
            return nullptr;
    }
    for (size_t i = 0; i < part.size(); ++i)
        text[i] = ToUpperMap(part[i]);
    text[part.size()] = 0;
    return text;
}

void FreeStringUnless(char** text, const char* keep)
{
    if (text && *text != keep)
        str_free(text);
}

// ---- the run object ----

void CThread::ClearDefinitions(int section)
{
    const int sectionCount = static_cast<int>(std::max(defineTables.size(), arrayItems.size()));
    for (int i = 0; i < sectionCount; ++i) {
        if (section != -1 && i != section)
            continue;
        if (CDefineTable* table = GetDefineTable(i))
            table->Clear();
        ClearArrays(i);
    }
    FreeLevels();
    // Loaded library definitions went with the tables; every section loads them again on demand.
    for (CDefineTable& table : defineTables)
        table.libraryDefinitionsLoaded = 0;
}

void CThread::EvaluateDefineValues()
{
    CDefineTable* table = RunDefineTable();
    if (!table)
        return;
    const bool fromSaved = RunInProgress && !MonteCarloSetupInProgress;
    for (int level = 0; level < table->LevelCount(); ++level) {
        std::vector<CDefineEntry>& symbols = *table->Level(level);
        if (fromSaved) {
            // The analysis fixed the numbers of its cases before it ran: take them over by name.
            std::vector<CDefineEntry>* saved = savedDefineTable.Level(level);
            if (!saved)
                continue;
            for (CDefineEntry& symbol : symbols)
                for (const CDefineEntry& kept : *saved)
                    if (strcasecmp(kept.name.c_str(), symbol.name.c_str()) == 0) {
                        symbol.numericValue = kept.numericValue;
                        break;
                    }
            continue;
        }
        for (CDefineEntry& symbol : symbols) {
            if (symbol.HasParameters())
                continue;
            char* substituted = nullptr;
            const int status = table->Substitute(&substituted, level, symbol.value.c_str(), 0, kValueSubstituteOptions);
            if (status == kStatusOk && substituted) {
                char* message = nullptr;
                symbol.numericValue = EvalValueErr(substituted, &message, this, false);
                str_free(&message);
            }
            str_free(&substituted);
        }
    }
}

int CThread::AddTiePair(int first, int second)
{
    if (first >= 0 && second >= 0 && first == second)
        return kStatusOk;
    if (first < 0 && second >= 0)
        std::swap(first, second);
    try {
        tiePairs.push_back(CTiePair{first, second});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void CThread::FreeTiePairs()
{
    tiePairs.clear();
    tiePairs.shrink_to_fit();
}
