// Windows as window-free code sees them. The window layer derives its own windows from these; the
// core only reads a title, tells a few window classes apart and follows a frame to its active view.
#pragma once
#include <string>

class CMDIView;

// The window classes that change how a message is routed (see DeliverMessage).
enum class WndClass {
    kOther,
    kMonteCarloView,
    kPerformanceView,
    k3DView,
    kFourierView,
};

class CWnd {
public:
    virtual ~CWnd() = default;
    virtual std::string GetWindowText() const { return {}; }
    virtual WndClass GetWndClass() const { return WndClass::kOther; }
};

// A frame window of the multiple-document interface.
class CFrameWnd : public CWnd {
public:
    // 1 to 3: frames of circuit and text documents; 0 any other frame.
    virtual int FrameKind() const { return 0; }
    virtual CMDIView* GetActiveView() { return nullptr; }
};
