// The package of a component: the lumped R_pkg, L_pkg and C_pkg of its [Package] keyword, and the
// package models ([Define Package Model] ... [End Package Model]) that describe a package pin by
// pin, with R, L and C matrices (tools/ibis_matrix.h) or, in IBIS 3 files with [Number Of
// Sections], a chain of R/L/C sections per pin with forks. Package models stand in the IBIS file
// or in package files (".pkg") of its folder, which are read when a component names a package
// model that the IBIS file lacks.
#pragma once

#include "tools/ibis_parse.h"
#include "tools/ibis_values.h"

#include <memory>
#include <string>
#include <vector>

struct MTX;

// [Package] of a component.
struct PKG {
    std::unique_ptr<RNG> rPkg;
    std::unique_ptr<RNG> lPkg;
    std::unique_ptr<RNG> cPkg;
};

// One element of a pin's section chain: a section, or a fork whose branch starts at branch (the
// main chain goes on with next).
struct SECTNODE {
    SECTNODE* next = nullptr;
    bool isSection = true;
    SECT* section = nullptr;
    SECTNODE* branch = nullptr;
};

struct PKGMDL {
    PKGMDL* next = nullptr;
    std::string name;          // up to 40 characters
    std::string manufacturer;  // up to 40
    std::string oem;           // up to 40
    std::string description;   // up to 60
    unsigned numberOfPins = 0;
    unsigned numberOfSections = 0;
    std::vector<std::string> pinNames;      // numberOfPins slots once the first name came, empty ones unfilled
    std::vector<SECTNODE*> pinSections;     // for sectioned models, the chain of each pin
    MTX* matrices[3] = {};                  // resistance, inductance, capacitance
};

// [Package] of a component: a new empty record (0 after "Unable to allocate a Package").
int PKG_Alloc(PKG** slot);
// One R_pkg, L_pkg or C_pkg line.
void PKG_ParseLine(PKG& package, const std::string& line);
// At the component's end: the three sub-parameters are required.
void PKG_CheckRequired(const PKG& package);
void PKG_Free(PKG* package);

void PKGMDL_Init();
void PKGMDL_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
// Called with every new keyword while a package model is open; its end checks run when the
// keyword is not one of the package model's.
void PKGMDL_Close(KEYWORD_ID next);
// The start of a file: no package model is open.
void PKGMDL_StartFile();
// 1 (and the model in *found) when a package model of the list has exactly that name.
int PKGMDL_Find(PKGMDL* head, const std::string& name, PKGMDL** found = nullptr);
// The place (from 1) of the pin among the current package model's [Pin Numbers]; 0 when absent.
unsigned PKGMDL_PinIndex(const std::string& pin);
// Steps through the [Pin Numbers] of the named model: the first name when first is set, else the
// one after the last given; 1 and the name, or 0 at the end, at an empty slot or for no such model.
int PKGMDL_NextPin(PKGMDL* head, const std::string& name, bool first, std::string& pin);
// Reads the package files of the IBIS file's folder that define the model: 1 when one did.
int PKGMDL_SearchFiles(const std::string& name);
// 1 when the package file holds a [Define Package Model] whose name begins with the name.
int PKGMDL_FileDefines(const std::string& path, const std::string& name);
void PKGMDL_CheckDuplicates(const PKGMDL* head);
void PKGMDL_FreeList(PKGMDL* head);
// The number of sections of a chain, each fork's branch counted in full.
unsigned PKGMDL_CountSections(const SECTNODE* chain);
