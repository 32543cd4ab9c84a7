// Periodic steady state on an analysis document (plots/g2d_pss.cpp): its settings and the steps
// around the transient cases of a periodic-steady-state run.
#pragma once

class CG2DDoc;

// The four periodic-steady-state settings back to "1", "5", "1u" and Show Plots on.
void PSSDefaults(CG2DDoc& doc);
// Before the transient cases of a periodic-steady-state run (plots/g2d_pss.cpp): the settings
// evaluated (maximum iterations, maximum error, stabilization periods; the first text that
// fails shows its message and gives 15055), Retrace becomes Leave ("Ignoring Retrace"), Show
// Plots off draws no plots; every run slot takes the shooting path.
int PreparePSS(CG2DDoc& doc);
// After those cases: the plots are drawn again, every run slot leaves the shooting path with
// the integration method it had.
void EndPSS(CG2DDoc& doc);
