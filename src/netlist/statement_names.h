// Names that statements of a circuit claim: the measurement code refuses a new statement name that
// another statement or the measurement code itself already uses.
#pragma once

class CThread;
struct CSourceOrigin;

// Refuses a name already used by another statement or reserved by the measurement code: reports it
// and returns 15055; 0 when the name is free. kind is the keyword index of the new statement.
int CheckStatementName(CThread* run, const char* name, const CSourceOrigin& origin, int kind);
