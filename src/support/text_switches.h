// Program-wide switches that change how netlist text is read. Whoever sets one restores the previous
// value when done. (The quiet-errors switch of netlist reading is the run's own,
// CThread::messagesSuppressed.)
#pragma once

// Set by routines that copy netlist text unchanged (the SPICE text translation, component import):
// raw reads of the netlist reader then keep their comments too.
extern int VerbatimCopy;

// Set while the component parameters dialog is open: the netlist reader keeps the case of the lines
// it reads unless its caller asks for upper case.
extern int ParametersDialogOpen;
