// Messages of a run about a place of its analysis limits, the status text of a running analysis and
// what a run does to the program-wide run state when it starts.
#pragma once
#include <string>

class CThread;

// Called when a run starts: clears the run's mark of a shown run message and the pending user break.
void BeginRun(CThread& run);

// The status text of the running analysis kind (0 transient ... 5 stability) through the presenter;
// nothing for another kind.
void ShowRunningStatus(int analysisKind);
