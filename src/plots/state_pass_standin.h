// Stand-in for the run's state passes of running functions (reset 2, commit 3, history 4) until
// CThread::RunStatePasses is on the main branch; the definition in state_pass_standin.cpp does
// nothing. When it arrives, RunStatePassesOf calls it and both files go.
#pragma once

class CThread;

int RunStatePassesOf(CThread& run, int kind);
