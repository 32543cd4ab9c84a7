// Program-wide state of the Monte Carlo case set-up.
#pragma once

// Set while the Monte Carlo code prepares a case (draws the toleranced values); the symbols of a run
// then take their numbers from their own values, not from the symbols saved for the analysis.
extern int MonteCarloSetupInProgress;
