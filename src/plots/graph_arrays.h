// The value store of a run and of the plotted analysis documents lives with the results code.
#pragma once
#include "results/waveform_store.h"
