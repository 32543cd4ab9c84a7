// The pin tables of a component: [Pin] ties each package pin to a signal and a model (a model, a
// model selector, or POWER, GND, NC), optionally with its own R, L and C; [Pin Mapping] ties each
// pin to the buses of its pullup, pulldown and clamp references. The rows are read here with the
// column layout the component found in the header; the checks that tie pins, models, package
// models and bus names together run when the file has been read.
#pragma once

#include "tools/ibis_values.h"

#include <string>

struct PIN {
    PIN* next = nullptr;
    int columns = 0;
    std::string pin;         // up to 5 characters
    std::string signalName;  // up to 20
    std::string modelName;   // up to 20
    IbisValue rPin;
    IbisValue lPin;
    IbisValue cPin;
};

struct PINMPG {
    PINMPG* next = nullptr;
    int columns = 0;
    std::string pin;            // up to 5 characters
    std::string pulldownRef;    // up to 15: a bus name, NC, or empty
    std::string pullupRef;
    std::string gndClampRef;
    std::string powerClampRef;
};

// The places of R_pin, L_pin and C_pin among the three extra [Pin] columns (0, 1, 2).
struct PinColumnOrder {
    int rPin = 0;
    int lPin = 1;
    int cPin = 2;
};

// One [Pin] row under a header of headerColumns (3 or 6): 1 and the new row, 0 when none was made.
int PIN_ParseLine(const std::string& line, int headerColumns, PIN** made, const PinColumnOrder& order);
// Appends the row ("Duplicate Pin '%s'." for a name already in the list; the row is still added).
void PIN_Append(PIN*& pins, PIN* pin);
int PIN_Exists(const PIN* pins, const std::string& name);
int PIN_IsGnd(const PIN* pins, const std::string& name);
int PIN_IsPower(const PIN* pins, const std::string& name);
int PIN_IsPowerOrGnd(const PIN* pins, const std::string& name);
void PIN_FreeList(PIN* pins);
// The checks of a component's pins: their models, the pin mappings, the package model's pins.
void PIN_CheckAll(const PIN* pins, const PINMPG* mappings, const std::string& component,
                  const std::string& packageModel);

// One [Pin Mapping] row under a header of headerColumns (3 or 5).
int PINMPG_ParseLine(const std::string& line, int headerColumns, PINMPG** made);
void PINMPG_Append(PINMPG*& mappings, PINMPG* mapping);
int PINMPG_Contains(const PINMPG* mappings, const std::string& pin);
void PINMPG_FreeList(PINMPG* mappings);
// The checks of a component's pin mappings against its pins and their bus names.
void PINMPG_CheckAll(const PINMPG* mappings, const PIN* pins, const std::string& component);
