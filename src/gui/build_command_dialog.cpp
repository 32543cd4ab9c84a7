/*
 * Builds a .MEASURE, .WARNING, .DEFINE, .HELP or .PARAMETERS statement from a form page and shows
 * it as it grows. The pages write what the user enters straight into the tokens of their command
 * objects, then Refresh has the owning dialog compose the statement again for its view.
 * UpdateControls is the way back, from tokens to boxes, and runs whenever a page is shown or a
 * choice changes what it offers. The dialog reads its start text into one of the commands, opens
 * that command's page and on OK writes the composed statement to the caller's string. The function
 * at the end runs it for a text window.
 */
#include "gui/build_command_dialog.h"

#include "app/window_positions.h"
#include "gui/edit_controls.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

// The object name is the link between a control and its number: 24413 gives "build24413", which
// UpdateControls uses with findChild to reach boxes that have no member of their own.
QString BuildControlName(int id)
{
    return QString("build%1").arg(id);
}

namespace buildpages {

// Letter case is ignored, so a keyword typed as "trig" in the start text still finds the item
// "TRIG".
bool Same(const std::string& a, const QString& b)
{
    return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

// ---- .MEASURE ----

class CBuildMeasureDlg : public CBCCommandDlg {
public:
    // The boxes get pointers to the tokens inside the measure object, so that object must stay in
    // place for as long as the page lives.
    CBuildMeasureDlg(CBuildCommandDlg& owner, CBCMeasure& measure) : CBCCommandDlg(owner, measure, 24410), m_(measure)
    {
        QGridLayout* grid = grid_;
        grid->addWidget(AddLabel("Analysis"), 0, 0);
        analysis_ = AddCombo(kBuildAnalysisBox);
        for (const char* item : kBuildAnalysisItems)
            analysis_->addItem(item);
        grid->addWidget(analysis_, 0, 1);
        grid->addWidget(AddLabel("Output name"), 0, 2);
        grid->addWidget(AddEdit(24413, &m_.name.text), 0, 3);
        // activated comes from a choice by the user and not from setCurrentIndex, so filling the
        // box in UpdateControls does not write to the token. The first item stands for no analysis
        // and clears it.
        connect(analysis_, &QComboBox::activated, this, [this](int item) {
            m_.analysis.text = item <= 0 ? "" : analysis_->itemText(item).toStdString();
            Refresh();
        });
        // Columns: function, expression, when, value, TD=, search, count and the "=" label; the
        // first index is the measure row.
        static const int kIds[2][8] = {{24414, 24415, 24416, 24417, 24420, 24418, 24419, 24432},
                                       {24436, 24437, 24438, 24439, 24440, 24441, 24442, 24449}};
        // Function, Expression, When, Value, TD=, Search and n-or-LAST labels.
        static const int kLabelIds[2][7] = {{0, 24452, 24424, 24425, 24429, 24431, 24430},
                                            {24450, 24451, 24435, 24443, 24444, 24447, 24446}};
        for (int r = 0; r < 2; ++r) {
            CBCMeasure::Row& row = m_.rows[r];
            Slot& slot = slots_[r];
            const int line = 1 + r * 3;
            slot.functionLabel = AddLabel("Function", kLabelIds[r][0]);
            slot.function = AddCombo(kIds[r][0]);
            // This list is fixed, so it is filled once. The second row's functions depend on the
            // first row's, and UpdateControls fills them anew each time.
            if (r == 0) {
                QStringList names;
                for (const char* name : {"TRIG", "TARG", "FIND", "WHEN", "AVG", "MAX", "MIN", "PP", "RMS", "PARAM",
                                         "INTEGRAL", "INTEG", "DERIVATIVE", "DERIV"})
                    names << name;
                names.sort();
                slot.function->addItems(names);
                slot.function->setCurrentIndex(-1);
            }
            slot.exprLabel = AddLabel("Expression", kLabelIds[r][1]);
            slot.expr = AddEdit(kIds[r][1], &row.expr.text);
            slot.whenLabel = AddLabel("When", kLabelIds[r][2]);
            slot.when = AddCombo(kIds[r][2]);
            // The second row has the same two keywords for every function; the first row's
            // keywords are filled by UpdateControls.
            if (r == 1)
                slot.when->addItems({"AT", "VAL"});
            slot.equals = AddLabel("=", kIds[r][7]);
            slot.valueLabel = AddLabel("Value", kLabelIds[r][3]);
            slot.value = AddEdit(kIds[r][3], &row.condValue.text);
            slot.tdLabel = AddLabel("TD=", kLabelIds[r][4]);
            slot.td = AddEdit(kIds[r][4], &row.tdValue.text);
            slot.searchLabel = AddLabel("Search", kLabelIds[r][5]);
            slot.search = AddCombo(kIds[r][5]);
            slot.search->addItems({"none", "CROSS", "RISE", "FALL"});
            slot.countLabel = AddLabel("n or LAST", kLabelIds[r][6]);
            slot.count = AddEdit(kIds[r][6], &row.searchCount.text);
            grid->addWidget(slot.functionLabel, line, 0);
            grid->addWidget(slot.function, line, 1);
            grid->addWidget(slot.exprLabel, line, 2);
            grid->addWidget(slot.expr, line, 3, 1, 3);
            grid->addWidget(slot.whenLabel, line + 1, 0);
            grid->addWidget(slot.when, line + 1, 1);
            grid->addWidget(slot.valueLabel, line + 1, 2);
            auto* condition = new QHBoxLayout;
            condition->addWidget(slot.equals);
            condition->addWidget(slot.value);
            // The first row alone has a second value after another "=", the right side of a WHEN
            // condition. UpdateLayout shows it when it applies.
            if (r == 0) {
                whenEquals_ = AddLabel("=", 24433);
                rightLabel_ = AddLabel("Value", 24426);
                right_ = AddEdit(24421, &m_.whenRight.text);
                condition->addWidget(whenEquals_);
                condition->addWidget(rightLabel_);
                condition->addWidget(right_);
            }
            grid->addLayout(condition, line + 1, 3, 1, 3);
            grid->addWidget(slot.tdLabel, line + 2, 0);
            grid->addWidget(slot.td, line + 2, 1);
            grid->addWidget(slot.searchLabel, line + 2, 2);
            grid->addWidget(slot.search, line + 2, 3);
            grid->addWidget(slot.countLabel, line + 2, 4);
            grid->addWidget(slot.count, line + 2, 5);
            connect(slot.function, &QComboBox::activated, this, [this, r](int item) {
                const QString text = slots_[r].function->itemText(item);
                // "none" is told by its text and not by its position, since the two rows have
                // different lists.
                m_.rows[r].function.text = text.compare("none", Qt::CaseInsensitive) == 0 ? "" : text.toStdString();
                // The function decides which boxes are shown and what the other lists offer, so
                // Refresh alone would not do here.
                UpdateControls();
            });
            connect(slot.when, &QComboBox::activated, this, [this, r](int item) {
                m_.rows[r].condKeyword.text = slots_[r].when->itemText(item).toStdString();
                UpdateControls();
            });
            connect(slot.search, &QComboBox::activated, this, [this, r](int item) {
                // Item 0 is "none" and is kept as an empty token.
                m_.rows[r].searchKeyword.text = item <= 0 ? "" : slots_[r].search->itemText(item).toStdString();
                UpdateControls();
            });
        }
        fromLabel_ = AddLabel("FROM =", 24422);
        from_ = AddEdit(24427, &m_.fromValue.text);
        toLabel_ = AddLabel("TO =", 24423);
        to_ = AddEdit(24428, &m_.toValue.text);
        grid->addWidget(fromLabel_, 7, 0);
        grid->addWidget(from_, 7, 1);
        grid->addWidget(toLabel_, 7, 2);
        grid->addWidget(to_, 7, 3);
    }

    void UpdateControls() override
    {
        // Runs before anything is read, because the lists, the boxes and the layout below all
        // follow from the tokens as it leaves them.
        m_.FixSelections();
        SetText(findChild<QLineEdit*>(BuildControlName(24413)), m_.name.text);
        SelectItem(analysis_, m_.analysis.text);
        if (m_.analysis.empty())
            analysis_->setCurrentIndex(0);
        // Row 2 offers the function that row 1 does not use.
        QComboBox* second = slots_[1].function;
        second->clear();
        for (const std::string& item : m_.SecondFunctionItems())
            second->addItem(QString::fromStdString(item));
        QComboBox* when = slots_[0].when;
        // The list must be rebuilt before SelectItem below looks for the keyword in it. Neither
        // clear() nor addItem() raises activated, so the token stays as it is.
        when->clear();
        for (const std::string& item : m_.ConditionItems())
            when->addItem(QString::fromStdString(item));
        for (int r = 0; r < 2; ++r) {
            const CBCMeasure::Row& row = m_.rows[r];
            Slot& slot = slots_[r];
            // SelectItem falls back to the first item when it finds no match. In the first row
            // that would show "AVG" for a command without a function, so the box is emptied
            // instead.
            if (!SelectItem(slot.function, row.function.text) && r == 0)
                slot.function->setCurrentIndex(-1);
            SelectItem(slot.when, row.condKeyword.text);
            SetText(slot.expr, row.expr.text);
            SetText(slot.value, row.condValue.text);
            SetText(slot.td, row.tdValue.text);
            SelectItem(slot.search, row.searchKeyword.text);
            // A count goes with CROSS, RISE or FALL; item 0, "none", turns its box off.
            slot.count->setEnabled(slot.search->currentIndex() > 0);
            SetText(slot.count, row.searchCount.text);
            if (r == 1) {
                // Without a function of its own the second row takes no input. The count then
                // needs both this and a search keyword, so its state is set again below.
                const bool on = !row.function.empty();
                for (QWidget* w : {static_cast<QWidget*>(slot.expr), static_cast<QWidget*>(slot.when),
                                   static_cast<QWidget*>(slot.value), static_cast<QWidget*>(slot.td),
                                   static_cast<QWidget*>(slot.search)})
                    w->setEnabled(on);
                slot.count->setEnabled(on && slot.search->currentIndex() > 0);
            }
        }
        SetText(right_, m_.whenRight.text);
        SetText(from_, m_.fromValue.text);
        SetText(to_, m_.toValue.text);
        UpdateLayout();
        Refresh();
    }

private:
    // The widgets of one measure row. The page is their parent and deletes them.
    struct Slot {
        QLabel *functionLabel, *exprLabel, *whenLabel, *equals, *valueLabel, *tdLabel, *searchLabel, *countLabel;
        QComboBox *function, *when, *search;
        QLineEdit *expr, *value, *td, *count;
    };

    // Shows the boxes that the first row's function uses. Kind 0 leaves that row with just its
    // function box; kind 1 adds the expression and, except for PARAM, FROM and TO; kind 2 adds a
    // condition and the second row; kind 3 adds a condition to the first row only. Hiding a box
    // does not clear its token.
    void UpdateLayout()
    {
        const int k = m_.FunctionKind();
        const bool w = m_.FunctionIs(0, "WHEN");
        const bool p = m_.FunctionIs(0, "PARAM");
        const bool c = m_.IsWhenCondition();
        const bool conditional = k == 2 || k == 3;
        const Slot& one = slots_[0];
        const Slot& two = slots_[1];
        for (QWidget* widget : {static_cast<QWidget*>(two.functionLabel), static_cast<QWidget*>(two.function),
                                static_cast<QWidget*>(two.exprLabel), static_cast<QWidget*>(two.expr),
                                static_cast<QWidget*>(two.whenLabel), static_cast<QWidget*>(two.when),
                                static_cast<QWidget*>(two.equals), static_cast<QWidget*>(two.valueLabel),
                                static_cast<QWidget*>(two.value)})
            widget->setVisible(k == 2);
        for (QWidget* widget : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(from_),
                                static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(to_)})
            widget->setVisible(k == 1 && !p);
        // When the function is WHEN itself, the keyword and expression boxes would only repeat it,
        // so the value box alone holds the start of the condition.
        one.whenLabel->setVisible(conditional && !w);
        one.when->setVisible(conditional && !w);
        one.valueLabel->setVisible(conditional);
        one.value->setVisible(conditional);
        one.exprLabel->setVisible(k != 0 && !w);
        one.expr->setVisible(k != 0 && !w);
        // This "=" stands before the value and belongs to a keyword with a plain value. In a WHEN
        // condition the sign stands after the value instead, as whenEquals_.
        one.equals->setVisible(conditional && !w && !c);
        for (QWidget* widget : {static_cast<QWidget*>(whenEquals_), static_cast<QWidget*>(rightLabel_),
                                static_cast<QWidget*>(right_)})
            widget->setVisible(k == 3 && c);
        for (int r = 0; r < 2; ++r) {
            const Slot& slot = slots_[r];
            // AT names the point directly, so there is no crossing to search for, and the delay,
            // search and count boxes go.
            const bool shown = (r == 0 ? conditional : k == 2) && !Same(m_.rows[r].condKeyword.text, "AT");
            for (QWidget* widget : {static_cast<QWidget*>(slot.tdLabel), static_cast<QWidget*>(slot.td),
                                    static_cast<QWidget*>(slot.searchLabel), static_cast<QWidget*>(slot.search),
                                    static_cast<QWidget*>(slot.countLabel), static_cast<QWidget*>(slot.count)})
                widget->setVisible(shown);
        }
    }

    CBCMeasure& m_;
    QComboBox* analysis_;
    Slot slots_[2];
    QLabel *whenEquals_, *rightLabel_, *fromLabel_, *toLabel_;
    QLineEdit *right_, *from_, *to_;
};

// ---- .WARNING ----

class CBuildWarningDlg : public CBCCommandDlg {
public:
    CBuildWarningDlg(CBuildCommandDlg& owner, CBCWarning& warning) : CBCCommandDlg(owner, warning, 24470), m_(warning)
    {
        QGridLayout* grid = grid_;
        analysis_ = AddCombo(kBuildAnalysisBox);
        for (const char* item : kBuildAnalysisItems)
            analysis_->addItem(item);
        connect(analysis_, &QComboBox::activated, this, [this](int item) {
            m_.analysis.text = item <= 0 ? "" : analysis_->itemText(item).toStdString();
            Refresh();
        });
        grid->addWidget(AddLabel("Analysis"), 0, 0);
        grid->addWidget(analysis_, 0, 1);
        // The numbers here are used again in UpdateControls to find the boxes, so a change must be
        // made in both places.
        const std::pair<const char*, std::pair<int, std::string*>> fields[] = {
            {"Title (optional)", {24471, &m_.title.text}},
            {"Message", {24472, &m_.message.text}},
            {"Condition", {24473, &m_.condition.text}},
            {"Print Expr (optional)", {24474, &m_.print.text}},
        };
        int line = 1;
        for (const auto& [label, field] : fields) {
            grid->addWidget(AddLabel(label), line, 0);
            grid->addWidget(AddEdit(field.first, field.second), line++, 1);
        }
    }
    void UpdateControls() override
    {
        // An analysis that the list does not offer is dropped: the box goes to its first item and
        // the token is emptied, so the statement agrees with what the page shows.
        if (!SelectItem(analysis_, m_.analysis.text) || analysis_->currentIndex() == 0) {
            analysis_->setCurrentIndex(0);
            m_.analysis.text.clear();
        }
        SetText(findChild<QLineEdit*>(BuildControlName(24471)), m_.title.text);
        SetText(findChild<QLineEdit*>(BuildControlName(24472)), m_.message.text);
        SetText(findChild<QLineEdit*>(BuildControlName(24473)), m_.condition.text);
        SetText(findChild<QLineEdit*>(BuildControlName(24474)), m_.print.text);
        Refresh();
    }

private:
    CBCWarning& m_;
    QComboBox* analysis_;
};

// ---- .DEFINE ----

class CBuildDefineDlg : public CBCCommandDlg {
public:
    CBuildDefineDlg(CBuildCommandDlg& owner, CBCDefine& define) : CBCCommandDlg(owner, define, 24480), m_(define)
    {
        QGridLayout* grid = grid_;
        tolerance_ = new QCheckBox("{LOT  /", this);
        tolerance_->setObjectName(BuildControlName(24482));
        // Goes through UpdateControls because the tolerance decides whether four other controls
        // are enabled; the percent box changes nothing but the statement.
        connect(tolerance_, &QCheckBox::clicked, this, [this](bool on) {
            m_.toleranceOn = on;
            UpdateControls();
        });
        lotNumber_ = AddEdit(24483, &m_.lotNumber.text);
        distribution_ = AddCombo(24481);
        for (const char* item : kDefineDistributionItems)
            distribution_->addItem(item);
        connect(distribution_, &QComboBox::activated, this, [this](int item) {
            if (item <= 0)
                m_.distribution.text.clear();
            else if (!Same(m_.distribution.text, distribution_->itemText(item)))
                m_.distribution.text = distribution_->itemText(item).toStdString();
            Refresh();
        });
        toleranceValue_ = AddEdit(24484, &m_.tolerance.text);
        percent_ = new QCheckBox("%", this);
        percent_->setObjectName(BuildControlName(24485));
        connect(percent_, &QCheckBox::clicked, this, [this](bool on) {
            m_.percentOn = on;
            Refresh();
        });
        grid->addWidget(tolerance_, 0, 0);
        grid->addWidget(AddLabel("LOT# (Optional)"), 0, 1);
        grid->addWidget(lotNumber_, 0, 2);
        grid->addWidget(AddLabel("Distribution"), 0, 3);
        grid->addWidget(distribution_, 0, 4);
        grid->addWidget(AddLabel("="), 0, 5);
        grid->addWidget(toleranceValue_, 0, 6);
        grid->addWidget(percent_, 0, 7);
        grid->addWidget(AddLabel("}", 24486), 0, 8);
        grid->addWidget(AddLabel("Name[(params)]"), 1, 0);
        grid->addWidget(AddEdit(24487, &m_.name.text), 1, 1, 1, 8);
        grid->addWidget(AddLabel("Value"), 2, 0);
        grid->addWidget(AddEdit(24488, &m_.value.text), 2, 1, 1, 8);
    }
    void UpdateControls() override
    {
        tolerance_->setChecked(m_.toleranceOn);
        // Disabling keeps the texts of the LOT number and the tolerance, so both are back when the
        // box is checked again.
        for (QWidget* widget : {static_cast<QWidget*>(lotNumber_), static_cast<QWidget*>(distribution_),
                                static_cast<QWidget*>(toleranceValue_), static_cast<QWidget*>(percent_)})
            widget->setEnabled(m_.toleranceOn);
        SetText(lotNumber_, m_.lotNumber.text);
        SetText(toleranceValue_, m_.tolerance.text);
        SetText(findChild<QLineEdit*>(BuildControlName(24487)), m_.name.text);
        SetText(findChild<QLineEdit*>(BuildControlName(24488)), m_.value.text);
        // A distribution not in the list is treated like the first item and leaves an empty token.
        if (!SelectItem(distribution_, m_.distribution.text) || distribution_->currentIndex() == 0) {
            distribution_->setCurrentIndex(0);
            m_.distribution.text.clear();
        }
        percent_->setChecked(m_.percentOn);
        Refresh();
    }

private:
    CBCDefine& m_;
    QCheckBox *tolerance_, *percent_;
    QLineEdit *lotNumber_, *toleranceValue_;
    QComboBox* distribution_;
};

// ---- .HELP ----

class CBuildHelpDlg : public CBCCommandDlg {
public:
    CBuildHelpDlg(CBuildCommandDlg& owner, CBCHelp& help) : CBCCommandDlg(owner, help, 24490), m_(help)
    {
        QGridLayout* grid = grid_;
        parameter_ = AddCombo(24491);
        // The list is read once, here, so the parameters must be in the command object before the
        // page is built.
        for (const std::string& name : m_.parameters)
            parameter_->addItem(QString::fromStdString(name));
        connect(parameter_, &QComboBox::activated, this, [this](int) {
            m_.parameter.text = parameter_->currentText().toStdString();
            Refresh();
        });
        grid->addWidget(AddLabel("Parameter"), 0, 0);
        grid->addWidget(parameter_, 0, 1);
        grid->addWidget(AddLabel("Message"), 1, 0);
        grid->addWidget(AddEdit(24492, &m_.message.text), 1, 1);
    }
    void UpdateControls() override
    {
        // A parameter not in the list leaves the box blank, not on the first name, which the
        // statement would not contain. The token keeps its text.
        if (!SelectItem(parameter_, m_.parameter.text))
            parameter_->setCurrentIndex(-1);
        SetText(findChild<QLineEdit*>(BuildControlName(24492)), m_.message.text);
        Refresh();
    }

private:
    CBCHelp& m_;
    QComboBox* parameter_;
};

// ---- .PARAMETERS: a list of name and default rows in seven slots ----

constexpr int kPairSlots = 7;

// Seven slots are a window on a list of rows of any length: slot j shows the row at Position() +
// j, and scrolling moves the window while the widgets stay.
class CBuildParametersDlg : public CBCCommandDlg {
public:
    CBuildParametersDlg(CBuildCommandDlg& owner, CBCParameters& parameters)
        : CBCCommandDlg(owner, parameters, 24500), m_(parameters)
    {
        QGridLayout* grid = grid_;
        grid->addWidget(AddLabel("(", 24501), 0, 0);
        grid->addWidget(AddLabel("Parmeter"), 0, 3);
        grid->addWidget(AddLabel("Optional Default Value"), 0, 5);
        for (int j = 0; j < kPairSlots; ++j) {
            Slot& slot = slots_[j];
            slot.add = new QPushButton("+", this);
            slot.add->setObjectName(BuildControlName(24520 + j));
            slot.remove = new QPushButton("-", this);
            slot.remove->setObjectName(BuildControlName(24530 + j));
            // No token is bound, because the row behind a slot changes with scrolling. With seven
            // slots the names take numbers 24502 to 24508 and the values start at 24510, so more
            // than eight slots would make the numbers overlap.
            slot.name = AddEdit(24502 + j, nullptr);
            slot.equals = AddLabel("=", 24540 + j);
            slot.value = AddEdit(24510 + j, nullptr);
            for (QPushButton* button : {slot.add, slot.remove})
                button->setFixedWidth(button->fontMetrics().horizontalAdvance("+") * 4);
            grid->addWidget(slot.add, j + 1, 1);
            grid->addWidget(slot.remove, j + 1, 2);
            grid->addWidget(slot.name, j + 1, 3);
            grid->addWidget(slot.equals, j + 1, 4);
            grid->addWidget(slot.value, j + 1, 5);
            connect(slot.name, &QLineEdit::textEdited, this, [this, j](const QString& text) {
                // The row is worked out at the moment of typing. UpdateControls hides the boxes of
                // slots past the last row, so a box that can be typed in has a row.
                m_.rows[static_cast<size_t>(Position() + j)].name.text = text.toStdString();
                Refresh();
            });
            connect(slot.value, &QLineEdit::textEdited, this, [this, j](const QString& text) {
                CBCParameters::Row& row = m_.rows[static_cast<size_t>(Position() + j)];
                row.value.text = text.toStdString();
                // The "=" goes with the value: emptying the default leaves a bare name in the
                // statement.
                row.equals.text = text.isEmpty() ? "" : "=";
                Refresh();
            });
            connect(slot.add, &QPushButton::clicked, this, [this, j] { OnAddRow(j); });
            connect(slot.remove, &QPushButton::clicked, this, [this, j] {
                // The rows behind move up by one. After the last one goes the list is empty, and
                // the first slot still offers its "+".
                m_.rows.erase(m_.rows.begin() + Position() + j);
                UpdateControls();
            });
        }
        close_ = AddLabel(")", 24551);
        grid->addWidget(close_, kPairSlots + 1, 3);
        scroll_ = new QScrollBar(Qt::Vertical, this);
        scroll_->setObjectName(BuildControlName(24550));
        scroll_->setPageStep(kPairSlots);
        grid->addWidget(scroll_, 1, 6, kPairSlots, 1);
        connect(scroll_, &QScrollBar::valueChanged, this, [this](int) { UpdateControls(); });
    }
    // Index of the row shown in the first slot.
    int Position() const { return scroll_->value(); }
    void ShowPage() override
    {
        // An empty list gets one blank row, so that the page opens with a name box to type in.
        if (m_.rows.empty())
            m_.rows.emplace_back();
        CBCCommandDlg::ShowPage();
    }
    void UpdateControls() override
    {
        const int count = static_cast<int>(m_.rows.size());
        {
            // setRange may pull the value back when rows were removed; its valueChanged would call
            // UpdateControls again from within itself.
            const QSignalBlocker block(scroll_);
            // The last position shows the last row in slot count-pos-1 and the "+" slot after it.
            scroll_->setRange(0, std::max(0, count - 6));
            // Six rows and the "+" after them fill the seven slots, so the bar is not needed. With
            // seven rows the last position is 1: slots 0 to 5 show rows 1 to 6 and slot 6 has the
            // "+".
            scroll_->setVisible(count > 6);
        }
        // Read after the range is set, as that may have changed the value.
        const int pos = Position();
        int lastShown = 0;
        for (int j = 0; j < kPairSlots; ++j) {
            Slot& slot = slots_[j];
            const int index = pos + j;
            const bool row = index < count;
            // One slot past the last row keeps its "+", which is how a row is added at the end;
            // slots beyond it show nothing.
            slot.add->setVisible(index <= count);
            for (QWidget* widget : {static_cast<QWidget*>(slot.remove), static_cast<QWidget*>(slot.name),
                                    static_cast<QWidget*>(slot.equals), static_cast<QWidget*>(slot.value)})
                widget->setVisible(row);
            if (row) {
                SetText(slot.name, m_.rows[static_cast<size_t>(index)].name.text);
                SetText(slot.value, m_.rows[static_cast<size_t>(index)].value.text);
                lastShown = j;
            }
        }
        // The ")" stands beside the last row shown.
        QGridLayout* grid = grid_;
        // Taken out of its old cell first, then placed in column 7, to the right of the scroll bar
        // in column 6. With no rows lastShown is 0 and the sign stands beside the first slot.
        grid->removeWidget(close_);
        grid->addWidget(close_, lastShown + 1, 6 + 1);
        // Rows may have come or gone, so the separators are put right before Refresh composes the
        // statement.
        m_.FixSeparators();
        Refresh();
    }

private:
    struct Slot {
        QPushButton *add, *remove;
        QLineEdit *name, *value;
        QLabel* equals;
    };
    void OnAddRow(int j)
    {
        // The new row goes in before the row of this slot, or at the end when the slot is the one
        // after the last row.
        const int index = std::min<int>(Position() + j, static_cast<int>(m_.rows.size()));
        const bool atEnd = index == static_cast<int>(m_.rows.size());
        m_.rows.insert(m_.rows.begin() + index, CBCParameters::Row{});
        UpdateControls();
        // A row added at the end from the last slot leaves no slot for the next "+", so the window
        // moves on by one. With six rows at position 0, slot 6 adds row 6, and position 1 then
        // shows it in slot 5. UpdateControls has to run first: until it raises the range from 0 to
        // 1, setValue(1) would be cut back to 0.
        if (j == kPairSlots - 1 && atEnd)
            scroll_->setValue(Position() + 1);
    }

    CBCParameters& m_;
    Slot slots_[kPairSlots];
    QLabel* close_;
    QScrollBar* scroll_;
};

} // namespace buildpages

using namespace buildpages;

// ---- the page base ----

CBCCommandDlg::CBCCommandDlg(CBuildCommandDlg& owner, CBCCommand& command, int templateId)
    : QWidget(&owner), owner_(owner), command_(command)
{
    // The base sets up the command box and an empty grid_, which the constructor of each page then
    // fills.
    setObjectName(BuildControlName(templateId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(AddLabel("Command"));
    // Sorted, as on every page: .DEFINE, .HELP, .MEASURE, .PARAMETERS, .WARNING; each item carries
    // its dot-command index.
    commandBox_ = AddCombo(kBuildCommandBox);
    std::vector<std::pair<QString, int>> items;
    // The command set is a member of the dialog and exists before the pages are made. The keywords
    // are taken as they stand at that time, before the start text is read.
    for (int row = 0; row < 5; ++row) {
        const CBCCommand& each = *owner.Commands().Row(row);
        items.emplace_back(QString::fromStdString(each.keyword.text), each.DotCommandIndex());
    }
    std::sort(items.begin(), items.end());
    for (const auto& [text, index] : items)
        commandBox_->addItem(text, index);
    // Each page has a command box of its own; a choice in it makes the dialog switch to another
    // page, which ShowPage sets to its own command.
    connect(commandBox_, &QComboBox::activated, this,
            [this](int item) { owner_.ChangeCommand(commandBox_->itemData(item).toInt(), commandBox_->itemText(item)); });
    top->addWidget(commandBox_);
    top->addStretch(1);
    layout->addLayout(top);
    grid_ = new QGridLayout;
    layout->addLayout(grid_);
    layout->addStretch(1);
}

// Binds a box to a token: each edit by the user is stored and the statement composed again.
// textEdited does not come from setText, so filling the box causes no loop. With a null token the
// caller connects the box itself.
QLineEdit* CBCCommandDlg::AddEdit(int id, std::string* token)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(BuildControlName(id));
    if (token)
        connect(box, &QLineEdit::textEdited, this, [this, token](const QString& text) {
            *token = text.toStdString();
            Refresh();
        });
    return box;
}

QComboBox* CBCCommandDlg::AddCombo(int id)
{
    auto* box = new QComboBox(this);
    box->setObjectName(BuildControlName(id));
    return box;
}

// The number 0 makes a label without an object name, for texts that need not be found later.
QLabel* CBCCommandDlg::AddLabel(const QString& text, int id)
{
    auto* label = new QLabel(text, this);
    if (id)
        label->setObjectName(BuildControlName(id));
    return label;
}

void CBCCommandDlg::SetText(QLineEdit* box, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    // An unchanged text is not set again, because setText would move the cursor to the end and
    // drop the box's undo steps. A null box, as findChild may return, is passed over.
    if (box && box->text() != shown)
        box->setText(shown);
}

// Selects the item that matches, letter case aside. Without a match the first item is selected, or
// none in an empty box, and false lets the caller choose something else.
bool CBCCommandDlg::SelectItem(QComboBox* box, const std::string& text)
{
    for (int item = 0; item < box->count(); ++item) {
        if (Same(text, box->itemText(item))) {
            box->setCurrentIndex(item);
            return true;
        }
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    return false;
}

void CBCCommandDlg::ShowPage()
{
    // Puts back the page's own command, since the box still shows the other one if the user left
    // this page by choosing from it.
    commandBox_->setCurrentIndex(commandBox_->findData(command_.DotCommandIndex()));
    owner_.ShowOnlyPage(this);
    UpdateControls();
}

void CBCCommandDlg::Refresh()
{
    // Nothing is composed while the dialog reads its start text; ShowPage brings the view up to
    // date afterwards.
    if (!owner_.Parsing())
        owner_.ShowStatement(command_);
}

// ---- the dialog ----

CBuildCommandDlg::CBuildCommandDlg(QWidget* parent, std::string* text, std::vector<std::string> parameters,
                                   bool richMode)
    : CDialog2(kBuildCommandDialog, DialogPositionPoint("BuildCommand"), parent), text_(text), richMode_(richMode)
{
    setWindowTitle("Build Command");
    // Must come before the pages are made, because the .HELP page copies these names into its list
    // in its constructor.
    commands_.help->parameters = std::move(parameters);
    auto* layout = new QVBoxLayout(this);
    // A page's place here must equal its command's row in the command set: the rows given by the
    // parser and by RowOf are used as indexes into pages_.
    pages_[0] = new CBuildMeasureDlg(*this, *commands_.measure);
    pages_[1] = new CBuildWarningDlg(*this, *commands_.warning);
    pages_[2] = new CBuildDefineDlg(*this, *commands_.define);
    pages_[3] = new CBuildHelpDlg(*this, *commands_.help);
    pages_[4] = new CBuildParametersDlg(*this, *commands_.parameters);
    for (CBCCommandDlg* page : pages_) {
        layout->addWidget(page);
        page->hide();
    }
    view_ = new CRichEditCtrl2(this);
    view_->setObjectName(BuildControlName(kBuildStatementView));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
    view_->setFixedHeight(view_->fontMetrics().lineSpacing() * 3);
    layout->addWidget(view_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Keywords are made bold only in rich text, which a text window's statement is not.
    QPushButton* bold = buttons->addButton("Bold Keywords", QDialogButtonBox::ActionRole);
    bold->setObjectName(BuildControlName(kBuildBoldKeywords));
    // The button is off for plain text, and OnBoldKeywords tests the mode again.
    bold->setEnabled(richMode_);
    connect(bold, &QPushButton::clicked, this, [this] { OnBoldKeywords(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CBuildCommandDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBuildCommandDlg::reject);
    layout->addWidget(buttons);

    // The start text: its command's page reads it; a text that names none of the five commands, or
    // that its page cannot show, ends the dialog as Cancel does.
    parsing_ = true;
    // Without a caller's string the dialog starts from an empty text, and OnOK has nowhere to
    // write.
    const std::string start = text_ ? *text_ : std::string();
    const int row = richMode_ ? commands_.ParseRichStartText(start) : commands_.ParseStartText(start);
    parsing_ = false;
    startFailed_ = row < 0;
    // After a failed start page 0 is shown, so that current_ is a valid index until OnInitDialog
    // ends the dialog.
    current_ = std::max(row, 0);
    pages_[current_]->ShowPage();
}

void CBuildCommandDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    if (startFailed_)
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

// The view's text without formatting, in rich mode too.
QString CBuildCommandDlg::Statement() const
{
    return view_->toPlainText();
}

void CBuildCommandDlg::ChangeCommand(int dotCommandIndex, const QString& keyword)
{
    const int row = commands_.RowOf(dotCommandIndex);
    if (row < 0)
        return;
    current_ = row;
    // The command takes the spelling of the chosen item as its keyword. Its other tokens stay, so
    // going back to a page finds earlier entries again.
    pages_[row]->Command().keyword.text = keyword.toStdString();
    pages_[row]->ShowPage();
}

void CBuildCommandDlg::ShowOnlyPage(CBCCommandDlg* page)
{
    for (CBCCommandDlg* each : pages_)
        each->setVisible(each == page);
}

QTextEdit* CBuildCommandDlg::StatementView() const
{
    return view_;
}

void CBuildCommandDlg::ShowStatement(const CBCCommand& command)
{
    const CBCOutput statement = command.Compose();
    // Plain text is shown outside rich mode, and also as a fallback when the view does not take
    // the RTF.
    if (!richMode_ || !view_->StreamInRTF(statement.Rtf()))
        view_->setPlainText(QString::fromStdString(statement.Plain()));
}

void CBuildCommandDlg::OnBoldKeywords()
{
    if (!richMode_)
        return;
    keywordsBold_ = true;
    // Applies to the command of the current page only; the other four keep their formatting.
    CurrentPage()->Command().BoldKeywords();
    CurrentPage()->Refresh();
}

void CBuildCommandDlg::OnOK()
{
    if (text_) {
        // Composed from the tokens again and not read from the view, so a rich result is the
        // command's own RTF. This is the one place that changes the caller's string; after Cancel
        // it is as before.
        const CBCOutput statement = CurrentPage()->Command().Compose();
        *text_ = richMode_ ? statement.Rtf() : statement.Plain();
    }
    CDialog2::OnOK();
}

// ---- the text window's command ----

bool BuildCommandInTextWindow(CTxtFrame& frame, QWidget* parent)
{
    CTxtView& view = frame.View();
    // False means that the text was not changed, here as well as after Cancel.
    if (view.IsReadOnly())
        return false;
    // The .HELP page lists the parameters of the text's first .PARAMETERS statement.
    std::vector<std::string> parameters;
    // Goes from the top and stops at the first line that yields any parameters; the list stays
    // empty if none does.
    for (int line = 0; line < view.GetLineCount() && parameters.empty(); ++line)
        parameters = DeclaredParameters(view.GetLine(line));
    // The statement on the caret's line, when it is one of the dialog's commands, is read into its
    // page and replaced after OK.
    const int caretLine = view.GetCaretLine();
    const std::string line = view.GetLine(caretLine);
    std::string text;
    // With a selection the caret's line is not read: the dialog starts from an empty text and the
    // statement takes the place of the selection.
    const bool replaceLine = !view.HasSelection() && CBuildCommandSet::CommandRowOf(line) >= 0;
    if (replaceLine)
        text = line;
    // The same string carries the start text in and the finished statement out, and the dialog
    // holds a pointer to it, so it must outlive the dialog.
    CBuildCommandDlg dialog(parent, &text, parameters);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    if (replaceLine) {
        const int start = view.LineIndex(caretLine);
        view.SetSel(start, start + static_cast<int>(line.size()));
        frame.History().ReplaceSel(QString::fromStdString(text), "Build Command");
    } else {
        // The line breaks put the statement on a line of its own: with the caret in the middle of
        // "abcd" the result is "ab", the statement and "cd" on three lines.
        frame.History().ReplaceSel("\n" + QString::fromStdString(text) + "\n", "Build Command");
    }
    return true;
}
