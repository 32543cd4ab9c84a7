// The object list of an analysis document.
#include "plots/analysis_doc.h"

#include <algorithm>

// The reference stays valid while other objects are added or removed, because list nodes do not
// move; it dangles once RemoveGeneratedObjects or another removal takes this object itself.
CPlotObject& CANDoc::NewGraphicObject(bool atHead)
{
    CPlotObject& object = atHead ? objects.emplace_front() : objects.emplace_back();
    object.SetDefaults();
    return object;
}

void CANDoc::RemoveGeneratedObjects()
{
    objects.remove_if([](const CPlotObject& object) { return object.origin == kOriginGenerated; });
}

bool CANDoc::HasGeneratedObjects() const
{
    return std::any_of(objects.begin(), objects.end(),
                       [](const CPlotObject& object) { return object.origin == kOriginGenerated; });
}
