// Periodic steady state on an analysis document (plots/g2d_pss.cpp): its settings and the steps
// around the transient cases of a periodic-steady-state run.
#pragma once
#include <cstdint>
#include <string>

class CG2DDoc;

// The settings' texts, indexes of CG2DDoc::pssTexts.
constexpr int kPSSTextPeriods = 0;
constexpr int kPSSTextIterations = 1;
constexpr int kPSSTextError = 2;

struct CPSSValues {
    int32_t periods = 1;
    int32_t iterations = 5;
    double maximumError = 1e-6;
};
// The three texts evaluated as a run evaluates them (maximum iterations, maximum error,
// stabilization periods, in this order, in the run of the document's circuit): the first that
// fails, or a maximum iterations below 1, shows its message and gives its index; -1 when all
// three hold, their values in *values (may be null).
int EvaluatePSSTexts(CG2DDoc& doc, const std::string (&texts)[3], CPSSValues* values);

// The four periodic-steady-state settings back to "1", "5", "1u" and Show Plots on (of the
// document, or of texts and a flag that a dialog shows).
void PSSDefaults(CG2DDoc& doc);
void PSSDefaults(std::string (&texts)[3], int32_t& showPlots);
// Before the transient cases of a periodic-steady-state run (plots/g2d_pss.cpp): the settings
// evaluated (maximum iterations, maximum error, stabilization periods; the first text that
// fails shows its message and gives 15055), Retrace becomes Leave ("Ignoring Retrace"), Show
// Plots off draws no plots; every run slot takes the shooting path.
int PreparePSS(CG2DDoc& doc);
// After those cases: the plots are drawn again, every run slot leaves the shooting path with
// the integration method it had.
void EndPSS(CG2DDoc& doc);
