/*
 * Prints message boxes to a stream and answers them at once, and holds the pointer to the
 * presenter in use. Callers reach that presenter through GetPresenter, which falls back to the
 * console object here.
 */
#include "support/console_presenter.h"

#include "support/message_dialog.h"

namespace {

CConsolePresenter g_console;
CPresenter* g_presenter = &g_console;

void WriteBox(std::FILE* out, const CMessageDlg& box)
{
    std::fprintf(out, "%s: %s\n", box.Title().c_str(), box.Text().c_str());
    if (box.InfoBoxShown() && !box.InfoText().empty())
        std::fprintf(out, "%s\n", box.InfoText().c_str());
    if (!box.ExtraText().empty())
        std::fprintf(out, "%s\n", box.ExtraText().c_str());
}

} // namespace

int CConsolePresenter::RunMessageBox(CMessageDlg& box)
{
    box.OnInitDialog();
    WriteBox(out_, box);
    // The default button must be pressed before Result is read, since its handler runs as if a
    // user had chosen it.
    box.OnButton(box.DefaultButton());
    return box.Result();
}

int CConsolePresenter::OpenModelessBox(CMessageDlg& box)
{
    box.OnInitDialog();
    WriteBox(out_, box);
    // No button is pressed here, unlike in RunMessageBox.
    return 1;
}

int CConsolePresenter::PlainMessageBox(const char* text, const char* title, int style)
{
    std::fprintf(out_, "%s: %s\n", title ? title : "", text ? text : "");
    return DefaultAnswer(ButtonsOfStyle(style));
}

CPresenter& GetPresenter()
{
    return *g_presenter;
}

CPresenter* SetPresenter(CPresenter* presenter)
{
    CPresenter* previous = g_presenter;
    // Null restores the console, so GetPresenter can dereference without a test. The pointer is
    // not owned; a presenter must outlive its installation.
    g_presenter = presenter ? presenter : &g_console;
    return previous;
}
