/*
 * Keeps the one batch-report sink of the process, without owning it, and forwards messages while
 * it is installed.
 */
#include "platform/presenter.h"

namespace {

CBatchReportSink* g_batchSink = nullptr;

} // namespace

CBatchReportSink* SetBatchReportSink(CBatchReportSink* sink)
{
    CBatchReportSink* previous = g_batchSink;
    g_batchSink = sink;
    return previous;
}

bool IsBatchReportOpen()
{
    return g_batchSink != nullptr;
}

void BatchLogMessage(CWnd* parent, const char* title, const char* text)
{
    // The sink gets empty strings in place of null ones.
    if (g_batchSink)
        g_batchSink->LogMessage(parent, title ? title : "", text ? text : "");
}
