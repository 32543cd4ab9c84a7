// The "Header" page of the plot property sheet: the three texts (left, centre, right, with macros)
// that the numeric output's header is made of and the delimiter between its columns, with the
// macros' help and a sample of the header as the report frames it.
#pragma once
#include "gui/property_sheet.h"

#include <string>

class CG2DDoc;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

constexpr int kHeaderLeftEdit = 15502;
constexpr int kHeaderCenterEdit = 15503;
constexpr int kHeaderRightEdit = 15504;
constexpr int kHeaderOtherEdit = 15510;
constexpr int kHeaderHelpEdit = 15512;
constexpr int kHeaderSampleEdit = 15514;

class CG2DNumOutHeaderPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CG2DNumOutHeaderPage(CG2DDoc& document);

    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    void StoreEdits();
    void BuildSample();
    void ShowDelimiter(char delimiter);
    void TakeDelimiter(int choice);

    CG2DDoc& document_;
    std::string openedHeader_[3];
    char openedDelimiter_ = ' ';
    QPlainTextEdit* texts_[3] = {};
    QButtonGroup* delimiters_ = nullptr;
    QLineEdit* other_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    QPlainTextEdit* sample_ = nullptr;
    bool updating_ = false;
};
