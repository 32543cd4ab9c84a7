/*
 * Passes the document's current case count through on every call.
 */
#include "plots/analysis_message_view.h"

#include "plots/g2d_doc.h"

int CG2DMessageView::CaseCount() const
{
    return doc_.GetCaseCount();
}
