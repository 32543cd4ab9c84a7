/*
 * Decides which mode a document ends up in and keeps the last mode other than home in
 * doc.previousMode. Toggling goes through SetDocMode, so the level rule and the remembering apply
 * to it too. The remaining functions only answer questions and change nothing.
 */
#include "app/view_modes.h"

#include <algorithm>
#include <iterator>

namespace {

// Document kind of text windows (circuit/circuit_doc.h kDocText).
constexpr int kTextWindowKind = 2;

bool IsInspectionMode(int mode)
{
    return mode == kModeHelp || mode == kModeInfo || mode == kModeProbe || mode == kModeFileLink;
}

} // namespace

int HomeMode(const CModeContext& context)
{
    return context.schematic && context.probeRun ? kModeProbe : kModeSelect;
}

int SetDocMode(CDoc& doc, int mode, const CModeContext& context)
{
    if (mode != doc.mode) {
        // Asking for Wire at another level gives Probe during a probe run and Info otherwise.
        if (context.otherLevel && !IsInspectionMode(mode))
            mode = context.probeRun ? kModeProbe : kModeInfo;
        // Home is not stored, or toggling from home would lead back to it: Wire, then Select,
        // stores Wire, and the next toggle returns there.
        if (doc.mode != HomeMode(context))
            doc.previousMode = doc.mode;
    }
    doc.mode = mode;
    return mode;
}

int ToggleDocMode(CDoc& doc, const CModeContext& context)
{
    const int home = HomeMode(context);
    int next = home;
    // A previousMode of 0 means none is remembered.
    if (doc.mode == home && doc.previousMode != 0)
        next = doc.previousMode;
    return SetDocMode(doc, next, context);
}

bool IsGraphicObjectMode(int mode)
{
    return (mode >= kModeLine && mode <= kModeBraces) || mode == kModePie || mode == kModePicture ||
           mode == kModePolygon;
}

bool IsKindModeButton(int kind, int mode)
{
    static const int kTextWindowModes[] = {kModeSelect, kModeInfo, kModeHelp};
    if (kind == kTextWindowKind)
        return std::find(std::begin(kTextWindowModes), std::end(kTextWindowModes), mode) != std::end(kTextWindowModes);
    return false;
}

bool IsModeChecked(const CDoc& doc, int mode)
{
    if (mode == kModeGraphics)
        return IsGraphicObjectMode(doc.mode);
    return doc.mode == mode;
}

std::string ModePromptName(const std::string& prompt)
{
    const size_t lineBreak = prompt.find('\n');
    if (lineBreak == std::string::npos)
        return {};
    std::string name = prompt.substr(lineBreak + 1);
    // When the character is not found, npos makes substr keep the whole text. "Draw
    // wires\n&Wire\tW" ends as "Wire".
    name = name.substr(0, name.find('('));
    name = name.substr(0, name.find('\t'));
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    return name;
}
