#include "netlist/message_place.h"

CMessagePlace& MessagePlace()
{
    static CMessagePlace place;
    return place;
}

void ClearMessagePlace()
{
    MessagePlace() = CMessagePlace{};
}
