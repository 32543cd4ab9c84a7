/*
 * Keeps one pointer to the current message collector, without owning it.
 */
#include "support/worst_case_messages.h"

namespace {
CWorstCaseMessages* g_collector = nullptr;
} // namespace

CWorstCaseMessages* GetWorstCaseMessages()
{
    return g_collector;
}

void SetWorstCaseMessages(CWorstCaseMessages* collector)
{
    g_collector = collector;
}
