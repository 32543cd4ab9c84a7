// The [Model] record: its name, its ranges and references, and its V-I tables are read and
// checked here. Its sub-parameters and its other keywords are noted as not checked yet
// (IBIS_NoteUnchecked).
#pragma once

#include "tools/ibis_parse.h"

#include <memory>
#include <string>

struct CRV;
struct RNG;

// The model's triples read from keyword lines, in the order [Temperature Range], [Voltage Range],
// [Pullup Reference], [Pulldown Reference], [POWER Clamp Reference], [GND Clamp Reference],
// [Rgnd], [Rpower], [Rac], [Cac].
constexpr int kModelRanges = 10;

struct MODEL {
    MODEL* next = nullptr;
    std::string name;  // up to 20 characters
    // The V-I tables in the order [Pulldown], [Pullup], [GND Clamp], [POWER Clamp].
    CRV* tables[4] = {};
    std::unique_ptr<RNG> ranges[kModelRanges];
    // Named by a [Pin], a [Model Selector] or another record that uses the model.
    bool referenced = false;
};

// 1 when a model of the list has exactly the name; that model is marked as referenced.
int MDL2_FindAndMark(MODEL* head, const std::string& name);

// The model start, its lines and its close (with the keyword that follows).
void MDL2_Init();
void MDL2_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
void MDL2_Close(KEYWORD_ID next);
// The start of a file: no model is open.
void MDL2_StartFile();
// Frees a model and what it owns.
void MDL2_Free(MODEL* model);
