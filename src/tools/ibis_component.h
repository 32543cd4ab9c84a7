// The [Component] record and the keywords it owns: [Manufacturer], [Package], [Pin], [Package
// Model], [Pin Mapping], [Diff Pin], [Series Pin Mapping] and [Series Switch Groups]. The column
// headers of the pin tables are checked here and their rows handed to tools/ibis_pin.h,
// tools/ibis_package.h and tools/ibis_series.h; a component is checked for completeness when a keyword of another
// kind ends it, and all components against each other after the file was read.
#pragma once

#include "tools/ibis_parse.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_values.h"

#include <string>

struct PKG;
struct SPINMPG;
struct SSWCH;

// One [Diff Pin] row.
struct DIFPIN {
    DIFPIN* next = nullptr;
    int columns = 0;
    std::string pin;     // up to 5 characters
    std::string invPin;  // up to 5
    IbisValue vdiff;
    IbisValue tdelayTyp;
    IbisValue tdelayMin;
    IbisValue tdelayMax;
};

// The places of a component's Si_location and Timing_location.
enum IbisLocation : int {
    kLocationNotGiven = 0,
    kLocationInvalid = 1,
    kLocationDie = 2,
    kLocationPin = 3,
};

struct CMPNT {
    CMPNT* next = nullptr;
    std::string name;          // up to 40 characters
    std::string manufacturer;  // up to 40
    PKG* package = nullptr;
    int pinColumns = 0;  // 0 until [Pin]; then the columns of its header
    PIN* pins = nullptr;
    std::string packageModel;  // up to 40
    int pinMappingColumns = 0;
    PINMPG* pinMappings = nullptr;
    int diffPinColumns = 0;
    DIFPIN* diffPins = nullptr;
    int seriesPinMappingColumns = 0;
    SPINMPG* seriesPinMappings = nullptr;  // in file order
    SSWCH* switchGroups = nullptr;         // in file order
    int siLocation = kLocationNotGiven;
    int timingLocation = kLocationNotGiven;

    CMPNT() = default;
    CMPNT(const CMPNT&) = delete;
    CMPNT& operator=(const CMPNT&) = delete;
    ~CMPNT();
};

// The component start, its lines and its close (with the keyword that follows).
void CMPNT_Init();
void CMPNT_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
void CMPNT_Close(KEYWORD_ID next);
// The start of a file: no component is open.
void CMPNT_StartFile();
// The checks of all components after the file was read.
void CMPNT_CheckAll(CMPNT* head);
// One [Diff Pin] row under a header of headerColumns (4 or 6), or null.
DIFPIN* DIFPIN_Parse(const std::string& line, int headerColumns);
void DIFPIN_CheckAll(const DIFPIN* diffPins, const PIN* pins, const std::string& component);

// The first component of the list whose name equals the name exactly; null when none does.
const CMPNT* CMPNT_Find(const CMPNT* head, const std::string& name);
