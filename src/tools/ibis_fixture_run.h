// The translator's fixture circuits run by the program's own analysis (tools/ibis_coefficients.cpp
// writes them).
#pragma once

#include "tools/ibis_translate.h"

#include <string>

// Opens the text circuit, runs its transient analysis to the end and hands back its plots by time;
// a circuit that does not open or run gives a result that did not run (its messages reported).
FixtureRun RunFixtureCircuit(const std::string& circuitPath);
