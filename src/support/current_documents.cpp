#include "support/current_documents.h"

CCTDoc* CurrentCircuitDocument = nullptr;
CANDoc* CurrentAnalysisDocument = nullptr;
int RunPausedFlag = 0;
int KeepCompileErrorsAsText = 0;
