// What the SPICE text translation (the schematic-to-netlist writer) offers the rewrite of expression
// texts: the dialect being written, whether a circuit is being translated right now, the node-name
// texts of its levels and the text written for a node. The writer installs its implementation while
// it runs; without one nothing is being translated and nodes keep their names.
#pragma once
#include "support/status_codes.h"

#include <string>

class CThread;

// The dialect of the SPICE text being written; process-wide, set by the translation.
extern int SpiceWriteDialect;

// A node-name text of a level (a name written on the schematic) that carries a node number.
struct CNodeNameTextRef {
    int nodeNumber = -1;
    bool digital = false;
    std::string pinName;   // digital: the pin name of the definition that the text names
};

class CSpiceTextTranslation {
public:
    virtual ~CSpiceTextTranslation() = default;
    // True while the run's circuit document is being translated to SPICE text.
    virtual bool IsTranslating(const CThread& run) const = 0;
    // The node-name text of the level whose text equals name (any case) and that carries a node
    // number; false when there is none.
    virtual bool FindNodeNameText(const CThread& run, const char* name, int level, CNodeNameTextRef& out) const = 0;
    // The text written for a node number seen from the level (CThread::DigitalInterfaceText).
    virtual std::string InterfaceText(const CThread& run, int nodeNumber, int level, int flags) const = 0;
};

// Installs the translation (null removes it); the caller keeps ownership.
void SetSpiceTextTranslation(CSpiceTextTranslation* translation);
CSpiceTextTranslation* GetSpiceTextTranslation();
