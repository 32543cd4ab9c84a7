// Installs what the support layer needs to know about runs (support/core_services.h): which run
// computes on a thread and which slot a run has. Start-up calls it once, before any run exists.
#pragma once

void InstallSupportServices();
