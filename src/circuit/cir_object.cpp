#include "circuit/cir_object.h"

#include "models/device_instance.h"

CCirObject::~CCirObject()
{
    CDeviceInstance* held = device;
    device = nullptr;
    if (!held)
        return;
    if (held->kept && !held->IsLinked())
        delete held;
    else if (held->component == this)
        held->component = nullptr;
}

std::string CirAttrKindName(CCirAttr attr)
{
    if (attr.id == 0)
        return attr.name ? attr.name : "";
    switch (attr.id) {
    case kAttrPart: return "PART";
    case kAttrFile: return "FILE";
    case kAttrName: return "NAME";
    case kAttrValue: return "VALUE";
    case kAttrModel: return "MODEL";
    case kAttrFreq: return "FREQ";
    case kAttrRef: return "REF";
    case kAttrKeyword: return "KEYWORD";
    case kAttrNoiseExpression: return "NOISE_EXPRESSION";
    case kAttrCharge: return "CHARGE";
    case kAttrFlux: return "FLUX";
    case kAttrResistance: return "RESISTANCE";
    case kAttrInductance: return "INDUCTANCE";
    case kAttrCapacitance: return "CAPACITANCE";
    case kAttrDataPoints: return "NUMBER_OF_DATAPOINTS";
    case kAttrTmaxConvolution: return "TMAX_FOR_CONVOLUTION";
    case kAttrAddedBy: return " WHOADDEDME";
    default: return "";
    }
}
