// The program's exit codes that the batch tests read.
#pragma once

inline constexpr int kExitOk = 0;
inline constexpr int kExitErrors = 2;   // a run that failed
