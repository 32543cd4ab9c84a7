// The model check and temperature update of a run: every device family in load order.
#include "netlist/model_notes.h"
#include "netlist/run_object.h"

int CThread::modchk(double celsius)
{
    for (CDeviceHeader* header : deviceFamilies)
        if (header->head)
            if (const int rc = header->CheckModels(celsius); rc != 0)
                return rc;
    NoteModelLimitWarnings(*this);
    return 0;
}

int CThread::tmpupd(double celsius)
{
    for (CDeviceHeader* header : deviceFamilies)
        if (header->head)
            if (const int rc = header->UpdateTemperature(celsius); rc != 0)
                return rc;
    NoteNegativePotentials(*this);
    return 0;
}
