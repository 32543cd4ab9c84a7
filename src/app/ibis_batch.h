// The IBIS translator as a batch line runs it: the check run into the report file "$IBIS$.TMP" of
// the data folder, then the component of the line looked up in what was read. The translation of
// buffer models is not built yet: a file that passes the lookups stops with a message saying so,
// as does a file with keywords the checker does not read yet.
#pragma once

#include "app/batch_run.h"

#include <string>

// The check report's path: "$IBIS$.TMP" in the first data folder that exists (else the first one
// listed).
std::string IbisReportPath();

// 0 or a delivered status; a component not found is set in flags.
int TranslateIbisInBatch(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags);
