#include "netlist/define_table.h"

#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

int MessageSuppressFlag = 0;
int DefineMessageTarget = 0;
CDefineTable CommandLineDefines;

void CDefineEntry::Free() { *this = CDefineEntry{}; }

int CDefineEntry::SetTolerance(CThread*, const char*) { return kStatusOk; }

std::vector<CDefineEntry>* CDefineTable::Level(int level)
{
    if (level < 0 || level >= LevelCount())
        return nullptr;
    return &levels[static_cast<size_t>(level)];
}

void CDefineTable::Clear()
{
    levels.clear();
    symbolCount = 0;
    libraryDefinitionsLoaded = 0;
}

bool CDefineTable::ReserveLevels(int highest)
{
    if (highest >= LevelCount())
        levels.resize(static_cast<size_t>(highest) + 1);
    return true;
}

int CDefineTable::AddStatement(const char*, const CSourceOrigin&, int) { return kStatusOk; }
int CDefineTable::AddSymbol(const char*, const char*, const char*, const CSourceOrigin&, int, const char*)
{
    return kStatusOk;
}
int CDefineTable::AddFormatted(const char*, const char*, ...) { return kStatusOk; }
CDefineEntry* CDefineTable::FindEntry(const char*, int) { return nullptr; }
CDefineEntry* CDefineTable::Lookup(const char*, int, int, int, bool, int* index)
{
    if (index)
        *index = -1;
    return nullptr;
}
int CDefineTable::FindSymbolAtLevel(int, const char*) const { return -1; }

int CDefineTable::Substitute(char** out, int, const char* source, int, uint32_t, int, const CSourceOrigin*, int)
{
    str_free(out);
    *out = str_dup(source ? source : "");
    return *out ? kStatusOk : kStatusOutOfMemory;
}

const char* CDefineTable::ExpandAttribute(CCirObject*, int, int*, bool) { return EmptyString; }
int CDefineTable::ResolveLevel(int, int) { return kStatusOk; }
bool CDefineTable::DetectCycle(CDefineEntry*, CDefineEntry*, int) { return false; }
int CDefineTable::ExpandCall(const CDefineEntry&, const char*, int, int, std::string&, int&) { return kStatusOk; }
CDefineEntry* CDefineTable::FindAt(const char*, int, int, bool& passedHit, bool, int* index)
{
    passedHit = false;
    if (index)
        *index = -1;
    return nullptr;
}

bool IsSimpleValue(const char*) { return false; }
std::string ReplaceFormalArgs(const char* body, const std::vector<std::string>&, const std::vector<std::string>*,
                              const std::vector<std::string>&, bool, bool* markersUsed)
{
    if (markersUsed)
        *markersUsed = false;
    return body ? body : "";
}
char* SymbolScanner::Next(char*, int* length, bool)
{
    *length = 0;
    return nullptr;
}
int ReportExpansionOrigin(CDefineTable*, const CDefineEntry*, int, const char*, const CSourceOrigin*, int,
                          const char*)
{
    return 0;
}

// ---- the run's side ----

CDefineTable* CThread::GetDefineTable(int section)
{
    if (section < 0 || static_cast<size_t>(section) >= defineTables.size())
        return nullptr;
    CDefineTable* table = &defineTables[static_cast<size_t>(section)];
    table->run = this;
    return table;
}

CDefineEntry* CThread::FindDefine(const char*) { return nullptr; }
bool CThread::HasUsedDefines(bool) { return false; }
const char* CThread::ExpandAttribute(CCirObject*, int, int*) { return EmptyString; }
const char* CThread::ExpandAttributeText(CCirObject*, int, int*) { return EmptyString; }
void CThread::ApplyStepValues(CStepRecord&) {}
void CThread::ApplyStepValuesAt(CStepRecord&, int, int) {}
void CThread::InitStepRecord(CStepRecord& record, const CStepDescription* description)
{
    record.description = description;
    record.start = rangeStart;
    record.end = rangeEnd;
    record.step = rangeStep;
    record.valuesWritten = 0;
}
