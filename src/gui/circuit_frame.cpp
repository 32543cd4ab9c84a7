#include "gui/circuit_frame.h"

CCircuitFrame* LiveCircuitFrame(QMdiSubWindow* window)
{
    auto* frame = dynamic_cast<CCircuitFrame*>(window);
    return frame && frame->HasDocument() ? frame : nullptr;
}
