// Notes of edited model parameters: CThread::AddModelNote (netlist/run_object.h) records them in the
// analysis document of the run. A note of kind 1 to 3 names a model of the run section's model lists.
#pragma once

class CThread;
struct CModel;

// The model at an index of the run section's model lists, or null when there is none.
const CModel* FindRunSectionModel(CThread* run, int modelIndex);
