// The IBIS check run: opens the report file, writes the banner, resets the log's counters, finds
// the file's IBIS version and reads and checks the file into the current root (versions 2 and 3),
// or runs the IBIS 1.1 compatibility check (version 1), which leaves no root.
#pragma once

#include <string>

// The first line of every check report.
constexpr const char* kIbisCheckBanner = "IBISCHK3 V3.2.8";

// 0 when a checker ran, whatever it found; 15055 when the run could not start (the message shown).
int IBIS_RunCheck(const std::string& ibisPath, const std::string& reportPath);
