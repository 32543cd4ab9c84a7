// The IBIS translator as a batch line runs it: the check run into the report file "$IBIS$.TMP" of
// the data folder, the component and pin of the line looked up in what was read, then the pin's
// buffer models translated into the model library beside the file (its name with the extension
// "lib"), whose test circuit the line then runs.
#pragma once

#include "app/batch_run.h"

#include <string>

// The check report's path: "$IBIS$.TMP" in the first data folder that exists (else the first one
// listed, which is made then).
std::string IbisReportPath();

// The fixture circuit of the switching coefficients: "$IBIS2$.TMP" in the first library folder that
// exists (else the first one listed, which is made then).
std::string IbisFixturePath();

class CIBISDlg;
struct CMPNT;
struct IBIS;

// The translator of a checked root's component with the program's settings: prepared tables,
// GMIN of the Global Settings, the fixture circuit of the library folder run by the program's own
// transient analysis, the library written to output.
void SetUpTranslator(CIBISDlg& translator, IBIS* root, const CMPNT* component, int points, const std::string& output);

// 0 with the library written (its path in *libraryPath), or a delivered status; a component or pin
// not found is set in flags (nothing is translated then).
int TranslateIbisInBatch(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags,
                         std::string* libraryPath);
