#include "circuit/cir_object.h"

std::string CirAttrKindName(CCirAttr attr)
{
    if (attr.id == 0)
        return attr.name ? attr.name : "";
    switch (attr.id) {
    case kAttrPart: return "PART";
    case kAttrFile: return "FILE";
    case kAttrName: return "NAME";
    default: return "";
    }
}
