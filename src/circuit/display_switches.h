// The schematic display switches a circuit file keeps in its "Circuit" section ("Show Nodes",
// "Show Pin Connections", "Show Grid Text" ...: "True" or "False"): read and set on the document, so
// that a switch turned in a window is saved with the circuit.
#pragma once

class CCTDoc;

// The node numbers (node names where a text names the net) shown on the drawing pages.
constexpr const char* kShowNodesKey = "Show Nodes";

// The switch's value; fallback when the file gives none. "True", "Yes" and "1" are on (any case).
bool CircuitDisplaySwitch(const CCTDoc& doc, const char* key, bool fallback);
// Sets the switch's value, adding the key (and the section) when the file has none.
void SetCircuitDisplaySwitch(CCTDoc& doc, const char* key, bool on);
// Turns the switch over (off when the file gives none), marks the circuit changed and tells its
// windows (a settings change), which repaint with it.
void ToggleCircuitDisplaySwitch(CCTDoc& doc, const char* key);
