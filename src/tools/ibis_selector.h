// [Model Selector] (IBIS 3 files): a name under which a pin chooses among several models, each
// with a short description. The entries are checked against the file's models after reading.
#pragma once

#include "tools/ibis_parse.h"

#include <string>

struct MODEL;

struct MSELENTRY {
    MSELENTRY* next = nullptr;
    std::string modelName;    // up to 20 characters
    std::string description;  // name and description fit in 80 characters
    MODEL* model = nullptr;   // set by the translator
};

struct MSEL {
    MSEL* next = nullptr;
    MSELENTRY* entries = nullptr;  // in file order
    std::string name;              // up to 20 characters
};

void MSEL_Init();
void MSEL_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
// The selector's block ends (at the next keyword line).
void MSEL_Close();
void MSEL_StartFile();
// 1 when a selector has exactly the name.
int MSEL_Exists(const MSEL* head, const std::string& name);
// After reading: selector names against model names, every entry against the models.
void MSEL_CheckAll(const MSEL* head);
void MSEL_FreeList(MSEL* head);
