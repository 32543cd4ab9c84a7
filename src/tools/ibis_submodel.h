// [Submodel]: behaviour that the models naming it in [Add Submodel] add to their buffer, a dynamic
// clamp (with pulse tables) or a bus hold; its V-I tables, ramp, waveforms, pulse tables and its
// [Submodel Spec] with the trigger voltages, checked when the submodel ends.
#pragma once

#include "tools/ibis_parse.h"
#include "tools/ibis_values.h"

#include <memory>
#include <string>

struct CRV;
struct RAMP;
struct WVFRM;

constexpr int kSubmodelDynamicClamp = 2;
constexpr int kSubmodelBusHold = 3;

// V_trigger_r, V_trigger_f, Off_delay.
struct SMSPEC {
    std::unique_ptr<RNG> values[3];
};
enum IbisSubmodelSpecValue : int { kVTriggerR, kVTriggerF, kOffDelay };

struct SUBMDL {
    SUBMDL* next = nullptr;
    std::string name;  // up to 20 characters
    int submodelType = 0;  // 0 not given, 1 given but not valid, then the codes above
    CRV* tables[4] = {};   // [Pulldown], [Pullup], [GND Clamp], [POWER Clamp]
    RAMP* ramp = nullptr;
    WVFRM* risingWaveforms = nullptr;
    WVFRM* fallingWaveforms = nullptr;
    WVFRM* gndPulses = nullptr;
    WVFRM* powerPulses = nullptr;
    std::unique_ptr<SMSPEC> spec;

    SUBMDL() = default;
    SUBMDL(const SUBMDL&) = delete;
    SUBMDL& operator=(const SUBMDL&) = delete;
    ~SUBMDL();
};

void SUBMDL_Init();
void SUBMDL_Dispatch(int lineKind, KEYWORD_ID keyword, const std::string& text);
// Called with every new keyword while a submodel is open.
void SUBMDL_Close(KEYWORD_ID next);
void SUBMDL_StartFile();
void SUBMDL_FreeList(SUBMDL* head);
