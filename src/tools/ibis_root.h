// The root record of one IBIS file and its file header. Every record the checker reads hangs off
// the root; the roots form a stack whose newest is the current root. Lists grow at their heads, so
// each holds its records in the reverse of the file's order.
//
// The file header: [IBIS Ver], [File Name], [File Rev], [Date] and the free texts [Source],
// [Notes], [Disclaimer], [Copyright]. The version number of [IBIS Ver] (1, 2, or 3 for anything
// else) steers the reader's keyword table and the length of [File Name].
#pragma once

#include "tools/ibis_parse.h"

#include <string>
#include <vector>

struct HDR {
    HDR* next = nullptr;
    std::string ibisVersion;   // up to 70 characters
    std::string fileName;      // up to 24 (12 before version 3)
    std::string fileRevision;  // up to 70
    std::string date;          // up to 40
    std::string source;        // the free texts, their lines joined by line feeds
    std::string notes;
    std::string disclaimer;
    std::string copyright;
};

struct CMPNT;
struct MODEL;
struct MSEL;
struct PKGMDL;
struct SUBMDL;

struct IBIS {
    IBIS* previous = nullptr;
    HDR* headers = nullptr;
    CMPNT* components = nullptr;
    MODEL* models = nullptr;
    PKGMDL* packageModels = nullptr;
    MSEL* selectors = nullptr;
    SUBMDL* submodels = nullptr;
    std::string path;
};

// A new root, made current: 1, or 0 after "Unable to create IBIS.".
int IBIS_Create();
// The current root: 1, or 0 when there is none.
int IBIS_GetCurrent(IBIS** root);
int IBIS_GetComponents(const IBIS* root, CMPNT** head);
// Puts the record at the head of the current root's list; the old head.
HDR* IBIS_AddHeader(HDR* header);
CMPNT* IBIS_AddComponent(CMPNT* component);
MODEL* IBIS_AddModel(MODEL* model);
PKGMDL* IBIS_AddPackageModel(PKGMDL* model);
MSEL* IBIS_AddSelector(MSEL* selector);
SUBMDL* IBIS_AddSubmodel(SUBMDL* submodel);
// Creates a root, reads the file into it, checks an IBIS file after reading, writes the summary.
void IBIS_ReadFile(const std::string& path, int fileKind);
// The checks after an IBIS file was read.
void IBIS_CheckAll();
void IBIS_Free(IBIS* root);
// Forgets the open blocks of every record kind: the start of a file.
void IBIS_StartFile();
void IBIS_FreeCurrent();

// The IBIS version in force while a file is read: the number of the last [IBIS Ver] stored (0
// before the first).
int IBIS_VersionInForce();

void HDR_Init();
void HDR_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
void HDR_Close(KEYWORD_ID next);

