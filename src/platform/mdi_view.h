// Document views as the message routine reads them: the view's document, its file path, whether it
// stands for another document, and its main run.
#pragma once
#include "platform/window.h"

#include <string>

class CThread;

// The document behind a view.
class CViewDocument {
public:
    virtual ~CViewDocument() = default;
    // The document a linked document stands for; null when this document is not linked.
    virtual CViewDocument* LinkedDocument() { return nullptr; }
    virtual std::string GetPath() const = 0;
    // 1 and 2: circuit documents whose run can hold a definition-error text.
    virtual int DocumentKind() const = 0;
    // The document's main run (slot 0), or null.
    virtual CThread* GetMainRun() { return nullptr; }
};

class CMDIView : public CWnd {
public:
    virtual CViewDocument* GetViewDocument() { return nullptr; }
    // 1 to 3: views of circuit and text documents; 0 any other view.
    virtual int ViewKind() const { return 0; }
};
