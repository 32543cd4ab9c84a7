// The default presenter: writes every message box to a stream and answers it without waiting.
// It is also where GetPresenter() and SetPresenter() of platform/presenter.h live, since the console
// is their default.
#pragma once
#include "platform/presenter.h"

#include <cstdio>

// Writes every message to a stream (stderr by default) and answers every box with its default
// button.
class CConsolePresenter : public CPresenter {
public:
    explicit CConsolePresenter(std::FILE* out = stderr) : out_(out) {}
    int RunMessageBox(CMessageDlg& box) override;
    int OpenModelessBox(CMessageDlg& box) override;
    int PlainMessageBox(const char* text, const char* title, int style) override;

private:
    std::FILE* out_;
};
