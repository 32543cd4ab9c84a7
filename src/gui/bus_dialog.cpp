/*
 * Fills the Bus dialog from a bus setup, reads the fields back when they are confirmed, and
 * applies the result to a bus already on the page. setup_ stays as it was given until OnOK has
 * accepted the label; then the fields are written to it in one go. CCirView::EditBus runs the
 * dialog modally and passes dialog.Setup() to EditPlacedBus, naming the bus by its object id.
 */
#include "gui/bus_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/colour_grid.h"
#include "gui/page_view.h"
#include "gui/style_combos.h"
#include "support/message_dialog.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A combo box whose items carry the values 1, 2, 3; the value's item is current.
QComboBox* ChoiceBox(QWidget* parent, const char* name, std::initializer_list<const char*> words, int value)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    int data = 1;
    for (const char* word : words)
        box->addItem(word, data++);
    // findData gives -1 for a value that no item carries, and max turns that into the first item.
    // With Top, Middle, Bottom, the value 2 is found at index 1 (Middle), while 0 is not found and
    // shows Top.
    box->setCurrentIndex(std::max(0, box->findData(value)));
    return box;
}

} // namespace

CBusDlg::CBusDlg(const CBusSetup& setup, CThread* run, QWidget* parent)
    : CDialog2(kBusDialogTemplate, DialogPositionPoint("Bus"), parent), setup_(setup), run_(run), color_(setup.color)
{
    setWindowTitle("Bus");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    part_ = new QLineEdit(QString::fromStdString(setup.partName), this);
    part_->setObjectName("busPart");
    showPart_ = new QCheckBox("Show", this);
    showPart_->setChecked(setup.showPartName);
    auto* partRow = new QHBoxLayout;
    partRow->addWidget(part_);
    partRow->addWidget(showPart_);
    form->addRow("Part", partRow);
    layout->addLayout(form);

    auto* names = new QGroupBox("Enter Pin Names", this);
    auto* namesColumn = new QVBoxLayout(names);
    label_ = new QLineEdit(QString::fromStdString(setup.label), names);
    label_->setObjectName("busLabel");
    namesColumn->addWidget(label_);
    namesColumn->addWidget(new QLabel("Ex: 1,2:5 CLK[1:5,9],9:10,[B,K][1,2,3]", names));
    layout->addWidget(names);

    auto* options = new QFormLayout;
    spacing_ = new QSpinBox(this);
    spacing_->setObjectName("busSpacing");
    // Spacing is held to 1 to 1000: a setup with 0 shows 1 and one with 2000 shows 1000, and OK
    // stores the number shown.
    spacing_->setRange(1, 1000);
    spacing_->setValue(std::max(1, setup.layout.spacing));
    options->addRow("Grids Between Pins", spacing_);
    placement_ = ChoiceBox(this, "busPlacement", {"Top", "Middle", "Bottom"}, setup.layout.placement);
    options->addRow("Bus Node Placement", placement_);
    alignment_ = ChoiceBox(this, "busAlignment", {"Up", "Straight", "Down"}, setup.layout.alignment);
    options->addRow("Wire Node Alignment", alignment_);
    layout->addLayout(options);

    pinMarkers_ = new QCheckBox("Pin Markers", this);
    pinMarkers_->setChecked(setup.showPinMarkers);
    pinNames_ = new QCheckBox("Pin Names", this);
    pinNames_->setChecked(setup.showPinNames);
    enabled_ = new QCheckBox("Enabled", this);
    enabled_->setChecked(setup.enabled);
    colorButton_ = new CColorButton("Color", this);
    colorButton_->setObjectName("busColor");
    // The button keeps a pointer to color_, the member the popup is given too, so both work on one
    // value; setup_.color changes only in OnOK.
    colorButton_->color = &color_;
    connect(colorButton_, &QPushButton::clicked, this,
            [this] { ShowColorPopup(this, color_, colorButton_, kPopupDefault | kPopupMoreColors); });
    auto* checks = new QHBoxLayout;
    checks->addWidget(colorButton_);
    checks->addWidget(pinMarkers_);
    checks->addWidget(pinNames_);
    checks->addWidget(enabled_);
    layout->addLayout(checks);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBusDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBusDlg::reject);
    label_->setFocus();
}

void CBusDlg::OnOK()
{
    // The trimmed text is both what is checked and what is stored.
    const std::string label = label_->text().trimmed().toStdString();
    // A label without line names is refused here: the user corrects it in place.
    if (const int status = CheckBusLabel(label)) {
        // Any status but 0 is a refusal. The return comes before the first write to setup_ and
        // before CDialog2::OnOK, so nothing is half taken over.
        WaitDialog(run_, 0, "E", status, label.c_str());
        label_->setFocus();
        label_->selectAll();
        return;
    }
    setup_.partName = part_->text().trimmed().toStdString();
    setup_.showPartName = showPart_->isChecked();
    setup_.label = label;
    setup_.layout.spacing = spacing_->value();
    // The item's data is stored, not its index: Bottom is index 2 but is stored as 3.
    setup_.layout.placement = placement_->currentData().toInt();
    setup_.layout.alignment = alignment_->currentData().toInt();
    setup_.showPinMarkers = pinMarkers_->isChecked();
    setup_.showPinNames = pinNames_->isChecked();
    setup_.color = color_;
    setup_.enabled = enabled_->isChecked();
    CDialog2::OnOK();
}

int CCirView::EditBus(CCirRecord& bus)
{
    CCTDoc* document = Document();
    if (!document)
        return kIdCancel;
    // Ids are stamped before objectId is read, because the id is what finds the bus after the
    // dialog; events handled while it is open could leave the reference stale.
    document->circuit.StampObjectIds();
    const int32_t id = bus.objectId;
    CBusDlg dialog(BusSetupOf(bus), document->GetThread(), this);
    // If the view shows another document by now, the id could name a different object there, so
    // the answer is dropped as for Cancel.
    if (dialog.DoModal() != kIdOk || Document() != document)
        return kIdCancel;
    // A refused change has said why; the dialog's answer stands.
    EditPlacedBus(*document, id, dialog.Setup());
    PruneSelection();
    viewport()->update();
    return kIdOk;
}
