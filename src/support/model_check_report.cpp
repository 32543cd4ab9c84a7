#include "support/model_check_report.h"

namespace {
CModelCheckReport* g_report = nullptr;
} // namespace

CModelCheckReport* GetModelCheckReport()
{
    return g_report;
}

void SetModelCheckReport(CModelCheckReport* report)
{
    g_report = report;
}
