// The two small dialogs of the Optimize dialog's rows.
//
// "Parameter to Optimize" (18098): the quantity of a parameter row chosen from lists of the
// circuit: "Component" (its parts; the value attribute or a parameter of the part's model),
// "Model" (the run's models and their parameters) or "Symbolic" (the .DEFINE and .PARAM symbols,
// disabled when the circuit has none). OK refuses a name or attribute that is not in its list with
// "Unknown parameter name ...".
//
// "File Import" (391): a measured curve becomes the goals, one Equates goal per data line:
// "Y_Level(<expression>,1,1,<x>)" to the line's value. A CSV file gives the column whose header is
// the expression (else the second column); any other file is read as a numeric-output table (the
// program's own .TNO, .ANO, .DNO reports): the heading that names the analysis's X column (T or
// TIME; F, FREQ or FREQUENCY; the DC sweep variable) and the expression, its unit line and its data
// lines, the goals measured in the case its block header names (temperature, second DC sweep value,
// run). With "Append" the points follow the goals that are not None, else they replace every goal
// (only once a data line is found). The file, the Append switch and the expression are remembered
// between uses.
#pragma once
#include "analysis/optimizer_setup.h"
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;
class CComboBoxSort;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

constexpr int kOptOptionsDialog = 18098;
constexpr int kOptOptionsName = 18101;
constexpr int kOptOptionsAttribute = 18102;
constexpr int kOptOptionsComponent = 18109;
constexpr int kOptOptionsModel = 18110;
constexpr int kOptOptionsSymbolic = 18111;

constexpr int kOptImportDialog = 391;
constexpr int kOptImportFile = 18995;
constexpr int kOptImportBrowse = 18996;
constexpr int kOptImportExpression = 18997;
constexpr int kOptImportAppend = 18998;

class COptimizeOptionsDlg : public CDialog2 {
    Q_OBJECT
public:
    // text: the row's quantity ("R1", "D DMOD(N)", "PARAM X"), the chosen one on OK.
    COptimizeOptionsDlg(QWidget* parent, CCTDoc& circuit, std::string& text);

    CComboBoxSort* NameList() const { return names_; }
    QComboBox* AttributeList() const { return attributes_; }
    QRadioButton* Type(int id) const;

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    int Kind() const;
    void FillNameList(const std::string& select);
    void FillAttributeList(const std::string& select);

    CCTDoc& circuit_;
    std::string& text_;
    CComboBoxSort* names_ = nullptr;
    QComboBox* attributes_ = nullptr;
    std::string lastName_;
};

class COptimizeImportDlg : public CDialog2 {
    Q_OBJECT
public:
    // data: the goals the points become, measured in doc's analysis; folder: where a file name
    // without a folder is looked for.
    COptimizeImportDlg(QWidget* parent, const CG2DDoc& doc, COptimizeData& data, std::string folder);

    QLineEdit* File() const { return file_; }
    QComboBox* Expression() const { return expression_; }
    QCheckBox* Append() const { return append_; }

    void OnOK() override;
    // The column names of the file named in the file field (a CSV file's header, a table's
    // heading), in the expression list.
    void RefreshColumns();

protected:
    void OnInitDialog() override;

private:
    std::string FullName() const;
    // The points of the file into the goals; false when the file could not be read (reported).
    bool ImportPoints(const std::string& path, const std::string& expression, bool append);
    // The same for a numeric-output table.
    bool ImportTable(const std::string& path, const std::string& expression, bool append);
    // The index of the first goal the points fill: with Append after the last goal that is not None.
    size_t FirstImportedGoal(bool append) const;

    const CG2DDoc& doc_;
    COptimizeData& data_;
    std::string folder_;
    std::string scanned_;
    QLineEdit* file_ = nullptr;
    QComboBox* expression_ = nullptr;
    QCheckBox* append_ = nullptr;
};

// The comma fields of a CSV line, trimmed.
std::vector<std::string> OptimizeCsvFields(const std::string& line);
