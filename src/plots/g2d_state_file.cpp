// What the state-variables file of a run asks of its analysis document.
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"

std::string CG2DDoc::CircuitFilePath(CThread&)
{
    return circuitDocument ? circuitDocument->path : std::string();
}
