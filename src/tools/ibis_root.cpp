#include "tools/ibis_root.h"

#include "tools/ibis_common.h"
#include "tools/ibis_component.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_package.h"
#include "tools/ibis_plausibility.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_schedule.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_submodel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace {

IBIS* g_currentRoot = nullptr;
int g_versionInForce = 0;

// The header keywords seen in the file, the open header and the last header keyword (to route the
// free texts' continuation lines).
struct IbisHeaderState {
    bool seen[KW_COPYRIGHT + 1] = {};
    HDR* open = nullptr;
    KEYWORD_ID last = KW_NOT_KEY;
};

IbisHeaderState g_header;

constexpr size_t kVersionMax = 70;
constexpr size_t kFileNameMax = 24;
constexpr size_t kOldFileNameMax = 12;
constexpr size_t kFileRevMax = 70;
constexpr size_t kDateMax = 40;
constexpr const char* kIbisDosCharacters = "_^$~!#%&-{}()@'`";

template <class Record>
Record* PushRecordFront(Record*& head, Record* record)
{
    Record* old = head;
    record->next = old;
    head = record;
    return old;
}

template <class Record>
void FreeRecordList(Record* head)
{
    while (head) {
        Record* next = head->next;
        delete head;
        head = next;
    }
}

std::string* HeaderFreeText(HDR& header, KEYWORD_ID keyword)
{
    switch (keyword) {
    case KW_SOURCE:
        return &header.source;
    case KW_NOTES:
        return &header.notes;
    case KW_DISCLAIMER:
        return &header.disclaimer;
    case KW_COPYRIGHT:
        return &header.copyright;
    default:
        return nullptr;
    }
}

void CheckHeaderFileName(const std::string& name)
{
    bool period = false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isupper(u)) {
            LOG_ErrorAtLine("File_name '%s' contains an upper case character '%c'.", name.c_str(), c);
        } else if (!std::isalnum(u) && c != '.' && !std::strchr(kIbisDosCharacters, c)) {
            LOG_ErrorAtLine("File_name '%s' contains a character '%c' that is illegal for DOS.", name.c_str(), c);
        } else if (c == '.') {
            if (period)
                LOG_ErrorAtLine("File_name '%s' contains more than one period.", name.c_str());
            period = true;
        }
    }
    if (!period)
        LOG_ErrorAtLine("File_name '%s' must contain one period.", name.c_str());
    CMN_CheckReservedWord(name.c_str());
}

void HeaderKeyword(HDR& header, KEYWORD_ID keyword, const std::string& rest)
{
    bool& seen = g_header.seen[keyword];
    switch (keyword) {
    case KW_IBIS_VER:
        seen = true;
        if (CMN_SetStringOnce(header.ibisVersion, rest, kVersionMax, "IBIS_Version") == 1)
            g_versionInForce = header.ibisVersion[0] == '1' ? 1 : header.ibisVersion[0] == '2' ? 2 : 3;
        break;
    case KW_FILE_NAME:
        if (seen) {
            LOG_ErrorAtLine("Duplicate File_name keyword.");
            break;
        }
        seen = true;
        if (CMN_SetStringOnce(header.fileName, rest, g_versionInForce < 3 ? kOldFileNameMax : kFileNameMax,
                              "File_name") == 1 &&
            !header.fileName.empty())
            CheckHeaderFileName(header.fileName);
        break;
    case KW_FILE_REV:
    case KW_DATE: {
        const bool rev = keyword == KW_FILE_REV;
        if (seen) {
            LOG_ErrorAtLine("%s", rev ? "Duplicate File_Rev keyword." : "Duplicate Date keyword.");
            break;
        }
        seen = true;
        std::string& field = rev ? header.fileRevision : header.date;
        CMN_SetStringOnce(field, rest, rev ? kFileRevMax : kDateMax, rev ? "File_Rev" : "Date");
        CMN_CheckReservedWord(field.c_str());
        break;
    }
    case KW_SOURCE:
    case KW_NOTES:
    case KW_DISCLAIMER:
    case KW_COPYRIGHT: {
        if (seen && keyword != KW_DISCLAIMER) {
            LOG_ErrorAtLine("%s", keyword == KW_SOURCE  ? "Duplicate Source keyword."
                            : keyword == KW_NOTES ? "Duplicate Notes keyword."
                                                  : "Duplicate Copyright keyword.");
            break;
        }
        std::string& text = *HeaderFreeText(header, keyword);
        // A second [Disclaimer] adds its text to the first.
        if (seen)
            text += '\n';
        seen = true;
        text += rest;
        break;
    }
    default:
        LOG_BugAtLine("Bad keyword type passed to hdr.");
        break;
    }
}

}  // namespace

int IBIS_Create()
{
    IBIS* root = new (std::nothrow) IBIS;
    if (!root) {
        LOG_Error("Unable to create IBIS.");
        return 0;
    }
    root->previous = g_currentRoot;
    g_currentRoot = root;
    return 1;
}

int IBIS_GetCurrent(IBIS** root)
{
    *root = g_currentRoot;
    return g_currentRoot ? 1 : 0;
}

int IBIS_GetComponents(const IBIS* root, CMPNT** head)
{
    *head = root->components;
    return *head ? 1 : 0;
}

HDR* IBIS_AddHeader(HDR* header)
{
    return PushRecordFront(g_currentRoot->headers, header);
}

CMPNT* IBIS_AddComponent(CMPNT* component)
{
    return PushRecordFront(g_currentRoot->components, component);
}

MODEL* IBIS_AddModel(MODEL* model)
{
    return PushRecordFront(g_currentRoot->models, model);
}

PKGMDL* IBIS_AddPackageModel(PKGMDL* model)
{
    return PushRecordFront(g_currentRoot->packageModels, model);
}

MSEL* IBIS_AddSelector(MSEL* selector)
{
    return PushRecordFront(g_currentRoot->selectors, selector);
}

SUBMDL* IBIS_AddSubmodel(SUBMDL* submodel)
{
    return PushRecordFront(g_currentRoot->submodels, submodel);
}

void IBIS_ReadFile(const std::string& path, int fileKind)
{
    if (IBIS_Create() == 0)
        return;
    g_currentRoot->path = path.substr(0, kIbisPathMax);
    IBIS_StartFile();
    PARSE_File(path, fileKind);
    if (fileKind == kIbisFileIbs)
        IBIS_CheckAll();
    LOG_Summary();
}

void IBIS_CheckAll()
{
    if (!g_currentRoot)
        return;
    if (g_currentRoot->models) {
        SEM_CheckModels(g_currentRoot->models);
        SEM_CheckModelValues(g_currentRoot->models);
        DRVSH_CheckAll(g_currentRoot->models);
    }
    CMPNT* components = nullptr;
    if (IBIS_GetComponents(g_currentRoot, &components) == 0)
        LOG_Error("Required keyword 'Component' not found.");
    else {
        SEM_CheckComponents(components);
        CMPNT_CheckAll(components);
    }
    if (g_currentRoot->packageModels)
        PKGMDL_CheckDuplicates(g_currentRoot->packageModels);
    if (g_currentRoot->selectors)
        MSEL_CheckAll(g_currentRoot->selectors);
    if (g_currentRoot->submodels) {
        MDL2_CheckSubmodelsUsed(g_currentRoot->models, g_currentRoot->submodels);
        SEM_CheckSubmodels(g_currentRoot->submodels);
    }
    MDL2_CheckSubmodelsDefined(g_currentRoot->models, g_currentRoot->submodels);
    for (const MODEL* model = g_currentRoot->models; model; model = model->next) {
        if (!model->referenced) {
            LOG_Warning("Model %s not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series Pin "
                        "Mapping] sections.\n No more warnings will be generated for un-referenced models",
                        model->name.c_str());
            break;
        }
    }
}

void IBIS_Free(IBIS* root)
{
    if (!root)
        return;
    for (IBIS** link = &g_currentRoot; *link; link = &(*link)->previous) {
        if (*link == root) {
            *link = root->previous;
            break;
        }
    }
    FreeRecordList(root->headers);
    FreeRecordList(root->components);
    for (MODEL* model = root->models; model;) {
        MODEL* next = model->next;
        MDL2_Free(model);
        model = next;
    }
    PKGMDL_FreeList(root->packageModels);
    MSEL_FreeList(root->selectors);
    SUBMDL_FreeList(root->submodels);
    IBIS_StartFile();
    delete root;
}

void IBIS_FreeCurrent()
{
    IBIS_Free(g_currentRoot);
}

void IBIS_StartFile()
{
    g_header = IbisHeaderState{};
    CMPNT_StartFile();
    MDL2_StartFile();
    PKGMDL_StartFile();
    MSEL_StartFile();
    WVFRM_StartFile();
    SUBMDL_StartFile();
}

int IBIS_VersionInForce()
{
    return g_versionInForce;
}

void HDR_Init()
{
    IBIS* root = nullptr;
    std::fill(std::begin(g_header.seen), std::end(g_header.seen), false);
    g_header.open = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("Unable to get ptr to IBIS struct?");
        return;
    }
    HDR* header = new (std::nothrow) HDR;
    if (!header) {
        LOG_ErrorAtLine("Unable to create new File Header structure.");
        return;
    }
    IBIS_AddHeader(header);
    g_header.open = header;
}

void HDR_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    if (lineKind == kIbisKeywordLine) {
        if (!g_header.open) {
            LOG_ErrorAtLine("Orphan File Header keyword.");
            return;
        }
        g_header.last = keyword;
        const char* rest = text.c_str();
        CMN_SkipKeyword(rest);
        HeaderKeyword(*g_header.open, keyword, rest);
        return;
    }
    if (lineKind != kIbisDataLine) {
        LOG_BugAtLine("Bad line type passed to hdr.");
        return;
    }
    std::string* freeText = g_header.open ? HeaderFreeText(*g_header.open, g_header.last) : nullptr;
    if (!freeText) {
        LOG_ErrorAtLine("Orphan Data Line.");
        return;
    }
    *freeText += '\n';
    *freeText += text;
}

void HDR_Close(KEYWORD_ID next)
{
    if (!g_header.open)
        return;
    if (next == KW_IBIS_VER) {
        LOG_ErrorAtLine("Duplicate IBIS_Ver keyword");
        return;
    }
    if (next >= KW_FILE_NAME && next <= KW_COPYRIGHT)
        return;
    CMN_CheckRequiredKeyword("IBIS_Version", g_header.seen[KW_IBIS_VER]);
    CMN_CheckRequiredKeyword("File_name", g_header.seen[KW_FILE_NAME]);
    CMN_CheckRequiredKeyword("File_Rev", g_header.seen[KW_FILE_REV]);
    g_header.open = nullptr;
}
