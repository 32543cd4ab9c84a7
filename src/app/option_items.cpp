/*
 * Builds one table of rows that point at the variables behind the simple preferences, then reads,
 * resets and converts those variables through the rows. A row edits a variable owned elsewhere or
 * the next free slot of WindowSettings().options, so the table itself holds no current values.
 * Lookups use the table as it stands, while BuildOptionItems first copies the two list lengths
 * into the store and ApplyListSizes carries them back to the lists. The smoothing fraction is a
 * derived number that follows its two rows only when ApplySmoothingFraction runs.
 */
#include "app/option_items.h"

#include "app/printer_settings.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"
#include "engine/thread_count.h"
#include "expr/derivative_limit.h"
#include "netlist/define_preference.h"
#include "netlist/generation_steps.h"
#include "run/value_eval.h"
#include "support/date_time_text.h"
#include "support/recent_list.h"
#include "support/section_file.h"
#include "support/user_identity.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace option_items {

constexpr int kMsgFractionRange = 10851;   // "%WFraction must be in the range of 0.01 to 0.5"
constexpr int kStatusFieldError = 15055;
constexpr int kFileListSizeControl = 19725;
constexpr int kComponentListSizeControl = 19731;
constexpr int kUserNameControl = 19733;
constexpr int kCompanyNameControl = 19734;
constexpr int kFileLinkControl = 1885;
// The default of "DefaulFileLink": a web search for the part's data sheet.
constexpr const char kDefaultFileLink[] = "https://duckduckgo.com/?q=%s+datasheet";

// Where the values of the items that no other part of the program holds go, in table order.
struct CValueSlots {
    // The rows keep raw pointers into this store, so its slots must stay at their addresses for as
    // long as the table is used.
    CWindowSettings::COptionValues& values = WindowSettings().options;
    size_t ints = 0;
    size_t reals = 0;
    size_t texts = 0;
    // Slots go out in the order of the rows that bring no variable: "Time Stamp" and "Date Stamp"
    // have their own, so "Sound" gets ints[0] and "SoundIllegalOperation" ints[1]. A row inserted
    // between them shifts the later slots, so reach a value by its key and not by its index.
    int* NewInt() { return &values.ints[ints++]; }
    double* NewReal() { return &values.reals[reals++]; }
    std::string* NewText() { return &values.texts[texts++]; }
};

// Adds a row; variable null: a value of the store.
class CItemAdder {
public:
    CItemAdder(std::vector<COptionItem>& items, CValueSlots& slots, int page) : items_(items), slots_(slots), page_(page) {}
    void Flag(const char* key, int value, const char* label = nullptr, int* variable = nullptr)
    {
        COptionItem item = Base(kOptionFlag, key, label);
        item.intVar = variable ? variable : slots_.NewInt();
        // The default is only recorded here; making a row does not write its variable.
        // ResetOptionsToDefault does that.
        item.intDefault = value;
        items_.push_back(item);
    }
    void Integer(const char* key, int value, const char* label = nullptr, int* variable = nullptr, int control = 0,
                 int kind = kOptionSigned)
    {
        // Signed and unsigned rows both live in an int; the kind only changes the field form that
        // OptionFieldType reports.
        COptionItem item = Base(kind, key, label);
        item.intVar = variable ? variable : slots_.NewInt();
        item.intDefault = value;
        item.control = control;
        items_.push_back(item);
    }
    void Real(const char* key, double value, double min, double max, const char* label)
    {
        COptionItem item = Base(kOptionReal, key, label);
        item.realVar = slots_.NewReal();
        item.realDefault = value;
        item.realMin = min;
        item.realMax = max;
        items_.push_back(item);
    }
    void Text(const char* key, const char* value, const char* label, int control = 0, int maxLength = -1)
    {
        COptionItem item = Base(kOptionText, key, label);
        item.textVar = slots_.NewText();
        item.textDefault = value;
        item.control = control;
        item.maxLength = maxLength;
        items_.push_back(item);
    }
    void Name(const char* label, std::optional<std::string>* variable, int control)
    {
        // An identity row has no key, no textVar and no textDefault: FindOptionItem cannot find
        // it, resets pass it by, and its value goes through OptionText and SetOptionText.
        COptionItem item = Base(kOptionText, nullptr, label);
        item.nameVar = variable;
        item.control = control;
        item.maxLength = static_cast<int>(kUserIdentityLength);
        items_.push_back(item);
    }

private:
    COptionItem Base(int kind, const char* key, const char* label) const
    {
        COptionItem item;
        item.page = page_;
        item.kind = kind;
        item.key = key;
        // The key doubles as the label, so a row without a key has to bring a label of its own.
        item.label = label ? label : key;
        return item;
    }
    std::vector<COptionItem>& items_;
    CValueSlots& slots_;
    int page_;
};

std::vector<COptionItem> MakeItems()
{
    CWindowSettings& settings = WindowSettings();
    CWindowSettings::COptionValues& store = settings.options;
    std::vector<COptionItem> items;
    // One set of counters serves the adders of all five pages; a fresh one per page would hand out
    // the same slots twice.
    CValueSlots slots;
    CItemAdder general(items, slots, kPrefGeneralPage);
    general.Flag("Time Stamp", 0, nullptr, &DateTimeStamps().time);
    general.Flag("Date Stamp", 0, nullptr, &DateTimeStamps().date);
    general.Flag("Sound", 1, "Sound Error");
    general.Flag("SoundIllegalOperation", 1, "Sound Illegal Operation");
    general.Flag("SoundFinishedRun", 1, "Sound Finished Run");
    general.Flag("Print Background", 0, nullptr, &PrinterSettings().printBackground);
    general.Flag("Use Bitmaps In Menus", 0);
    general.Flag("Add Parentheses To Define", 1, nullptr, &AddParenthesesToDefine);
    general.Flag("Component Menu Shape Display", 1);
    general.Flag("Sort Model Parameters", 1);
    general.Flag("Show Full Paths Title", 1);
    general.Flag("Show Full Paths Menu", 1);
    general.Flag("Help File on Top", 0);
    general.Flag("Bold Group Names", 0);
    general.Flag("EMF Transparent", 0, "WMF / EMF Transparent");
    general.Flag("Auto Load Last Files", 1, nullptr, &settings.autoLoadLastFiles);
    general.Integer("Auto Load Last Files Size", 10, "Auto Load Last Files max", &settings.autoLoadLastFilesSize);
    general.Real("Warning Time", 3.0, 0.0, 30.0, "Warning Time (Sec)");
    // The two list sizes are copies of lengths that the lists themselves own. BuildOptionItems
    // refreshes them and ApplyListSizes writes them back, and without a key they are reached by
    // page or control id, not by FindOptionItem.
    general.Integer(nullptr, 30, "File List Size", &store.fileListSize, kFileListSizeControl);
    general.Integer(nullptr, 10, "Component List Size", &store.componentListSize, kComponentListSizeControl);
    general.Name("User Name", &UserIdentity().userName, kUserNameControl);
    general.Name("Company Name", &UserIdentity().companyName, kCompanyNameControl);
    general.Integer("Component Menu Height", 0, "Component Menu Column Height");

    CItemAdder analysis(items, slots, kPrefAnalysisPage);
    analysis.Flag("Analysis Select Mode", 0, "Select Mode");
    analysis.Flag("Add DC Path To Ground", 0);
    analysis.Flag("Inertial Cancellation", 1);
    // Key and label are independent: a new wording belongs in the label, since a changed key no
    // longer matches the value kept under the old one.
    analysis.Flag("Select Wavefrom Color", 1, "Select Curve Color");
    analysis.Flag("Smart Entry", 1);
    analysis.Flag("Analysis On Top", 1, "Plot On Top");
    analysis.Flag("Analysis Progress Bar", 0);
    analysis.Flag("Macro DrillDown", 1, "Macro Drill Down");
    analysis.Flag("Convergence Assist", 1);
    analysis.Flag("Dynamic Auto Run", 1);
    analysis.Integer("Derivative Threshold", 10000);
    analysis.Integer("Data Point Buffer Size", 10);
    analysis.Flag("Smoothing", 0, "Use Smoothing");
    // Kept as text so that both ".1" and "10%" can be entered; ApplySmoothingFraction turns it
    // into the number in use.
    analysis.Text("Smoothing_Fraction", ".1", "Fraction (.10) or Percent (10%)");

    CItemAdder circuit(items, slots, kPrefCircuitPage);
    circuit.Flag("CIR Select Mode", 0, "Select Mode");
    circuit.Flag("CIR Text Increment", 1);
    circuit.Flag("Component Cursor", 1);
    circuit.Flag("CIR Node Snap", 1);
    circuit.Flag("CIR RubberBanding", 0, "Rubberbanding");
    circuit.Flag("Block Select Flag", 1, "Block Select Display Mode");
    circuit.Flag("Show Model Page", 0, "Auto Show Model");
    circuit.Flag("Automatically Add Opamp Power Supplies", 1);
    circuit.Flag("CIR Node Highlight Flag", 1, "Node Highlight");
    circuit.Flag("CIR ComponentImport", 1, "Component Import");
    circuit.Flag("CIR ElementInfo", 1, "Element Info");
    circuit.Flag("CIR ExpandedElementInfo", 1, "Expanded Element Info");
    circuit.Flag("CIR Copy and Paste Models", 0, "Copy / Paste Model Information");
    circuit.Flag("CIR Show Att Dlg", 1, "Attribute Dialog Box Enable");
    circuit.Integer("NodeRecalc", 1000000, "Nodes Recalculation Threshold", nullptr, 0, kOptionUnsigned);
    circuit.Text("DefaulFileLink", kDefaultFileLink, "File Link Default", kFileLinkControl);

    CItemAdder warnings(items, slots, kPrefWarningPage);
    warnings.Flag("Quit Warning", 1, "Quit", &settings.quitWarning);
    warnings.Flag("File Warning", 1, "File", &settings.fileWarning);
    for (const char* key : {"Opamp Power Warning", "Add DC Path To Ground Warning", "Part Node The Same Warning"})
        warnings.Flag(key, 1);
    warnings.Flag("Excessive Time Range Warning", 1, "Excessive Time Points");
    for (const char* key : {"Excessive Source Points Warning", "Excessive Data Points Warning", "Revert Warning", "AC Signal Warning"})
        warnings.Flag(key, 1);
    warnings.Flag("SPICE3 TEMP", 1, "Spice3 TEMP Parameter");
    warnings.Flag("Warning Level Changed", 1);
    warnings.Flag("TNom and T_MEASURED", 1);
    warnings.Flag("Model Att Not Used", 1);
    // Rows given a variable edit it in place, so code that reads WarnChangedPartNames sees a
    // change with no copying step.
    warnings.Flag("Spice_Changed_Part_Name", 1, "Change Part Name", &WarnChangedPartNames);
    warnings.Flag("Spice_Dup_Part_Name", 1, "Duplicate Part Name", &WarnDuplicateParts);
    warnings.Flag("TransmissionLine_FS", 1, "F or S in Transmission Line");
    warnings.Flag("RLCTC", 1, "Excessive Temperature Coefficients");
    warnings.Flag("DupComponent", 1, "Duplicate Components");
    warnings.Flag("MissingRParamModel", 1, "Missing ')' for .Model statement");
    warnings.Flag("NumericNodes", 1, "Numeric node/pin names.");
    warnings.Flag("DigitalMessages", 1, "Digital Messages");
    warnings.Flag("FFT vs X", 1, "Improper FFT X variables");
    warnings.Flag("StateVar_With_Threads", 1, "Leave/Retrace with Threads");
    warnings.Flag("IC Warning", 1, "Create .IC statements");

    CItemAdder tips(items, slots, kPrefTipsPage);
    tips.Flag("DYK_GridText", 1, "Grid Text");
    tips.Flag("DYK_Distortion", 1, "Distortion");
    tips.Flag("DYK_ALTWire", 1, "Wire Select");
    tips.Flag("DYK_Calculator", 1, "Calculator");
    tips.Flag("DYK_MDL", 1, "Model Editor");
    tips.Flag("DYK_MDLAddedUserr", 1, "Model Editor Added User");
    tips.Flag("DYK_MDLOptimize", 1, "Model Editor Optimize");
    // The slots are as many as the items need.
    if (slots.ints > std::size(store.ints) || slots.reals > std::size(store.reals) || slots.texts > std::size(store.texts))
        std::abort();
    return items;
}

// The rows, made on the first use (the list lengths are not taken here).
const std::vector<COptionItem>& Table()
{
    // Built once and never rebuilt. The const covers the rows, not the variables they point to,
    // which the functions below write through them.
    static const std::vector<COptionItem> items = MakeItems();
    return items;
}

bool OnPage(const COptionItem& item, int page)
{
    return page == kAllOptionPages || item.page == page;
}

} // namespace option_items

const std::vector<COptionItem>& BuildOptionItems()
{
    // This overwrites the two size items, so a newly edited length must go through ApplyListSizes
    // before the next call here, or it is lost.
    WindowSettings().options.fileListSize = RecentFiles().count;
    WindowSettings().options.componentListSize = RecentComponents().count;
    return option_items::Table();
}

const COptionItem* FindOptionItem(const char* key)
{
    // Uses Table() and not BuildOptionItems(), so that a lookup leaves list sizes being edited
    // alone. The match is exact and case-sensitive, which also keeps "Smoothing" apart from
    // "Smoothing_Fraction".
    for (const COptionItem& item : option_items::Table())
        if (item.key && std::strcmp(item.key, key) == 0)
            return &item;
    return nullptr;
}

bool OptionFlagOn(const char* key)
{
    const COptionItem* item = FindOptionItem(key);
    // Number rows have an intVar too, so a nonzero integer item also counts as on; real and text
    // rows give false.
    return item && item->intVar && *item->intVar != 0;
}

void ResetOptionsToDefault(int page)
{
    // BuildOptionItems is needed here for its refresh: when another page is reset, the size items
    // hold the current lengths and the closing ApplyListSizes changes nothing. On the General page
    // they become 30 and 10, and the lists follow.
    for (const COptionItem& item : BuildOptionItems()) {
        if (!option_items::OnPage(item, page))
            continue;
        if (item.kind == kOptionReal)
            *item.realVar = item.realDefault;
        else if (item.kind == kOptionText) {
            // Null marks the identity rows, whose names survive a reset; a null pointer must not
            // be turned into the std::string that SetOptionText takes.
            if (item.textDefault)
                SetOptionText(item, item.textDefault);
        } else
            *item.intVar = item.intDefault;
    }
    ApplyListSizes();
}

void SetPageChecks(int page, int value)
{
    // Number and text rows of the page keep their values, and no list length is touched, so
    // ApplyListSizes is not needed afterwards.
    for (const COptionItem& item : option_items::Table())
        if (item.kind == kOptionFlag && option_items::OnPage(item, page))
            *item.intVar = value;
}

void ApplyListSizes()
{
    RecentFiles().SetCount(WindowSettings().options.fileListSize);
    RecentComponents().SetCount(WindowSettings().options.componentListSize);
}

void ResetSliderDefaults()
{
    CSliderDefaults& sliders = WindowSettings().sliders;
    // The whole struct is replaced first; done after the next two lines, this would wipe out the
    // font and format they set.
    sliders = CSliderDefaults{};
    sliders.font.SetDefault();
    sliders.format.Set("3");
}

int& ThreadCount()
{
    // A reference to the setting itself, so an assignment to ThreadCount() takes effect directly,
    // with no range check here.
    return ThreadCountSetting;
}

std::string OptionText(const COptionItem& item)
{
    if (item.textVar)
        return *item.textVar;
    // The variable's address tells which identity field the row edits. UserName() and
    // CompanyName() give the name in use, so an unset field still shows one.
    if (item.nameVar == &UserIdentity().userName)
        return UserName();
    if (item.nameVar == &UserIdentity().companyName)
        return CompanyName();
    return item.nameVar && *item.nameVar ? **item.nameVar : std::string();
}

void SetOptionText(const COptionItem& item, const std::string& text)
{
    // For an identity row the new text is compared with what OptionText shows, not with the stored
    // optional. Storing the shown name unchanged would fix it in place; a different one is cut to
    // kUserIdentityLength.
    if (item.textVar)
        *item.textVar = text;
    else if (item.nameVar && text != OptionText(item))
        *item.nameVar = text.substr(0, kUserIdentityLength);   // an unchanged name keeps following the login
}

unsigned OptionFieldType(const COptionItem& item)
{
    switch (item.kind) {
    case kOptionSigned: return FD_INT;
    case kOptionUnsigned: return FD_UINT;
    case kOptionReal: return FD_DOUBLE;
    case kOptionText: return FD_CSTRING;
    default: return FD_YESNO;
    }
}

void* OptionVariable(const COptionItem& item)
{
    switch (item.kind) {
    case kOptionReal: return item.realVar;
    // Null for the identity rows, which hold a nameVar instead; having no key, they are not kept
    // in the section this pointer serves.
    case kOptionText: return item.textVar;
    default: return item.intVar;
    }
}

int ApplySmoothingFraction(std::string* error)
{
    double& fraction = WindowSettings().options.smoothingFraction;
    const COptionItem* smoothing = FindOptionItem("Smoothing");
    const COptionItem* text = FindOptionItem("Smoothing_Fraction");
    // Cleared before any return, so the message is empty unless the evaluator failed. A clamped
    // value is told by the return code alone.
    if (error)
        error->clear();
    // Both rows are used without a null check, so their keys must stay in the table. With
    // smoothing off the text is not evaluated, and a bad one goes unreported.
    if (!*smoothing->intVar) {
        fraction = 0.1;
        return 0;
    }
    // Trimming and removing the "%" work on a copy; the item keeps the text as it was entered.
    std::string value = OptionText(*text);
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    const bool percent = !value.empty() && value.back() == '%';
    if (percent)
        value.pop_back();
    // The evaluator's message is owned here and released with std::free, after its text has been
    // copied into *error.
    char* message = nullptr;
    fraction = EvalValueDefault(value.c_str(), &message);
    if (message) {
        if (error)
            *error = std::string("Preference:Analysis: Smoothing Fraction: ") + message;
        std::free(message);
        return option_items::kStatusFieldError;
    }
    // Scaled before the range check, so the limits apply to the fraction: "10%" gives 10, then
    // 0.1, and passes; "80%" gives 0.8, becomes 0.5 and returns kMsgFractionRange. A plain "10" is
    // also clamped to 0.5.
    if (percent)
        fraction *= 0.01;
    if (fraction < 0.01 || fraction > 0.5) {
        fraction = fraction < 0.01 ? 0.01 : 0.5;
        return option_items::kMsgFractionRange;
    }
    return 0;
}

double SmoothingFraction()
{
    // The number last worked out; an edit of either smoothing row shows here only after
    // ApplySmoothingFraction.
    return WindowSettings().options.smoothingFraction;
}
