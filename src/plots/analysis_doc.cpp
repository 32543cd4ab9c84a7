#include "plots/analysis_doc.h"

#include "platform/tick_count.h"
#include "support/math_error.h"

#include <vector>

namespace {

constexpr uint32_t kRepaintIntervalMs = 100;

} // namespace

int CANView::CloseDocumentView()
{
    OpenDocuments.Remove(document);
    return 0;
}

bool CANView::IsUncovered()
{
    return true;
}

void CANView::Repaint() {}

void CANDoc::OnCloseDocument() {}

int CANDoc::GetDocData()
{
    return 0;
}

void CANDoc::ClearPlotData() {}

CPlotCursors* CANDoc::GetCursorPlot(bool)
{
    return nullptr;
}

void CAnalysisDocList::Add(CANDoc* doc)
{
    if (!doc)
        return;
    if (insertMode == 1) {
        doc->anaPrev = nullptr;
        doc->anaNext = head;
        if (head)
            head->anaPrev = doc;
        else
            tail = doc;
        head = doc;
    } else {
        doc->anaNext = nullptr;
        doc->anaPrev = tail;
        if (tail)
            tail->anaNext = doc;
        else
            head = doc;
        tail = doc;
    }
    ++count;
}

CANDoc* CAnalysisDocList::Remove(CANDoc* doc)
{
    if (!doc)
        return nullptr;
    CANDoc* found = head;
    while (found && found != doc)
        found = found->anaNext;
    if (!found)
        return nullptr;
    CANDoc* next = doc->anaNext;
    if (doc->anaPrev)
        doc->anaPrev->anaNext = next;
    else
        head = next;
    if (next)
        next->anaPrev = doc->anaPrev;
    else
        tail = doc->anaPrev;
    doc->anaNext = nullptr;
    doc->anaPrev = nullptr;
    --count;
    return next;
}

void CAnalysisDocList::DestroyAll()
{
    while (head) {
        CANDoc* doc = head;
        Remove(doc);
        doc->OnCloseDocument();
    }
}

void CAnalysisDocList::CloseViews()
{
    // Closing a view may take its document out of this list, so the views are gathered first.
    std::vector<CANView*> views;
    for (CANDoc* doc = head; doc; doc = doc->anaNext)
        if (doc->view)
            views.push_back(doc->view);
    for (CANView* view : views)
        view->CloseDocumentView();
}

void CAnalysisDocList::CallFlagged()
{
    for (CANDoc* doc = head; doc; doc = doc->anaNext)
        if (doc->view && (doc->analysisFlags & kAnalysisClearsPlotData))
            doc->ClearPlotData();
}

int CAnalysisDocList::RepaintViews(bool uncoveredOnly, bool force)
{
    int result = 0;
    for (CANDoc* doc = head; doc; doc = doc->anaNext) {
        if (!doc->view || (uncoveredOnly && !doc->view->IsUncovered()))
            continue;
        const int status = doc->GetDocData();
        const uint32_t now = TickCount();
        if (force || !doc->repainted || now - doc->lastRepaintTick > kRepaintIntervalMs) {
            doc->view->Repaint();
            doc->lastRepaintTick = now;
            doc->repainted = true;
        }
        if (status != 0)
            result = status;
    }
    if (result != 0)
        return result;
    return math_geterror(nullptr);
}
