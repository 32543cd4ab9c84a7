/*
 * Runs the Dynamic AC and Dynamic DC modes: switching them, running their analysis, printing
 * values and keeping a banner on the schematic. The mode that is on lives in the workspace state
 * (-1 for off), while the settings live in the analysis document of each mode. RunDynamicStep
 * lends that document to an ordinary analysis, and RunLimits supplies the limits with the present
 * temperature and frequency put in. Values pass through ConvertDynamicValue and then
 * PrintDynamicValue. ComposeDynamicBanner makes the text that PlaceDynamicBanner applies, and the
 * two Note functions carry a user's move or deletion back into the settings.
 */
#include "plots/dynamic_mode.h"

#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "circuit/circuit_properties.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "netlist/grid_text_statements.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "plots/shown_values.h"
#include "plots/step_sequence.h"
#include "plots/run_dispatch.h"
#include "support/complex_math.h"
#include "support/number_text.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <strings.h>

namespace {

constexpr int kPrintOption = 2;

// DynamicChoicesOf returns a reference to this when a circuit has no Dynamic AC document, so it
// has to outlive every caller.
const CDynamicSettings kDefaultChoices;

// While true, the temperature and frequency getters return the texts as the user typed them
// instead of the present values.
bool startNextStopDialogOpen = false;

std::string PrintG(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One display choice under two names: fileName is what the settings are read by, in any case, and
// word is what the banner's format line shows.
struct CChoiceName {
    int choice;
    const char* fileName;
    const char* word; // of the format text; null for None
};
constexpr CChoiceName kFirstNames[] = {{kDynamicMagnitude, "Mag", "Mag"},
                                       {kDynamicMagnitudeDb, "MagDB", "dB"},
                                       {kDynamicRealPart, "Real", "Real"},
                                       {kDynamicFirstNone, "None", nullptr}};
constexpr CChoiceName kSecondNames[] = {{kDynamicPhaseDegrees, "PhaseDeg", "Degrees"},
                                        {kDynamicPhaseRadians, "PhaseRad", "Radians"},
                                        {kDynamicImaginaryPart, "Imag", "Imag"},
                                        {kDynamicSecondNone, "None", nullptr}};

// 0 means that the name is unknown, so no entry may use 0 as its choice. "None" stands in both
// tables with different choices, which is why the caller has to pick the table.
template <size_t N> int ChoiceOfName(const CChoiceName (&names)[N], const std::string& name)
{
    for (const CChoiceName& entry : names)
        if (strcasecmp(entry.fileName, name.c_str()) == 0)
            return entry.choice;
    return 0;
}

template <size_t N> const char* WordOf(const CChoiceName (&names)[N], int choice)
{
    for (const CChoiceName& entry : names)
        if (entry.choice == choice)
            return entry.word;
    return nullptr;
}

} // namespace

// Searches the first-value table before the second with the same number, so a choice must be
// unique across both tables to get its own name back.
const char* DynamicValueFileName(int choice)
{
    for (const auto& names : {std::span<const CChoiceName>(kFirstNames), std::span<const CChoiceName>(kSecondNames)})
        for (const CChoiceName& entry : names)
            if (entry.choice == choice)
                return entry.fileName;
    return nullptr;
}

int DynamicFirstValueOfName(const std::string& name)
{
    return ChoiceOfName(kFirstNames, name);
}

int DynamicSecondValueOfName(const std::string& name)
{
    return ChoiceOfName(kSecondNames, name);
}

void ApplyDynamicLimitKey(CDynamicSettings& settings, const std::string& key,
                          const std::string& value)
{
    const auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    if (is("Temp")) {
        settings.temperature = value;
    } else if (is("FreqList")) {
        settings.frequencyList = value;
    } else if (is("SliderPer")) {
        settings.sliderStep = value;
    } else if (is("FirstValueDisplay")) {
        // An unknown name gives 0 and leaves the present choice as it was; the second value below
        // is treated the same way.
        if (const int choice = DynamicFirstValueOfName(value))
            settings.firstValue = choice;
    } else if (is("SecondValueDisplay")) {
        if (const int choice = DynamicSecondValueOfName(value))
            settings.secondValue = choice;
    } else if (is("PlaceText")) {
        settings.placeText = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
    } else if (is("TextPx") || is("TextGrid")) {
        int x = 0, y = 0;
        // The blanks in the pattern match any white space or none, so "12,30" and "12 , 30" both
        // read. Unless both numbers are found the position stays unchanged. TextGrid counts grid
        // units: "3,4" is stored as 3 and 4 times kSchematicGridUnit, while TextPx is stored as it
        // stands.
        if (std::sscanf(value.c_str(), "%d , %d", &x, &y) == 2) {
            const int scale = is("TextGrid") ? kSchematicGridUnit : 1;
            settings.bannerX = x * scale;
            settings.bannerY = y * scale;
        }
    }
}

// ---- entering and leaving ----

void StartDynamicMode(int command)
{
    const int wanted = command == kCommandDynamicAc ? kDynamicAc : kDynamicDc;
    // The command of the mode that is already on works as a toggle and turns it off. The other
    // command goes through StopDynamicMode first and then switches over.
    if (WorkspaceState().dynamicMode.mode == wanted) {
        StopDynamicMode();
        return;
    }
    if (WorkspaceState().dynamicMode.mode >= 0)
        StopDynamicMode();
    WorkspaceState().dynamicMode.mode = wanted;
}

void StopDynamicMode()
{
    WorkspaceState().dynamicMode.mode = -1;
}

// Dynamic DC runs as a transient analysis. -1 means that no mode is on, and RunDynamicStep then
// does nothing.
int DynamicRunKind()
{
    if (WorkspaceState().dynamicMode.mode == kDynamicAc)
        return kAnalysisAc;
    return WorkspaceState().dynamicMode.mode == kDynamicDc ? kAnalysisTransient : -1;
}

// ---- values ----

namespace {

// A complex value by the display choices, and its print: the shown numbers joined by ",".
CDynamicPair ConvertComplex(const CDynamicSettings& choices, double re, double im)
{
    // A half whose choice is None is not assigned and keeps the initial value of the pair;
    // PrintComplex leaves that half out by the same choices.
    CDynamicPair pair;
    const CComplex value{re, im};
    switch (choices.firstValue) {
    case kDynamicMagnitude: pair.first = value.Abs(); break;
    case kDynamicMagnitudeDb: pair.first = value.Db(); break;
    case kDynamicRealPart: pair.first = re; break;
    default: break;
    }
    switch (choices.secondValue) {
    case kDynamicPhaseDegrees: pair.second = ComplexPhaseDeg(value); break;
    // This call takes the imaginary part first, unlike the value{re, im} order above.
    case kDynamicPhaseRadians: pair.second = ComplexPhase(im, re); break;
    case kDynamicImaginaryPart: pair.second = im; break;
    default: break;
    }
    return pair;
}

std::string PrintNumber(int digits, char letter, double number)
{
    char buffer[64];
    FormatValue(buffer, sizeof buffer, number, digits, letter, kPrintOption);
    // Padding is cut from each number so that a joined pair reads like "1.5,45", without blanks
    // round the comma.
    return TrimmedCopy(buffer, " ");
}

std::string PrintComplex(const CDynamicSettings& choices, int digits, char letter, CDynamicPair value)
{
    const bool first = choices.firstValue != kDynamicFirstNone;
    const bool second = choices.secondValue != kDynamicSecondNone;
    std::string text;
    if (first)
        text = PrintNumber(digits, letter, value.first);
    if (first && second)
        text += ",";
    if (second)
        text += PrintNumber(digits, letter, value.second);
    return TrimmedCopy(text, " ");
}

} // namespace

// Outside Dynamic AC the value is real: re passes through unchanged, and im and the display
// choices are ignored.
CDynamicPair ConvertDynamicValue(const CDynamicSettings& choices, double re, double im)
{
    if (WorkspaceState().dynamicMode.mode != kDynamicAc) {
        CDynamicPair pair;
        pair.first = re;
        return pair;
    }
    return ConvertComplex(choices, re, im);
}

// Tests the mode again rather than remembering how the pair was made, so a pair should be printed
// under the same mode it was converted in.
std::string PrintDynamicValue(const CDynamicSettings& choices, int digits, char letter,
                              CDynamicPair value)
{
    if (WorkspaceState().dynamicMode.mode != kDynamicAc)
        return PrintNumber(digits, letter, value.first);
    return PrintComplex(choices, digits, letter, value);
}

std::string FormatDynamicValue(const CDynamicSettings& choices, int digits, char letter, double re,
                               double im)
{
    return PrintDynamicValue(choices, digits, letter, ConvertDynamicValue(choices, re, im));
}

// Applies the display choices whatever mode is on, unlike FormatDynamicValue.
std::string FormatComplexValue(const CDynamicSettings& choices, int digits, char letter, double re,
                               double im)
{
    return PrintComplex(choices, digits, letter, ConvertComplex(choices, re, im));
}

// Magnitude with degrees gives "Mag, Degrees"; decibels with no second value gives "dB"; None for
// both gives an empty text. The null words of the None entries are what drop the separator.
std::string GetDynamicFormatText(const CDynamicSettings& choices)
{
    const char* first = WordOf(kFirstNames, choices.firstValue);
    const char* second = WordOf(kSecondNames, choices.secondValue);
    std::string text = first ? first : "";
    if (first && second)
        text += ", ";
    return text + (second ? second : "");
}

// Looks in the Dynamic AC document even while Dynamic DC is on. The reference points into that
// document, so it must not be kept longer than the document lives.
const CDynamicSettings& DynamicChoicesOf(const CCTDoc* circuit)
{
    const CG2DDoc* document = circuit ? circuit->AnalysisDoc(kDynamicAc) : nullptr;
    return document ? document->dynamic : kDefaultChoices;
}

// ---- the mode's analysis document ----

void SetStartNextStopDialogOpen(bool open)
{
    startNextStopDialogOpen = open;
}

bool StartNextStopDialogOpen()
{
    return startNextStopDialogOpen;
}

const std::string& GetDynamicTemperatureText(const CG2DDoc& doc, bool forEdit)
{
    // A present temperature of 0 counts as none yet, so the typed text is returned. Dynamic DC
    // uses the typed text in every case.
    if (WorkspaceState().dynamicMode.mode == kDynamicDc || forEdit || startNextStopDialogOpen ||
        doc.dynamic.currentTemperature == 0.0)
        return doc.dynamic.temperature;
    // The text is stored in the document because a reference is returned; the next call that
    // formats a present value overwrites it.
    doc.dynamic.currentTemperatureText = PrintG(doc.dynamic.currentTemperature);
    return doc.dynamic.currentTemperatureText;
}

const std::string& GetDynamicFrequencyText(const CG2DDoc& doc, bool forEdit)
{
    // With no mode on, or in an optimizer run, the frequencies are those of the ordinary AC
    // limits.
    if (WorkspaceState().dynamicMode.mode < 0 || doc.optimizerMode)
        return doc.limits.Text(kAcFrequencyRange);
    if (forEdit || startNextStopDialogOpen || doc.dynamic.currentFrequency == 0.0)
        return doc.dynamic.frequencyList;
    doc.dynamic.currentFrequencyText = PrintG(doc.dynamic.currentFrequency);
    return doc.dynamic.currentFrequencyText;
}

CLimitsRecord CG2DDoc::RunLimits() const
{
    // The changes go into a copy, so the limits the user typed stay untouched. The tests below
    // look at analysisKind, which RunDynamicStep sets to the run kind for the length of the run.
    CLimitsRecord texts = limits;
    if (!WorkspaceState().dynamicMode.Running())
        return texts;
    if (analysisKind == kAnalysisTransient)
        texts.SetText(kTranTemperature, GetDynamicTemperatureText(*this, false));
    if (analysisKind == kAnalysisAc) {
        texts.SetText(kAcTemperature, GetDynamicTemperatureText(*this, false));
        texts.SetText(kAcFrequencyRange, GetDynamicFrequencyText(*this, false));
    }
    return texts;
}

std::string& GetDynamicSliderStepText(CG2DDoc& doc)
{
    return doc.dynamic.sliderStep;
}

// Any failure leaves values empty, so a caller never sees part of a list. A text that parses but
// yields no value is also an error and is reported.
int ParseDynamicList(CCTDoc& circuit, const std::string& text, std::vector<double>& values)
{
    values.clear();
    CThread* run = circuit.GetThread();
    if (!run)
        return kStatusAlreadyReported;
    if (const std::optional<std::string> error = run->ParseValueList(text.c_str(), values)) {
        values.clear();
        WaitDialog(run, 0, "%SZ", error->c_str());
        return kStatusAlreadyReported;
    }
    if (values.empty()) {
        WaitDialog(run, 0, "E", kMsgFrequencyListEmpty);
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

int RunDynamicStep(CG2DDoc& doc)
{
    const int kind = DynamicRunKind();
    if (kind < 0)
        return kStatusOk;
    // The mode's document runs as an analysis of the run kind, marked as a dynamic run; Dynamic AC
    // solves at the frequencies of its list. The document is the mode's again afterwards, also
    // when the run throws.
    struct CRunAs {
        // The order of the members matters: doc is bound first, because slot and sweepMethod read
        // the old values through it. The object must therefore exist before the assignments below
        // change the document.
        CG2DDoc& doc;
        int32_t slot = doc.analysisKind;
        int32_t sweepMethod = doc.acSweepMethod;
        ~CRunAs()
        {
            doc.acSweepMethod = sweepMethod;
            doc.dynamicMode = 0;
            doc.analysisKind = slot;
        }
    } runAs{doc};
    doc.analysisKind = kind;
    doc.dynamicMode = 1;
    if (kind == kAnalysisAc)
        doc.acSweepMethod = kSweepList;
    // The status is taken before runAs is destroyed, so the whole analysis sees the borrowed
    // settings.
    return RunAnalysis(doc, static_cast<unsigned>(kind));
}

// ---- the banner ----

namespace {

constexpr size_t kBannerSize = 300;
constexpr size_t kDisplayListSize = 100;

const char* ModeName(int mode)
{
    return mode == kDynamicAc ? "Dynamic AC" : "Dynamic DC";
}

// Appends as much of the piece as the buffer of the size holds.
void AppendBounded(std::string& text, const std::string& piece, size_t size)
{
    // The size counts a closing zero, so with 300 the text stops at 299 characters. At 298 one
    // more character fits; at 299 the test fails, which also keeps the unsigned subtraction from
    // wrapping.
    if (text.size() + 1 < size)
        text += piece.substr(0, size - 1 - text.size());
}

// The first banner of either mode shown on a schematic page; null when none.
CLinkNode* FindBanner(CCTDoc& doc, const CThread& run)
{
    // Nodes that hold no grid text give null and are passed over before their flags are read.
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
        if (const CCirText* text = GridTextOfNode(node);
            text && (text->flags & kTextDynamicBanner) && IsTextOnSchematicPage(run, *text, -1))
            return node;
    return nullptr;
}

// The named colour or font of new circuits (the default font when the table has no entry).
FontSpec NamedFont(const char* name)
{
    FontSpec font;
    font.SetDefault();
    if (const CNamedItem* item = FindNamedItem(name))
        font = item->font;
    return font;
}

// Gives the banner the look of its page: the text in the page's "Text Banner Text" font and colour,
// in a box with a black border filled with the page's banner background ("Title Block
// Background"); pages that name neither take the defaults of new circuits. Whether a key changed.
bool TakeBannerLook(const CCTDoc& doc, CCirText& banner)
{
    const CCirSection* section = doc.circuit.GetSection(banner.section);
    const CCirPage* page = section ? section->Page(banner.page) : nullptr;
    // Gives the reference below something lasting to bind to when the banner's section or page
    // does not exist; the named defaults then apply.
    static const std::vector<CKeptKey> kNone;
    const std::vector<CKeptKey>& keys = page ? page->keptKeys : kNone;
    const FontSpec font = PageKeyFont(keys, kBannerTextKey, NamedFont("Text Banner Text"));
    const uint32_t background = PageKeyColor(keys, kBannerBackgroundKey, NamedFont("Text Banner Background").color);
    const std::pair<const char*, std::string> look[] = {
        {"Color", ColorKeyText(font.color)},
        {"CFill", ColorKeyText(background)},
        {"CBorder", ColorKeyText(0x000000)},
        {"Height", std::to_string(font.height)},
        {"FStyle", std::to_string(font.styleBits & 0x0F)},
        {"Font", GetFaceName(font.faceIndex)},
    };
    bool changed = false;
    for (const auto& [key, value] : look) {
        // A key the banner does not have yet counts as a change, just like one with another value.
        // Keys that already match are not written, so an unchanged look returns false.
        std::string old;
        if (PageKeyValue(banner.keptKeys, key, &old) && old == value)
            continue;
        SetPageKey(banner.keptKeys, key, value);
        changed = true;
    }
    return changed;
}

} // namespace

// An empty result is the order to remove the banner: it comes when no mode is on, the text is
// switched off or no run is shown. A full AC text reads "Dynamic AC", "Frequency=1000",
// "Temperature=27", "Displaying AC Voltages, Currents" and "Format: Mag, Degrees", each on its own
// line.
std::string ComposeDynamicBanner(const CCTDoc& doc)
{
    const int mode = WorkspaceState().dynamicMode.mode;
    const CG2DDoc* analysis = mode >= 0 ? doc.AnalysisDoc(mode) : nullptr;
    if (!analysis || !analysis->dynamic.placeText || !doc.shownRun.exist)
        return "";
    const bool ac = mode == kDynamicAc;
    char line[kBannerSize];
    std::string text;
    AppendBounded(text, std::string(ModeName(mode)) + "\r\n", kBannerSize);
    if (ac) {
        std::snprintf(line, sizeof line, "%s=%g\r\n", "Frequency", doc.shownRun.frequency);
        AppendBounded(text, line, kBannerSize);
    }
    std::snprintf(line, sizeof line, "%s=%g\r\n", "Temperature", doc.shownRun.temperature);
    AppendBounded(text, line, kBannerSize);
    const CShownOptions options = ShownOptionsOf(doc);
    std::string list;
    const auto entry = [&list](bool on, const char* name) {
        if (on)
            AppendBounded(list, (list.empty() ? "" : ", ") + std::string(name), kDisplayListSize);
    };
    entry(options.voltages && doc.shownRun.exist, "Voltages");
    entry(options.current, "Currents");
    entry(options.power, "Power Terms");
    // Conditions are listed for Dynamic DC only.
    entry(options.condition && !ac, "Conditions");
    if (!list.empty())
        AppendBounded(text, std::string(ac ? "Displaying AC " : "Displaying DC ") + list + "\r\n", kBannerSize);
    if (ac)
        AppendBounded(text, "Format: " + GetDynamicFormatText(analysis->dynamic), kBannerSize);
    return text;
}

// Compares the first line too, so a banner of the other mode, or one whose heading was edited,
// does not count. ModeName answers "Dynamic DC" for everything but AC, so the result has meaning
// only while a mode is on.
bool IsDynamicBanner(const CCirText& text)
{
    if (!(text.flags & kTextDynamicBanner))
        return false;
    const std::string prefix = std::string(ModeName(WorkspaceState().dynamicMode.mode)) + "\r\n";
    return text.text.compare(0, prefix.size(), prefix) == 0;
}

// Returns whether the circuit's texts changed. An empty text deletes the banner, an existing
// banner is updated where it stands, and otherwise a new one is made and positioned.
bool PlaceDynamicBanner(CCTDoc& doc, const std::string& text, const std::function<int(const CCirText&)>& heightOf)
{
    CThread* run = doc.GetThread();
    if (!run)
        return false;
    CLinkNode* found = FindBanner(doc, *run);
    if (text.empty()) {
        if (!found)
            return false;
        doc.circuit.gridTextList.Delete(found);
        return true;
    }
    if (found) {
        CCirText& banner = *GridTextOfNode(found);
        // It becomes the banner of the mode that is on (a move then keeps the place for it).
        const int mode = WorkspaceState().dynamicMode.mode;
        // The old mode's bit is cleared before the new one is set, since NoteBannerMoved picks the
        // document by this bit.
        const int flags =
            (banner.flags & ~kTextDynamicBanner) | (mode == kDynamicAc ? kTextDynamicAcBanner : kTextDynamicDcBanner);
        // Runs before the comparison so that a changed page font or colour is taken over even when
        // the text is the same.
        const bool restyled = TakeBannerLook(doc, banner);
        if (banner.text == text && banner.flags == flags)
            return restyled;
        banner.text = text;
        banner.flags = flags;
        return true;
    }
    CCirText* banner = NewBannerGridText(doc, *run, text);
    if (!banner)
        return false;
    const int mode = WorkspaceState().dynamicMode.mode;
    banner->flags |= mode == kDynamicAc ? kTextDynamicAcBanner : kTextDynamicDcBanner;
    // The look is set before heightOf is called, so the height is measured in the banner's final
    // font.
    TakeBannerLook(doc, *banner);
    const CG2DDoc* analysis = doc.AnalysisDoc(mode);
    // Both coordinates must be 0 or more to count as a stored place. Otherwise the banner goes to
    // x 16 and its own height plus 32: a height of 70 gives y 102, and without a measuring
    // function y is 32.
    if (analysis && analysis->dynamic.bannerX >= 0 && analysis->dynamic.bannerY >= 0) {
        banner->x = analysis->dynamic.bannerX;
        banner->y = analysis->dynamic.bannerY;
    } else {
        banner->x = 16;
        banner->y = (heightOf ? heightOf(*banner) : 0) + 32;
    }
    return true;
}

void NoteBannerMoved(CCTDoc& doc, const CCirText& text)
{
    // The mode comes from the banner's own flag rather than the workspace, so the place is stored
    // with the mode the banner belongs to, even when that mode is off.
    const int mode = (text.flags & kTextDynamicAcBanner)   ? kDynamicAc
                     : (text.flags & kTextDynamicDcBanner) ? kDynamicDc
                                                           : -1;
    CG2DDoc* analysis = mode >= 0 ? doc.AnalysisDoc(mode) : nullptr;
    if (!analysis)
        return;
    analysis->dynamic.bannerX = text.x;
    analysis->dynamic.bannerY = text.y;
}

// Must be called while the selected texts still exist, because it reads them.
bool NoteBannerDeleted(CCTDoc& doc, const std::vector<CCirText*>& selected)
{
    const int mode = WorkspaceState().dynamicMode.mode;
    CG2DDoc* analysis = mode >= 0 ? doc.AnalysisDoc(mode) : nullptr;
    const CThread* run = doc.GetThread();
    if (!analysis || !run || !doc.shownRun.exist || !analysis->dynamic.placeText)
        return false;
    const int section = std::max(0, run->GetRunSection());
    for (const CCirText* text : selected)
        if (text && IsDynamicBanner(*text) && IsTextOnSchematicPage(*run, *text, section)) {
            // Deleting the banner switches its setting off; otherwise the next
            // ComposeDynamicBanner would return a text and PlaceDynamicBanner would put the banner
            // back. One match is enough, so the search ends here.
            analysis->dynamic.placeText = 0;
            return true;
        }
    return false;
}
