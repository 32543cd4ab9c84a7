// File > Load Monte Carlo File: the dialog that lists the cases a Monte Carlo run's numeric output
// reports (the cases for which its "Report When" condition held) and writes a circuit of each
// selected case beside the run's circuit, through the code of the batch "/LOADMC" line
// (analysis/monte_carlo_case_files.h). The path typed or browsed is kept for the next opening; the
// file is read when the dialog opens with a kept path, when the field is left or Enter is pressed
// in it, and after "Browse...", and only when its path differs from the one read last. The
// controls carry the object names "loadmc" followed by their ids.
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class QLineEdit;
class CListBoxSort;
class QPushButton;

constexpr int kLoadMonteCarloTemplate = 342;
constexpr int kLoadMonteCarloPath = 1788, kLoadMonteCarloBrowse = 1785, kLoadMonteCarloCases = 1789;
constexpr int kLoadMonteCarloSelectAll = 1786, kLoadMonteCarloClearAll = 1787;
constexpr int kLoadMonteCarloOk = 1, kLoadMonteCarloCancel = 2, kLoadMonteCarloHelp = 9;

// The path the dialog last held, kept while the program runs.
std::string& LoadMonteCarloPath();

class CLoadMonteCarloFileDlg : public CDialog2 {
    Q_OBJECT
public:
    explicit CLoadMonteCarloFileDlg(QWidget* parent);

    template <class Widget>
    Widget* Control(int id) const
    {
        return findChild<Widget*>(QString("loadmc%1").arg(id));
    }
    // The circuits OK wrote, in the file's order.
    const std::vector<std::string>& Written() const { return written_; }
    // The circuit of the file read last, whose cases OK writes.
    std::string SourceCircuit() const;

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Lists the cases of the file in the field (when its path is not the one read last).
    void ReadMonteCarloCases();
    void EnableButtons();

    std::string readPath_;   // the path last read into the list
    std::vector<std::string> written_;
    QLineEdit* path_ = nullptr;
    CListBoxSort* cases_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* clearAll_ = nullptr;
};
