#include "circuit/circuit_open.h"

#include "app/document.h"
#include "circuit/circuit_doc.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <memory>
#include <new>

CCTDoc* OpenCircuitFile(const char* path, int, int* status)
{
    int result = kStatusOk;
    CCTDoc* opened = nullptr;
    const std::string wanted = path ? path : "";
    for (CDoc* doc = OpenDocuments.head; doc && !opened; doc = doc->docNext) {
        auto* circuit = dynamic_cast<CCTDoc*>(doc);
        if (circuit && !wanted.empty() && circuit->path == wanted)
            opened = circuit;
    }
    if (!opened) {
        std::unique_ptr<CTxtDoc> document(new (std::nothrow) CTxtDoc);
        if (!document || document->createStatus != kStatusOk || !document->GetThread()) {
            WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
            result = kStatusAlreadyReported;
        } else if ((result = document->LoadFile(wanted)) == kStatusOk) {
            if (document->CreateAnalysisDocs() != kStatusOk) {
                WaitDialog(document->GetThread(), 0, "E", kStatusOutOfMemory);
                result = kStatusAlreadyReported;
            } else {
                OpenDocuments.Add(document.get());
                opened = document.release();
            }
        }
    }
    if (status)
        *status = result;
    return opened;
}
