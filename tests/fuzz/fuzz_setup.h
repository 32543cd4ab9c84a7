// What both harnesses need before their first input: the program's own wiring, a private scratch
// folder as the working folder and library-index cache (no input reaches the user's files), and
// the console presenter writing into /dev/null (the harnesses look for crashes, not messages; the
// messages are still formatted). The scratch folder is removed when the process ends normally.
#pragma once

// Installs the program's services once; aborts when one is missing (a harness that cannot run
// everything must not pass quietly). Returns the scratch folder.
const char* PrepareFuzzProcess();
