/*
 * Provides the shell objects for a program without windows and registers them with the run code.
 * InstallHeadlessShell must run before the run code asks its first question; requests that only a
 * window could carry out throw std::logic_error.
 */
#include "app/headless_shell.h"

#include "circuit/rename_components.h"
#include "netlist/run_object.h"
#include "plots/limits_data.h"

#include <stdexcept>
#include <string>

namespace {

// These live as long as the program, because the installers receive their addresses.
CHeadlessUserBreak g_userBreak;
CHeadlessRunMessageWindows g_runMessageWindows;
CHeadlessInfoListing g_infoListing;
CHeadlessGenerationWindows g_generationWindows;

[[noreturn]] void NeedsWindows(const char* what)
{
    throw std::logic_error(std::string("ondrix: ") + what + " needs the analysis windows, which this program does not have");
}

} // namespace

void CHeadlessUserBreak::PauseAnalysis()
{
    NeedsWindows("pausing an analysis");
}

void CHeadlessUserBreak::ToggleWatch()
{
    NeedsWindows("the watch display");
}

std::string CHeadlessRunMessageWindows::LimitFieldName(int analysisKind, int field)
{
    return GetLimitFieldName(analysisKind, field);
}

void CHeadlessRunMessageWindows::RestoreOptimizerLimits(CG2DDoc*)
{
    NeedsWindows("the optimizer");
}

void InstallHeadlessShell()
{
    SetUserBreakSite(&g_userBreak);
    SetRunMessageWindows(&g_runMessageWindows);
    SetInfoListingSource(&g_infoListing);
    SetGenerationWindows(&g_generationWindows);
}

void CHeadlessGenerationWindows::RenameComponents(CThread* run)
{
    // The :: calls the global function; the bare name would find this method. A null run is
    // ignored.
    if (run)
        ::RenameComponents(*run, RenameComponentsOrder());
}
