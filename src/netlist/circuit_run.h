// The main run object (run slot 0) of a circuit document, for window-free code that holds only the
// document. The circuit subsystem installs the routine that answers; while none is installed no
// document has a run.
#pragma once

class CCTDoc;
class CThread;

using CircuitRunRoutine = CThread* (*)(CCTDoc* document);
// Installs the routine (null removes it).
void SetCircuitRunRoutine(CircuitRunRoutine routine);
bool CircuitRunRoutineInstalled();

// The document's main run object; null for a null document, a document without runs, or while no
// routine is installed.
CThread* GetCircuitDocThread(CCTDoc* document);
