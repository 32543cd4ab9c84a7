/*
 * Backs two dialogs of the optimizer set-up: one composes the text of a circuit quantity, the
 * other turns a curve read from a file into Equates goals. The quantity dialog splits the caller's
 * text into kind, name and attribute, refills its two lists whenever kind or name changes, and
 * writes the text back only once OnOK has found both in the lists. The import dialog lists a
 * file's columns as its name is edited; OnOK then hands the file to ImportPoints for CSV or to
 * ImportTable for other files. Both importers add one goal per point to the shared COptimizeData
 * and leave the goals alone when they fail. The import entries survive in a global between uses.
 */
#include "gui/optimize_param_dialog.h"

#include "analysis/optimizer_quantities.h"
#include "app/window_positions.h"
#include "gui/sorted_lists.h"
#include "plots/curve_imports.h"
#include "plots/g2d_doc.h"
#include "plots/plot_branch_selection.h"
#include "run/value_eval.h"
#include "support/number_text.h"
#include "support/wait_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace optimize_param_dialog {

constexpr int kMsgUnknownParameter = 7450;
constexpr int kMsgImportNeedsExpression = 1310;
constexpr int kMsgImportCannotOpen = 12008;

// The object name doubles as the lookup key: COptimizeOptionsDlg::Type finds its radio buttons by
// it, so both sides must build it here.
QString OptParId(int id) { return QString("optParam%1").arg(id); }

// What the import dialog keeps between uses.
struct COptImportMemory {
    // Kept as typed, not as the resolved path, so a relative name is looked up again in the folder
    // given to the next dialog.
    std::string file;
    bool append = false;
    std::string expression;
};
// Written by COptimizeImportDlg::OnOK and read when the next import dialog is built and
// initialized.
COptImportMemory g_optImportMemory;

// A number is whatever the evaluator takes without setting a message. Empty text is refused before
// the evaluator sees it.
bool OptIsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    // A message set by the evaluator belongs to the caller, hence the free; freeing null does
    // nothing.
    char* message = nullptr;
    EvalValueDefault(text.c_str(), &message);
    const bool number = message == nullptr;
    std::free(message);
    return number;
}

// Reads the whole file unchanged, without line end translation. An empty file succeeds with empty
// text; false means it could not be opened or reading broke off.
bool OptReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A word of a table times the scale of its unit text, as the expression evaluator reads it.
std::string OptScaled(const std::string& word, double scale)
{
    // The product stays an expression instead of being calculated: word "5" with scale 0.001
    // becomes "5*0.001", while scale 1 leaves "5".
    if (scale == 1.0)
        return word;
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", scale);
    return word + "*" + text;
}

// The entry of a case dimension whose value is the number (the first nearest one); -1 none.
int OptNearestEntry(const CBranchDimension& dimension, double number)
{
    // Holds the entry's own value, not its position in the list. Callers test for >= 0, so -1 must
    // never be the value of a real entry.
    int found = -1;
    double best = 0.0;
    for (const auto& [value, name] : dimension.entries) {
        int error = 0;
        const double entry = StrToValue(name.c_str(), &error, nullptr, nullptr);
        // An entry whose name does not read as a number cannot be compared and is passed over.
        if (error != 0)
            continue;
        const double distance = std::fabs(entry - number);
        // There is no tolerance: with entries 25 and 50, the number 30 selects 25. The strict
        // comparison lets the earlier entry win a tie.
        if (found < 0 || distance < best) {
            found = value;
            best = distance;
        }
    }
    return found;
}

// Decides by the extension alone, in either letter case; the content is not looked at.
// RefreshColumns and OnOK both ask here, so columns and points are read by the same rules.
bool OptIsCsv(const std::string& path)
{
    return strcasecmp(std::filesystem::path(path).extension().string().c_str(), ".csv") == 0;
}

// A data line: its first two fields are numbers.
bool OptIsDataLine(const std::vector<std::string>& fields)
{
    return fields.size() >= 2 && OptIsNumber(fields[0]) && OptIsNumber(fields[1]);
}

} // namespace optimize_param_dialog

using namespace optimize_param_dialog;

// Splits at every comma and trims each field. The result has at least one field: an empty line
// gives one empty field, and "a, b," gives "a", "b" and "". Callers may therefore read fields[0].
std::vector<std::string> OptimizeCsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t begin = 0;
    for (;;) {
        const size_t comma = line.find(',', begin);
        QString field = QString::fromStdString(line.substr(begin, comma == std::string::npos ? comma : comma - begin));
        fields.push_back(field.trimmed().toStdString());
        if (comma == std::string::npos)
            return fields;
        begin = comma + 1;
    }
}

COptimizeOptionsDlg::COptimizeOptionsDlg(QWidget* parent, CCTDoc& circuit, std::string& text)
    : CDialog2(kOptOptionsDialog, DialogPositionPoint("OptimizeOpt"), parent), circuit_(circuit), text_(text)
{
    setWindowTitle("Parameter to Optimize");
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QFormLayout;
    names_ = new CComboBoxSort(this);
    names_->setObjectName(OptParId(kOptOptionsName));
    names_->setEditable(true);
    names_->setMinimumWidth(200);
    attributes_ = new QComboBox(this);
    attributes_->setObjectName(OptParId(kOptOptionsAttribute));
    attributes_->setEditable(true);
    lists->addRow("Name", names_);
    lists->addRow("Parameter", attributes_);
    layout->addLayout(lists);
    auto* typeGroup = new QGroupBox("Parameter Type", this);
    auto* typeLayout = new QHBoxLayout(typeGroup);
    auto* types = new QButtonGroup(this);
    for (const auto& [id, label] : {std::pair{kOptOptionsComponent, "Component"}, std::pair{kOptOptionsModel, "Model"},
                                    std::pair{kOptOptionsSymbolic, "Symbolic"}}) {
        auto* radio = new QRadioButton(label, typeGroup);
        radio->setObjectName(OptParId(id));
        types->addButton(radio, id);
        typeLayout->addWidget(radio);
    }
    layout->addWidget(typeGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked comes from user clicks only, not from setChecked, which is why OnInitDialog fills
    // the lists itself.
    connect(types, &QButtonGroup::idClicked, this, [this](int) {
        FillNameList(names_->currentText().trimmed().toStdString());
        FillAttributeList(attributes_->currentText().trimmed().toStdString());
    });
    // A new name lists its own attributes.
    const auto nameChanged = [this] {
        const std::string name = names_->currentText().trimmed().toStdString();
        // The signal also comes while the list is being refilled and at each typed character.
        // Comparing with lastName_ avoids a refill when the name is the same but for letter case.
        if (strcasecmp(name.c_str(), lastName_.c_str()) != 0)
            FillAttributeList(attributes_->currentText().trimmed().toStdString());
    };
    connect(names_, &QComboBox::currentTextChanged, this, nameChanged);
}

// Gives null for an id that is not one of the three radio buttons; callers use the result
// unchecked.
QRadioButton* COptimizeOptionsDlg::Type(int id) const { return findChild<QRadioButton*>(OptParId(id)); }

// Component is the fallback, so it is also the answer while no button is checked.
int COptimizeOptionsDlg::Kind() const
{
    if (Type(kOptOptionsModel)->isChecked())
        return kOptQuantityModel;
    if (Type(kOptOptionsSymbolic)->isChecked())
        return kOptQuantitySymbolic;
    return kOptQuantityComponent;
}

void COptimizeOptionsDlg::OnInitDialog()
{
    int kind = kOptQuantityComponent;
    std::string name, attribute;
    SplitOptimizerQuantity(circuit_, text_, kind, name, attribute);
    // No symbols: a symbolic quantity opens as a part's.
    if (OptimizerQuantityNames(circuit_, kOptQuantitySymbolic).empty()) {
        // The kind must fall back together with the disabled button, otherwise the dialog would
        // open on a type with no names.
        Type(kOptOptionsSymbolic)->setEnabled(false);
        if (kind == kOptQuantitySymbolic)
            kind = kOptQuantityComponent;
    }
    // The button has to be checked before the lists are filled, since both fill methods ask Kind()
    // what to list.
    Type(kind == kOptQuantityModel      ? kOptOptionsModel
         : kind == kOptQuantitySymbolic ? kOptOptionsSymbolic
                                        : kOptOptionsComponent)
        ->setChecked(true);
    // Names come before attributes: the attribute list depends on the current name, and the name's
    // change handler may refill it in between. The last call then selects the attribute of the
    // opened text.
    FillNameList(name);
    FillAttributeList(attribute);
    CDialog2::OnInitDialog();
}

void COptimizeOptionsDlg::FillNameList(const std::string& select)
{
    names_->ResetContent();
    names_->SetSorted(true);
    for (const std::string& name : OptimizerQuantityNames(circuit_, Kind()))
        names_->AddString(name);
    names_->EndDeferredFill();
    // MatchFixedString compares the whole text without regard to case. A name that is not listed
    // falls back to the first entry; on an empty list nothing is selected.
    const int found = names_->findText(QString::fromStdString(select), Qt::MatchFixedString);
    names_->setCurrentIndex(found >= 0 ? found : 0);
}

void COptimizeOptionsDlg::FillAttributeList(const std::string& select)
{
    // Records whose attributes are on show, which the name change handler compares against. It
    // must be set on every fill or that handler would refill needlessly or not at all.
    lastName_ = names_->currentText().trimmed().toStdString();
    attributes_->clear();
    for (const std::string& attribute : OptimizerQuantityAttributes(circuit_, Kind(), lastName_))
        attributes_->addItem(QString::fromStdString(attribute));
    // A symbolic quantity is chosen by name alone, and OnOK skips the attribute check for it.
    attributes_->setEnabled(Kind() != kOptQuantitySymbolic);
    const int found = attributes_->findText(QString::fromStdString(select), Qt::MatchFixedString);
    attributes_->setCurrentIndex(found >= 0 ? found : 0);
}

// Both boxes are editable, so their text may match no entry. A refusal returns before the base
// OnOK, which leaves the dialog open with the focus on the offending box.
void COptimizeOptionsDlg::OnOK()
{
    const std::string name = names_->currentText().trimmed().toStdString();
    const std::string attribute = attributes_->currentText().trimmed().toStdString();
    if (names_->findText(QString::fromStdString(name), Qt::MatchFixedString) < 0) {
        WaitDialog(nullptr, 0, "E", kMsgUnknownParameter, name.c_str());
        names_->setFocus();
        return;
    }
    if (Kind() != kOptQuantitySymbolic &&
        attributes_->findText(QString::fromStdString(attribute), Qt::MatchFixedString) < 0) {
        WaitDialog(nullptr, 0, "E", kMsgUnknownParameter, attribute.c_str());
        attributes_->setFocus();
        return;
    }
    // The name is taken from the list entry, not from the edit: typing "r1" for a listed "R1"
    // yields the listed spelling.
    text_ = OptimizerQuantityText(circuit_, Kind(), names_->itemText(names_->findText(QString::fromStdString(name),
                                                                                        Qt::MatchFixedString))
                                                        .toStdString(),
                                  attribute);
    CDialog2::OnOK();
}

COptimizeImportDlg::COptimizeImportDlg(QWidget* parent, const CG2DDoc& doc, COptimizeData& data, std::string folder)
    : CDialog2(kOptImportDialog, nullptr, parent), doc_(doc), data_(data), folder_(std::move(folder))
{
    setWindowTitle("File Import");
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(QString::fromStdString(g_optImportMemory.file), this);
    file_->setObjectName(OptParId(kOptImportFile));
    file_->setMinimumWidth(300);
    auto* browse = new QPushButton("Browse...", this);
    browse->setObjectName(OptParId(kOptImportBrowse));
    // Keeps Enter in the dialog from pressing Browse.
    browse->setAutoDefault(false);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    auto* form = new QFormLayout;
    expression_ = new QComboBox(this);
    expression_->setObjectName(OptParId(kOptImportExpression));
    expression_->setEditable(true);
    form->addRow("Expression", expression_);
    append_ = new QCheckBox("Append", this);
    append_->setObjectName(OptParId(kOptImportAppend));
    append_->setChecked(g_optImportMemory.append);
    form->addRow(append_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDialog2::OnHelp);
    // Connected after the remembered name was put in, so building the dialog scans nothing;
    // OnInitDialog does the first scan. A file chosen with Browse arrives through this signal too.
    connect(file_, &QLineEdit::textChanged, this, &COptimizeImportDlg::RefreshColumns);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(
            this, "Import Curve Fit", file_->text(),
            "All Files (*.*);;Numeric output files (*.tno *.ano *.dno *.hno *.ino);;CSV (Comma Delimted)(*.CSV)");
        if (!chosen.isEmpty())
            file_->setText(chosen);
    });
}

void COptimizeImportDlg::OnInitDialog()
{
    // Goes before the remembered expression is set, because refilling the list disturbs the edit
    // text.
    RefreshColumns();
    expression_->setCurrentText(QString::fromStdString(g_optImportMemory.expression));
    CDialog2::OnInitDialog();
}

// A relative name is taken from folder_ only when the file exists there. With folder "/work",
// "curve.csv" becomes "/work/curve.csv" if present; otherwise it stays "curve.csv" and opening it
// goes by the current directory.
std::string COptimizeImportDlg::FullName() const
{
    const std::string name = file_->text().trimmed().toStdString();
    if (name.empty())
        return name;
    const std::filesystem::path path(name);
    if (path.is_relative() && !folder_.empty() && std::filesystem::exists(std::filesystem::path(folder_) / path))
        return (std::filesystem::path(folder_) / path).string();
    return name;
}

void COptimizeImportDlg::RefreshColumns()
{
    const std::string path = FullName();
    if (path.empty()) {
        // Forgetting the scanned name makes the same file be read again when its name comes back.
        scanned_.clear();
        return;
    }
    // Runs at each edit of the name, so a file is read only when the resolved path changes.
    if (strcasecmp(path.c_str(), scanned_.c_str()) == 0)
        return;
    // Clearing and refilling the box changes its edit text; what the user typed is put back on
    // both ways out.
    const QString typed = expression_->currentText();
    expression_->clear();
    scanned_ = path;
    if (!OptIsCsv(path)) {
        std::string text;
        if (OptReadFile(path, text))
            for (const std::string& column : ScanImportColumns(text, ImportScanOfKind(doc_, doc_.analysisKind).xNames))
                expression_->addItem(QString::fromStdString(column));
        expression_->setCurrentText(typed);
        return;
    }
    std::ifstream in(path);
    std::string line, header;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = OptimizeCsvFields(line);
        if (OptIsDataLine(fields))
            break;
        // The last non-blank line above the first data line names the columns. For "Export",
        // "Time,V(1)", "0,1.5" the list offers Time and V(1).
        if (!QString::fromStdString(line).trimmed().isEmpty())
            header = line;
    }
    for (const std::string& field : OptimizeCsvFields(header))
        if (!field.empty())
            expression_->addItem(QString::fromStdString(field));
    expression_->setCurrentText(typed);
}

void COptimizeImportDlg::OnOK()
{
    const std::string path = FullName();
    if (path.empty())
        return;
    const std::string expression = expression_->currentText().trimmed().toStdString();
    // Stored before the checks and the import, so the entries come back even after a refusal or a
    // failed import.
    g_optImportMemory = {file_->text().trimmed().toStdString(), append_->isChecked(), expression};
    if (expression.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgImportNeedsExpression);
        expression_->setFocus();
        return;
    }
    const bool imported = OptIsCsv(path) ? ImportPoints(path, expression, append_->isChecked())
                                         : ImportTable(path, expression, append_->isChecked());
    if (!imported) {
        // Reported; the goals are as they were.
        CDialog2::OnCancel();
        return;
    }
    CDialog2::OnOK();
}

bool COptimizeImportDlg::ImportPoints(const std::string& path, const std::string& expression, bool append)
{
    std::ifstream in(path);
    if (!in) {
        WaitDialog(nullptr, 0, "E", kMsgImportCannotOpen, std::filesystem::absolute(path).string().c_str());
        return false;
    }
    // Index of the row the next point goes to; it moves on by one per imported line.
    size_t index = FirstImportedGoal(append);
    // The second column supplies the values unless the header has a field equal to the expression.
    size_t column = 1;
    bool first = true;
    std::string line, header;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = OptimizeCsvFields(line);
        // A line with an empty first field is neither data nor header.
        if (fields.empty() || fields[0].empty())
            continue;
        if (OptIsDataLine(fields)) {
            if (first) {
                first = false;
                // The old goals go only when the first data line turns up, so a file without one
                // does not wipe them.
                if (!append)
                    data_.goals.clear();
                // The column is looked up once, at the first data line, with an exact,
                // case-sensitive match. With header "Time,V(1),V(2)" and expression "V(2)", column
                // is 2, and the line "0.001,1.5,3" gives a goal with To "3" and expression
                // "Y_Level(V(2),1,1,0.001)".
                const std::vector<std::string> names = OptimizeCsvFields(header);
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == expression) {
                        column = i;
                        break;
                    }
            }
            // A line too short for the chosen column still makes a goal, with an empty To value.
            const std::string y = column < fields.size() ? fields[column] : "";
            data_.InsertGoal(static_cast<int>(index) + 1, false);
            COptGoal& goal = data_.goals[index];
            // Starts from defaults, so nothing the insertion put in the row remains.
            goal = COptGoal{};
            goal.kind = kGoalEquates;
            goal.to = y;
            goal.expression = "Y_Level(" + expression + ",1,1," + fields[0] + ")";
            ++index;
        }
        // Only the value held at the first data line counts; text lines further down have no
        // effect.
        header = line;
    }
    // The Optimize dialog shows four goal rows, so the list is filled up with empty goals to at
    // least that many.
    while (data_.goals.size() < 4)
        data_.goals.emplace_back();
    return true;
}

// When appending, gives the place after the last goal in use, and empty rows before it stay. Kinds
// Equates, none, Minimizes, none give 3. When replacing, or with no goal in use, it gives 0.
size_t COptimizeImportDlg::FirstImportedGoal(bool append) const
{
    size_t index = 0;
    if (append)
        for (size_t i = 0; i < data_.goals.size(); ++i)
            if (data_.goals[i].kind != kGoalNone)
                index = i + 1;
    return index;
}

bool COptimizeImportDlg::ImportTable(const std::string& path, const std::string& expression, bool append)
{
    std::string text;
    if (!OptReadFile(path, text)) {
        WaitDialog(nullptr, 0, "E", kMsgImportCannotOpen, std::filesystem::absolute(path).string().c_str());
        return false;
    }
    const CImportScanRun scan = ImportScanOfKind(doc_, doc_.analysisKind);
    std::vector<CImportCurvePoint> points;
    CImportMessage error;
    // The whole table is scanned before any goal is touched, so an error halfway through changes
    // nothing.
    if (!ScanImportCurve(text, path, expression, scan.xNames, scan.dcName, points, error)) {
        // The message call passes four arguments whatever the error carries; absent ones become
        // empty text.
        const auto arg = [&error](size_t i) { return i < error.args.size() ? error.args[i].c_str() : ""; };
        const std::string line = error.line > 0 ? std::to_string(error.line) : std::string();
        WaitDialog(nullptr, 0, "MEn", error.line > 0 ? "Import file line:" : nullptr, line.c_str(), error.id, arg(0),
                   arg(1), arg(2), arg(3));
        return false;
    }
    // The block a point was read under names the case its goal is measured in.
    const std::vector<CBranchDimension> dimensions = BranchDimensions(doc_, true);
    // Gives -1 when the analysis has no dimension of that code or none of its entries reads as a
    // number. The goal then keeps its default choice there.
    const auto entryOf = [&dimensions](int code, double number) {
        for (const CBranchDimension& dimension : dimensions)
            if (dimension.code == code)
                return OptNearestEntry(dimension, number);
        return -1;
    };
    size_t index = FirstImportedGoal(append);
    if (!append)
        data_.goals.clear();
    for (const CImportCurvePoint& point : points) {
        data_.InsertGoal(static_cast<int>(index) + 1, false);
        COptGoal& goal = data_.goals[index];
        goal = COptGoal{};
        goal.kind = kGoalEquates;
        // The unit scale goes into the text of both coordinates: y "5" with scale 0.001 gives To
        // "5*0.001".
        goal.to = OptScaled(point.y, point.yScale);
        goal.expression = "Y_Level(" + expression + ",1,1," + OptScaled(point.x, point.xScale) + ")";
        if (point.hasTemperature)
            if (const int entry = entryOf(kDimensionTemperature, point.temperature); entry >= 0)
                goal.caseChoice.temperature = entry;
        if (point.hasDcValue)
            if (const int entry = entryOf(kDimensionDcVariable2, point.dcValue); entry >= 0)
                goal.caseChoice.dcVariable2 = entry;
        // Run numbers count from 1 here; zero or less leaves the run choice at its default.
        if (point.runNumber > 0)
            if (const int entry = entryOf(kDimensionRun, point.runNumber); entry >= 0)
                goal.caseChoice.run = entry;
        ++index;
    }
    while (data_.goals.size() < 4)
        data_.goals.emplace_back();
    return true;
}
