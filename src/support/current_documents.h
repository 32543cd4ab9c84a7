// The main frame's option that keeps compile errors as text, as a program-wide value that window-free
// code reads (the documents the application works on now are the workspace's,
// support/workspace_state.h). The window layer sets it.
#pragma once

// The main frame's option: general compiles of run texts keep their errors as text instead of
// showing them.
extern int KeepCompileErrorsAsText;
