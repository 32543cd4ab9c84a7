/*
 * Builds a modeless dialog from a table entry for the analysis kind and moves range texts between
 * its edit fields and the plot frame, which owns them. Plot checks the fields, stores them in the
 * frame and reruns; the frame's Replot then refills this dialog, or replaces it when the analysis
 * kind has changed. A field has two numbers that must not be mixed up: its place in the template,
 * which indexes fields_, and its rangeText, which indexes the plot's texts.
 */
#include "gui/characteristic_limits_dialog.h"

#include "gui/characteristic_plot.h"
#include "plots/limits_data.h"
#include "run/value_eval.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

QString ControlName(int id) { return QString("attLimits%1").arg(id); }

struct CTemplateField {
    int rangeText;   // the range field's id, whose name (plots/limits_data.h) labels it
    bool count;      // a number of points
};

struct CLimitsTemplate {
    int templateId;
    const char* title;
    CTemplateField fields[kAttLimitsFieldMax];
    int fieldCount;
};

// The entries stand in the order of the kind (0 transient, 1 AC, 2 DC), since TemplateOf uses the
// kind as the index; a kind outside 0 to 2 gets the transient entry.
const CLimitsTemplate kTemplates[] = {
    // Time Range, Maximum Time Step, Temperature.
    {kAttLimitsTransientTemplate, "Transient Analysis Limits", {{0, false}, {1, false}, {3, false}, {}}, 3},
    // Frequency Range, Number of Points, Temperature, Maximum Change %.
    {kAttLimitsAcTemplate, "AC Analysis Limits", {{0, false}, {1, true}, {2, false}, {3, false}}, 4},
    // Variable 1 Range, Temperature, Maximum Change %.
    {kAttLimitsDcTemplate, "DC Analysis Limits", {{2, false}, {5, false}, {6, false}, {}}, 3},
};

const CLimitsTemplate& TemplateOf(int kind)
{
    return kTemplates[kind >= 0 && kind <= 2 ? kind : 0];
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The comma after start that stands outside brackets (an expression's arguments stay whole), or
// the end of the text.
size_t NextItemEnd(const std::string& text, size_t start)
{
    // In "max(1,2),5" the comma at index 5 is at depth 1 and is passed over, so the result is 8. A
    // closing bracket without an opening one is ignored, which keeps the depth from going
    // negative.
    int depth = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if ((c == ')' || c == '}' || c == ']') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0)
            return i;
    }
    return text.size();
}

// Why the text of a field cannot be taken ("" when it can): every item of the comma-separated list
// must be a value, a number of points a whole number of at least 1.
std::string FieldFault(int kind, const CTemplateField& field, const std::string& text)
{
    const std::string label = GetLimitFieldName(kind, field.rangeText);
    const std::string whole = Trimmed(text);
    if (whole.empty())
        return label + " needs a value.";
    size_t start = 0;
    // With <= a trailing comma is caught: for "1," the second round starts at 2, the size of the
    // text, and finds an empty item. After the last item start is one past the size, which ends
    // the loop.
    while (start <= whole.size()) {
        const size_t end = NextItemEnd(whole, start);
        const std::string item = Trimmed(whole.substr(start, end - start));
        char* message = nullptr;
        const double value = EvalValueErr(item.c_str(), &message, nullptr, false);
        // The message is copied before it is freed, as the error text below still needs it.
        const std::string why = message ? message : "";
        std::free(message);
        if (item.empty() || !why.empty() || !std::isfinite(value))
            return label + ": '" + item + "' is not a value." + (why.empty() ? "" : " " + why);
        // A count must be the only item of the text: "51" passes, while "51,2", "0" and "2.5" are
        // refused.
        if (field.count && (end != whole.size() || value < 1.0 || value != std::floor(value)))
            return label + ": '" + whole + "' is not a number of points.";
        start = end + 1;
    }
    return {};
}

} // namespace

CAttLimitsDlg::CAttLimitsDlg(CAttPlotFrameDlg& plot, int kind)
    : CDialog2(TemplateOf(kind).templateId, nullptr, &plot), plotFrame_(plot), kind_(kind)
{
    const CLimitsTemplate& shape = TemplateOf(kind);
    setWindowTitle(shape.title);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int n = 0; n < shape.fieldCount; ++n) {
        auto* label = new QLabel(GetLimitFieldName(kind, shape.fields[n].rangeText), this);
        auto* field = new QLineEdit(this);
        field->setObjectName(ControlName(kAttLimitsFirstField + n));
        label->setBuddy(field);
        grid->addWidget(label, n, 0);
        grid->addWidget(field, n, 1);
        // Places past fieldCount stay null, so Field(3) is null for the transient and DC
        // templates.
        fields_[static_cast<size_t>(n)] = field;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    message_ = new QLabel(this);
    message_->setObjectName(ControlName(kAttLimitsMessage));
    message_->setWordWrap(true);
    message_->setStyleSheet("color: #c00000;");
    message_->hide();
    layout->addWidget(message_);
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* text, int id) {
        auto* push = new QPushButton(text, this);
        push->setObjectName(ControlName(id));
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // then take over Enter. Without it Plot remains the default button.
        push->setAutoDefault(false);
        buttons->addWidget(push);
        return push;
    };
    plot_ = button("&Plot", kAttLimitsPlot);
    plot_->setDefault(true);
    QPushButton* help = button("&Help...", kAttLimitsHelp);
    QPushButton* defaults = button("&Default", kAttLimitsDefault);
    QPushButton* close = button("&Close", kAttLimitsClose);
    layout->addLayout(buttons);
    connect(plot_, &QPushButton::clicked, this, [this] { OnPlot(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    resize(360, sizeHint().height());
}

CAttLimitsDlg::~CAttLimitsDlg() = default;

QWidget* CAttLimitsDlg::Control(int id) const
{
    return findChild<QWidget*>(ControlName(id));
}

QLineEdit* CAttLimitsDlg::Field(int n) const
{
    return n >= 0 && n < kAttLimitsFieldMax ? fields_[static_cast<size_t>(n)] : nullptr;
}

void CAttLimitsDlg::OnInitDialog()
{
    // Replot returns at once while a run is going, so Plot is disabled until then; Replot enables
    // it again after the run.
    plot_->setEnabled(!plotFrame_.Busy());
    FillFields();
    CDialog2::OnInitDialog();
}

// Also called by the plot frame after a replot of the same kind, so text typed but not yet stored
// is overwritten and an old fault message goes away.
void CAttLimitsDlg::FillFields()
{
    const CLimitsTemplate& shape = TemplateOf(kind_);
    for (int n = 0; n < shape.fieldCount; ++n)
        fields_[static_cast<size_t>(n)]->setText(QString::fromStdString(plotFrame_.RangeText(shape.fields[n].rangeText)));
    message_->clear();
    message_->hide();
}

bool CAttLimitsDlg::StoreLimits()
{
    const CLimitsTemplate& shape = TemplateOf(kind_);
    // SetRangeTexts replaces the whole set, so it starts from the plot's present texts. Ranges
    // that have no field in this template are thereby kept.
    std::array<std::string, kLimitFieldMax> texts;
    for (int field = 0; field < kLimitFieldMax; ++field)
        texts[static_cast<size_t>(field)] = plotFrame_.RangeText(field);
    for (int n = 0; n < shape.fieldCount; ++n) {
        QLineEdit* edit = fields_[static_cast<size_t>(n)];
        const std::string text = edit->text().toStdString();
        const std::string fault = FieldFault(kind_, shape.fields[n], text);
        // The first fault ends the check. Fields accepted before it have changed only the local
        // texts, so the plot keeps its old ranges.
        if (!fault.empty()) {
            message_->setText(QString::fromStdString(fault));
            message_->show();
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        texts[static_cast<size_t>(shape.fields[n].rangeText)] = Trimmed(text);
    }
    message_->clear();
    message_->hide();
    plotFrame_.SetRangeTexts(texts);
    return true;
}

void CAttLimitsDlg::OnPlot()
{
    if (!StoreLimits())
        return;
    plotFrame_.Rerun();
}

void CAttLimitsDlg::OnDefault()
{
    // The mark has to be set before the run, because Replot reads it to skip the user's stored
    // ranges, and clears it after a successful run. The fields are not read here, so edits not yet
    // plotted are dropped.
    plotFrame_.DefaultChoice();
    plotFrame_.Rerun();
    // The replot filled the fields, unless it put another dialog in this one's place.
    if (plotFrame_.LimitsDialog() == this)
        FillFields();
}
