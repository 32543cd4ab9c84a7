// What a window of a circuit shows: its pane layout, the current pane, the section each pane shows,
// and the section and page being edited. A circuit document keeps the record of its window
// (CCTDoc::circuitView) and the run of its slot 0 reads it; any other run keeps a record of its own
// (CThread::View()). The pages each section remembers stay with the section (cirdata/circuit.h):
// the circuit file keeps them.
#pragma once
#include "cirdata/circuit_records.h"

struct CCircuitView {
    int paneLayout = 0;   // 4 schematic, 1 text, 0 a bare run object
    int currentPane = 0;
    int paneSections[kPaneCount] = {0, 0, 0, 0};   // the section each pane shows (circuit/section_panes.h)
    int editSection = 0;  // the section and page being edited (new grid texts go there)
    int editPage = 0;
};
