// The program's name and version as the trace-log header and "--version" show it.
#pragma once

// "Ondrix 11.0.3.3 (64 bit)": the word size is that of this build.
const char* ProgramNameAndVersion();
