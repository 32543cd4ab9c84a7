// The state of a nonlinear inductor core as expressions read it (B, H, BSI, HSI and the core
// variables M, MANL, MAN, ML, HL, DMDH, HI, HIL). The core model keeps it up to date.
#pragma once

struct CCoreState {
    double m;             // magnetisation M (A/m)
    double man;           // anhysteretic magnetisation MAN
    double manl;          // MANL
    double ml;            // ML
    double hi;            // internal field HI (A/m)
    double hil;           // HIL
    double hl;            // HL
    double dmdh;          // DMDH
    double appliedField;  // applied field H (A/m)
};
