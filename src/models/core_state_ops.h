// The evaluator's actions of the core variables (B, BSI, H, HSI and M, MANL, MAN, ML, HL, DMDH, HI,
// HIL): each reads the CCoreState (models/core_state.h) its node was bound to. They live with the
// core model and are installed into the evaluator's action table at start-up (InstallCore).
#pragma once

void InstallCoreStateActions();
bool CoreStateActionsInstalled();
