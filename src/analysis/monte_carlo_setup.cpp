/*
 * Holds the single definition of the program-wide flag, initially clear.
 */
#include "analysis/monte_carlo_setup.h"

int MonteCarloSetupInProgress = 0;
