// The digital side of a run (models/logic_family.h): builds the logic simulator from the generated
// netlist (gate, flip-flop, latch, pull-up, delay-line and STIM primitives with their timing and
// I/O models), starts it at every run, and answers the analog engine's calls. InstallDigitalSide
// makes the composition root's digital side the one every run gets.
#pragma once

void InstallDigitalSide();
