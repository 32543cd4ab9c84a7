/*
 * Forwards installing, testing and fetching the workspace state to one file-local service slot
 * that holds the installed pointer.
 */
#include "support/workspace_state.h"

#include "support/core_services.h"

namespace {
CServiceSlot<CWorkspaceState> g_workspace("workspace");
} // namespace

CWorkspaceState* SetWorkspaceState(CWorkspaceState* state)
{
    return g_workspace.Install(state);
}

bool WorkspaceStateInstalled()
{
    return g_workspace.Installed();
}

CWorkspaceState& WorkspaceState()
{
    return g_workspace.Get();
}
