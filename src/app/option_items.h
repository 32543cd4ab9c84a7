// The option items: the simple preferences of the Preferences dialog's option pages (General,
// Analysis, Circuit, Warnings, "Did you know?"), one row each, held without any window. A row names
// the page that shows it, its kind (a check box or a number or text field), the program variable it
// edits, its default and the key under which the "Preferences" section keeps it. The pages, the
// resets and the settings section all work from this one table.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The pages (their template ids).
constexpr int kPrefGeneralPage = 24153;
constexpr int kPrefAnalysisPage = 24154;
constexpr int kPrefCircuitPage = 24155;
constexpr int kPrefWarningPage = 23000;
constexpr int kPrefTipsPage = 6600;
constexpr int kAllOptionPages = -1;

enum OptionKind : int {
    kOptionFlag = 1,       // a check box; an int 0 or 1
    kOptionSigned = 2,     // an edit; an int
    kOptionUnsigned = 3,   // an edit; an int read as unsigned
    kOptionReal = 4,       // an edit; a double
    kOptionText = 5,       // an edit; a text
};

struct COptionItem {
    int page = 0;
    int kind = kOptionFlag;
    const char* label = nullptr;   // the control's text on its page
    int control = 0;               // the control's id where one is fixed, else 0
    int* intVar = nullptr;         // kinds 1 to 3
    double* realVar = nullptr;     // kind 4
    std::string* textVar = nullptr;   // kind 5
    // Kind 5 for the user's identity: unset follows the login (support/user_identity.h).
    std::optional<std::string>* nameVar = nullptr;
    int intDefault = 0;
    const char* textDefault = nullptr;   // kind 5; null: none (the value is kept by resets)
    int maxLength = -1;                  // kind 5: the longest text the edit takes; -1 no limit
    double realDefault = 0;
    double realMin = 0;
    double realMax = 0;
    const char* format = "%.5g";         // kind 4: how the value is shown
    const char* key = nullptr;           // the "Preferences" key; null: not kept there
};

// The table, filled on the first call. Every call first copies the lengths of the recent-files and
// last-used components lists into the File List Size and Component List Size items.
const std::vector<COptionItem>& BuildOptionItems();
// The row of a key (null for none).
const COptionItem* FindOptionItem(const char* key);
// Whether the check-box preference of the key is on (false for a key the table lacks).
bool OptionFlagOn(const char* key);

// Every item of the page (all for kAllOptionPages) back to its default; texts without a default
// keep their values. Then the two list lengths follow their items.
void ResetOptionsToDefault(int page);
// Every flag of the page (all for kAllOptionPages) set to value.
void SetPageChecks(int page, int value);
// The recent-files and last-used components lists take the lengths of their items (the lists are
// shortened at once).
void ApplyListSizes();

// The slider defaults as a new installation has them: no component slider, the default font,
// format "3", a step of "10" percent, on the right.
void ResetSliderDefaults();

// The number of run slots an analysis may use (the Threads page; not kept in the settings file).
int& ThreadCount();

// A text item's value (the identity's name in use when it is unset) and its setting.
std::string OptionText(const COptionItem& item);
void SetOptionText(const COptionItem& item, const std::string& text);

// The field form of the "Preferences" section for the item's kind, and its variable.
unsigned OptionFieldType(const COptionItem& item);
void* OptionVariable(const COptionItem& item);

// The smoothing of the curves: "Smoothing" with the text of "Smoothing_Fraction" (a value, or a
// percent with a trailing "%"). The fraction becomes the value clamped to 0.01..0.5, or 0.1 when
// smoothing is off. Returns 0; or the evaluator's status when the text is no value (its message in
// *error), or 10851 when the value had to be clamped.
int ApplySmoothingFraction(std::string* error);
double SmoothingFraction();
