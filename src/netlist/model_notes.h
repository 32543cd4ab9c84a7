// Notes of edited model parameters: CThread::AddModelNote (netlist/run_object.h) records them in the
// analysis document of the run. The model lists of a run's sections give the model that a note of
// kind 1 to 3 names through the routine installed here.
#pragma once

class CThread;
struct CModel;

// The model at an index of the run section's model list, or null when there is none.
using RunSectionModelRoutine = const CModel* (*)(CThread* run, int modelIndex);
void SetRunSectionModelRoutine(RunSectionModelRoutine routine);
// The model through the installed routine; null while none is installed.
const CModel* FindRunSectionModel(CThread* run, int modelIndex);
