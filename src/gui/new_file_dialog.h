// File/New: the "New" dialog asks which kind of document to start, and the new document opens
// empty in its window under the next free default name ("text1.txt", "circuit1.ckt" ...). Only
// text windows exist so far: the schematic, binary model library and model program choices are
// listed and refused with their messages.
#pragma once
#include "gui/dialog_base.h"

#include <map>
#include <string>

class CMainFrameWindow;
class CCircuitFrame;
class CTxtFrame;
class QRadioButton;

struct CNewFileChoice {
    int radio;              // the choice's id
    const char* text;
    int icon;               // the id of the icon beside it
    int windowKind;
    const char* extension;
};
extern const CNewFileChoice kNewFileChoices[];
extern const size_t kNewFileChoiceCount;
// The row of a choice id, null for none.
const CNewFileChoice* FindNewFileChoice(int radio);

class CNewFileDlg : public CDialog2 {
    Q_OBJECT
public:
    // Opens with the choice checked (11401 to 11408).
    CNewFileDlg(QWidget* parent, int choice);
    // The choice checked now.
    int Choice() const;
    // Checks a choice as a click on it or on its icon does.
    void Choose(int radio);
    QRadioButton* Button(int radio) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, QRadioButton*> buttons_;
    std::map<QObject*, int> icons_;   // an icon and the choice of its row
};

// The next free default name of a window kind and extension, in the first folder of its folder
// kind: a name whose file exists is passed over. "" for a kind and extension without one.
std::string MakeDefaultDocName(int windowKind, const std::string& extension);

// The command File/New: the dialog, then the new document of the chosen kind.
void OnFileNewDialog(CMainFrameWindow& frame);
// A new empty document of the kind under its default name, shown maximised: a text window, or a
// schematic circuit's window (schematic and macro files); null after the reported refusal of a kind
// whose windows do not exist yet.
CCircuitFrame* NewDocumentOfKind(CMainFrameWindow& frame, int windowKind, const std::string& extension);
