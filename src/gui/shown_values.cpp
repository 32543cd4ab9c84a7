#include "gui/shown_values.h"

#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/dynamic_modes.h"
#include "gui/page_geometry.h"
#include "plots/dynamic_mode.h"
#include "plots/limits_data.h"
#include "plots/shown_values.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// The run values are written in three quarters of the page's text font.
QFont ValueFont()
{
    QFont font = SchematicTextFont();
    font.setPixelSize(std::max(1, font.pixelSize() * 6 / 8));
    return font;
}

// The rectangle of a text whose top-left corner stands at the point (document units).
QRect TextRect(const QFontMetrics& metrics, const std::string& text, QPoint at)
{
    const QStringList lines = QString::fromStdString(text).split("\r\n");
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QRect(at, QSize(width + 4, metrics.height() * static_cast<int>(lines.size()) + 1));
}

const char* SwitchOf(int id)
{
    switch (id) {
    case kCmdNodeVoltages: return kShowVoltagesKey;
    case kCmdShowCurrent: return kShowCurrentKey;
    case kCmdShowPower: return kShowPowerKey;
    case kCmdShowCondition: return kShowConditionKey;
    default: return nullptr;
    }
}

bool IsCurrent(const CShownLabel& label)
{
    const std::vector<CShownValue>& records = ShownValuesOf(*label.part);
    return label.record >= 0 && static_cast<size_t>(label.record) < records.size() &&
           (records[static_cast<size_t>(label.record)].flags & kShownCurrent);
}

bool OnPage(const CCirRecord& part, int section, int page, int level)
{
    return part.kind == kObjComponent && part.level == level && part.section == section && part.page == page &&
           !part.disabled && !(part.flags & kObjectHidden);
}

// The measure of Options > View > Last, RMS, Average, Peak (0 to 3); -1 for other commands.
int MeasureOfCommand(int id)
{
    return id >= kCmdMeasureLast && id <= kCmdMeasurePeak ? id - kCmdMeasureLast : -1;
}

} // namespace

bool MeasureChoiceEnabled(const CCTDoc& doc, int measure)
{
    // The values of a transient run shown outside the dynamic modes: Last always, a statistic when
    // the run collected it.
    if (!doc.shownRun.exist || !doc.shownRun.transient || WorkspaceState().dynamicMode.mode >= 0 || measure < 0 ||
        measure > 3)
        return false;
    return measure == 0 || doc.shownRun.collected[measure - 1];
}

void SetDisplayMeasure(CCTDoc& doc, int measure)
{
    static constexpr const char* kNames[] = {"Last", "RMS", "Average", "Peak"};
    if (measure < 0 || measure > 3)
        return;
    doc.valueDisplay.displayMeasure = measure;
    // The file keeps the choice with the statistics switches.
    SetCarriedKey(doc, "Schematic", "DisplayMeasure", kNames[measure]);
    doc.MarkChanged();
    doc.Notify(RunValuesChange());
}

std::vector<CShownLabel> ShownLabels(const CCTDoc& doc, int section, int page, int level)
{
    std::vector<CShownLabel> labels;
    if (!ShowsRunValues(doc) || (level == 1 && section != doc.shownRun.section))
        return labels;
    const QFontMetrics metrics(ValueFont());
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
        const CCirRecord* part = ObjectOfNode(link);
        if (!part || !OnPage(*part, section, page, level))
            continue;
        const std::vector<CShownValue>& records = ShownValuesOf(*part);
        for (size_t i = 0; i < records.size(); ++i) {
            const CShownValue& value = records[i];
            std::string text = ShownValueText(doc, value);
            if (text.empty())
                continue;
            const QPoint at(value.x + value.dx, value.y + value.dy);
            labels.push_back({part, static_cast<int>(i), "", TextRect(metrics, text, at), std::move(text)});
        }
    }
    if (level > 1) {
        // A level's nets: each one's voltage below the first pin of the page that reaches it.
        std::set<int> placed;
        if (ShownOptionsOf(doc).voltages)
            for (const CShownRunState::CPinVoltage& pin : doc.shownRun.pinVoltages) {
                if (pin.level != level || pin.section != section || pin.page != page || !placed.insert(pin.node).second)
                    continue;
                std::string text = NodeVoltageText(doc, page, pin.x, pin.y, level);
                QRect rect = TextRect(metrics, text, QPoint(0, 0));
                rect.moveTo(pin.x - rect.width() / 2, pin.y + 4);
                labels.push_back({nullptr, -1, pin.name, rect, std::move(text)});
            }
        return labels;
    }
    // The node voltages at the pin that first defined each net of the page.
    const CCirSection* entry = doc.circuit.GetSection(section);
    if (entry && ShownOptionsOf(doc).voltages)
        for (size_t node = 1; node < entry->nodeRecords.size(); ++node) {
            const CNodeRecord& record = entry->nodeRecords[node];
            if (record.kind == 86 || record.page != page)
                continue;
            std::string name = NodeLabelText(doc.circuit, section, static_cast<int>(node));
            std::string text = NodeVoltageText(doc, page, record.x, record.y);
            if (text.empty())
                continue;
            QRect rect = TextRect(metrics, text, QPoint(0, 0));
            // Below the net's point, clear of a node number's box above it.
            rect.moveTo(record.x + record.labelOffsetX - rect.width() / 2, record.y + record.labelOffsetY + 4);
            labels.push_back({nullptr, -1, std::move(name), rect, std::move(text)});
        }
    return labels;
}

void DrawShownValues(CCirPaintContext& ctx, const CCTDoc& doc, const CPageColors& colors, int level)
{
    if (!ctx.dc || !ctx.dc->Painter())
        return;
    const std::vector<CShownLabel> labels = ShownLabels(doc, ctx.section, ctx.pageIndex, level);
    if (labels.empty())
        return;
    QPainter& painter = *ctx.dc->Painter();
    painter.save();
    const double scale = ctx.scale > 0 ? ctx.scale : 1.0;
    painter.setClipRect(ctx.paneRect);
    painter.translate(ctx.paneRect.topLeft());
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.translate(-ctx.originX, -ctx.originY);
    painter.setFont(ValueFont());
    uint32_t voltageColor = colors.nodeNumber;
    invert_if_same_color(colors.background, voltageColor);
    uint32_t valueColor = colors.attributeText;
    invert_if_same_color(colors.background, valueColor);
    const QFontMetrics metrics(painter.font());
    const QColor background = ToQColor(ctx.dc->MapColor(colors.background, false));
    for (const CShownLabel& label : labels) {
        const QColor color = ToQColor(ctx.dc->MapColor(label.part ? valueColor : voltageColor, true));
        // A label covers what lies under it: a current in a box, a power text on the background,
        // a node voltage in a box with round corners.
        const bool current = label.part && IsCurrent(label);
        QPen pen(color);
        pen.setCosmetic(true);
        painter.setPen(label.part && !current ? QPen(Qt::NoPen) : pen);
        painter.setBrush(background);
        if (label.part)
            painter.drawRect(label.rect.adjusted(0, 0, -1, -1));
        else
            painter.drawRoundedRect(label.rect.adjusted(0, 0, -1, -1), 3, 3);
        painter.setPen(color);
        int y = label.rect.top() + metrics.ascent();
        for (const QString& line : QString::fromStdString(label.text).split("\r\n")) {
            painter.drawText(label.rect.left() + 2, y, line);
            y += metrics.height();
        }
    }
    painter.restore();
}

CShownValue* CShownValueDrag::Target() const
{
    if (!doc_ || !part_)
        return nullptr;
    for (CLinkNode* link = doc_->circuit.objectList.head; link; link = link->next)
        if (ObjectOfNode(link) == part_) {
            std::vector<CShownValue>& records = EditShownValues(*part_);
            return record_ >= 0 && static_cast<size_t>(record_) < records.size() ? &records[static_cast<size_t>(record_)]
                                                                                  : nullptr;
        }
    return nullptr;
}

bool CShownValueDrag::Press(CCTDoc& doc, int section, int page, QPoint docPoint)
{
    const std::vector<CShownLabel> labels = ShownLabels(doc, section, page);
    // The texts painted last lie on top.
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        if (!label->part || !label->rect.contains(docPoint))
            continue;
        doc_ = &doc;
        part_ = const_cast<CCirRecord*>(label->part);
        record_ = label->record;
        const CShownValue* value = Target();
        if (!value) {
            doc_ = nullptr;
            return false;
        }
        start_ = docPoint;
        startDx_ = value->dx;
        startDy_ = value->dy;
        return true;
    }
    return false;
}

bool CShownValueDrag::Move(QPoint docPoint)
{
    CShownValue* value = Target();
    if (!value)
        return Active();
    value->dx = startDx_ + docPoint.x() - start_.x();
    value->dy = startDy_ + docPoint.y() - start_.y();
    doc_->Notify(RunValuesChange());
    return true;
}

bool CShownValueDrag::Release(QPoint docPoint)
{
    if (!Active())
        return false;
    CCTDoc& doc = *doc_;
    CShownValue* value = Target();
    if (value) {
        const int dx = startDx_ + docPoint.x() - start_.x();
        const int dy = startDy_ + docPoint.y() - start_.y();
        // The snapshot holds the text where it stood before the drag.
        value->dx = startDx_;
        value->dy = startDy_;
        if ((dx != startDx_ || dy != startDy_) && doc.SaveUndo("Move Text") == 0) {
            if (CShownValue* moved = Target()) {
                moved->dx = dx;
                moved->dy = dy;
            }
            // The file changes, the circuit does not: its values stay.
            doc.MarkChanged();
        }
    }
    doc_ = nullptr;
    part_ = nullptr;
    record_ = -1;
    doc.Notify(RunValuesChange());
    return true;
}

void ResetShownValuePositions(CCTDoc& doc)
{
    bool moved = false;
    for (CLinkNode* link = doc.circuit.objectList.head; link && !moved; link = link->next)
        if (const CCirRecord* part = ObjectOfNode(link))
            for (const CShownValue& value : ShownValuesOf(*part))
                moved = moved || value.Moved();
    // The parts' own show switches are turned on and the node labels go back onto their nets too:
    // that changes the file as a move does.
    const bool switchesOff = PartShowSwitchesOff(doc);
    const bool labelsMoved = NodeLabelsMoved(doc);
    if ((moved || switchesOff || labelsMoved) && doc.SaveUndo("Reset Node Positions") != 0)
        return;
    const bool switched = ResetPartShowSwitches(doc);
    const bool labels = ResetNodeLabelOffsets(doc);
    if (ResetShownValues(doc) || switched || labels)
        doc.MarkChanged();
    doc.Notify(RunValuesChange());
}

bool RunValueCommandEnabled(const CCTDoc& doc, int id, bool busy)
{
    if (const int measure = MeasureOfCommand(id); measure >= 0)
        return MeasureChoiceEnabled(doc, measure);
    switch (id) {
    case kCmdNodeVoltages: return true;
    case kCmdShowCurrent:
    case kCmdShowPower: return doc.shownRun.exist;
    // An AC run's values have no condition.
    case kCmdShowCondition: return doc.shownRun.exist && !doc.shownRun.complex;
    case kCmdResetNodePositions: return !busy;
    default: return false;
    }
}

bool RunValueCommandChecked(const CCTDoc& doc, int id)
{
    if (const int measure = MeasureOfCommand(id); measure >= 0)
        return doc.valueDisplay.displayMeasure == measure;
    const char* key = SwitchOf(id);
    return key && CircuitDisplaySwitch(doc, key, false);
}

int RunValueCommand(CCTDoc& doc, int id)
{
    if (id == kCmdResetNodePositions) {
        ResetShownValuePositions(doc);
        return kStatusOk;
    }
    if (const int measure = MeasureOfCommand(id); measure >= 0) {
        if (MeasureChoiceEnabled(doc, measure))
            SetDisplayMeasure(doc, measure);
        return kStatusOk;
    }
    if (const char* key = SwitchOf(id)) {
        ToggleCircuitDisplaySwitch(doc, key);
        // The banner of a dynamic mode names what is shown.
        if (WorkspaceState().dynamicMode.mode >= 0)
            ShowDynamicValues(doc, false);
    }
    return kStatusOk;
}

void CRunValuesFollower::OnChange(QObject& view, CCTDoc& doc, const CDocChange& change,
                                  std::function<CCTDoc*()> current)
{
    if (!IsCircuitEdit(change) || doc.shownRun.computing)
        return;
    if (WorkspaceState().dynamicMode.mode < 0 || doc.documentKind != kDocSchematic) {
        // Outside the dynamic modes the values of the last run no longer belong to the edited circuit.
        ClearShownValues(doc);
        return;
    }
    // In a dynamic mode every edit runs the mode again, once the edit is over.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, &view, [this, current = std::move(current)] {
        pending_ = false;
        // The view may have let its document go meanwhile.
        if (CCTDoc* target = current())
            UpdateDynamicAnalysis(*target);
    });
}
