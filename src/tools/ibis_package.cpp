/*
 * Reads package data of an IBIS model: the R_pkg, L_pkg and C_pkg ranges of a PKG, and whole
 * package models with their pins, matrices or section chains. PKGMDL_Init opens a model and puts
 * it in the root's list, PKGMDL_Line feeds it keyword and data lines, and PKGMDL_Close runs the
 * end checks once a keyword from outside the block arrives. Between those calls the progress is
 * held in the single g_package state, so one model is open at a time. The remaining functions
 * search the finished list, look for .pkg files that define a wanted model, and free the list.
 */
#include "tools/ibis_package.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_matrix.h"
#include "tools/ibis_parse.h"
#include "tools/ibis_root.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

constexpr size_t kPackageTextMax = 40;
constexpr size_t kDescriptionMax = 60;
// Longer pin names are cut to this many characters before they are stored and compared.
constexpr size_t kPinNameMax = 5;

// The package model being read and what the reader knows of its block.
struct PackageModelState {
    // Borrowed: the model belongs to the list it was added to in PKGMDL_Init. Null means no block
    // is open, and PKGMDL_Line then reports each line as an orphan.
    PKGMDL* current = nullptr;
    KEYWORD_ID keyword = KW_NOT_KEY;
    // The keyword before the one being handled. [Bandwidth] is accepted only when this is a matrix
    // keyword.
    KEYWORD_ID previousKeyword = KW_NOT_KEY;
    // The matrix that [Row] keywords and their data go to. It outlasts [Bandwidth] and [Row], and
    // is cleared by [End Model Data].
    KEYWORD_ID matrixKind = KW_NOT_KEY;
    bool pinNumbersSeen = false;
    bool modelDataSeen = false;
    bool endModelDataSeen = false;
    bool endPackageModelSeen = false;
    // Selects the form of the model: pins with section chains when set, matrices otherwise. It
    // decides how pin lines are parsed and which keywords the end checks demand or forbid.
    bool sectionsGiven = false;
    // Number of filled entries at the front of pinNames. The pin being described is the one at
    // this value minus one.
    unsigned pinNamesStored = 0;
    // The node that the next one is linked to, or null when the pin has just been named and its
    // chain has no node from this line yet.
    SECTNODE* currentNode = nullptr;
    // The forks still open, innermost last. The pointers are borrowed from the pin's chain, which
    // owns the nodes.
    std::vector<SECTNODE*> forks;
    // Where PKGMDL_NextPin goes on.
    size_t nextPin = 0;
};

// PKGMDL_Init and PKGMDL_StartFile replace the whole state, so nothing carries over from one model
// or file to the next.
PackageModelState g_package;

// The matrix slot of a matrix keyword: 0 resistance, 1 inductance, 2 capacitance.
int MatrixSlot(KEYWORD_ID keyword)
{
    // Relies on the three matrix keywords being consecutive enumerators in this order. The result
    // also indexes kMatrixNames and PKGMDL::matrices, so all of them have to change together.
    return keyword - KW_RESISTANCE_MATRIX;
}

const char* const kMatrixNames[] = {"Resistance", "Inductance", "Capacitance"};

// Walks along next in a loop and recurses only into fork branches, so the recursion goes as deep
// as the forks nest and not as long as the chain is.
void FreeChain(SECTNODE* node)
{
    while (node) {
        // Read before the delete, since the node is gone when the loop moves on.
        SECTNODE* next = node->next;
        if (node->isSection)
            SECT_Free(node->section);
        else
            FreeChain(node->branch);
        delete node;
        node = next;
    }
}

// The keywords that only mark their place in the block.
bool* FlagOf(KEYWORD_ID keyword)
{
    switch (keyword) {
    case KW_PIN_NUMBERS:
        return &g_package.pinNumbersSeen;
    case KW_MODEL_DATA:
        return &g_package.modelDataSeen;
    case KW_END_MODEL_DATA:
        return &g_package.endModelDataSeen;
    case KW_END_PACKAGE_MODEL:
        return &g_package.endPackageModelSeen;
    default:
        return nullptr;
    }
}

// The default covers [End Package Model], so a new flag keyword needs a case here as well as in
// FlagOf.
const char* FlagName(KEYWORD_ID keyword)
{
    switch (keyword) {
    case KW_PIN_NUMBERS:
        return "Pin_Numbers";
    case KW_MODEL_DATA:
        return "Model_Data";
    case KW_END_MODEL_DATA:
        return "End_Model_Data";
    default:
        return "End_Package_Model";
    }
}

// Call it only for keywords that FlagOf knows, because its result is dereferenced unchecked. Extra
// text on the line is reported but the keyword still counts as seen, so the end checks don't also
// call it missing.
void FlagKeyword(KEYWORD_ID keyword, const char* rest)
{
    bool& seen = *FlagOf(keyword);
    if (seen) {
        LOG_ErrorAtLine("Duplicate '%s' keyword found.", FlagName(keyword));
        return;
    }
    if (*rest)
        LOG_ErrorAtLine("Extraneous data on '%s' line.", FlagName(keyword));
    seen = true;
}

// [Number Of Pins] and [Number Of Sections]: the value read into *count.
void CountKeyword(const char* rest, unsigned* count, const char* name)
{
    if (!*rest) {
        LOG_ErrorAtLine("Blank %s value.", name);
        return;
    }
    // Zero doubles as "not read yet": a second keyword is a duplicate only if the first one left a
    // nonzero value.
    if (*count != 0) {
        LOG_ErrorAtLine("Duplicate %s keyword.", name);
        return;
    }
    // Tells the two keywords apart by the address they store to. The order rule and the
    // sectionsGiven switch apply to the section count alone.
    const bool sections = count == &g_package.current->numberOfSections;
    if (sections && g_package.pinNamesStored > 0)
        LOG_ErrorAtLine("Number of Sections should be specified before Pin Numbers");
    unsigned value = 0;
    const int parsed = CMN_ParseUnsigned(rest, &value);
    if (parsed == 0) {
        LOG_ErrorAtLine("Bad %s value.", name);
    } else {
        // A result of 2 still delivers a usable value: it is warned about and then stored like a
        // clean one.
        if (parsed == 2)
            LOG_WarningAtLine("Suspicious %s value.", name);
        if (value == 0)
            LOG_ErrorAtLine("%s = 0.", name);
        *count = value;
    }
    // Set even when the number was bad, so that the pin lines that follow are still read as
    // section lines. A blank or duplicate keyword has returned before this point.
    if (sections)
        g_package.sectionsGiven = true;
}

// Handles one keyword line; rest is the text behind the keyword. PKGMDL_Line has already shifted
// keyword and previousKeyword, which the [Bandwidth] case depends on.
void PackageKeyword(PKGMDL& model, KEYWORD_ID keyword, const char* rest)
{
    switch (keyword) {
    case KW_DEFINE_PACKAGE_MODEL:
        if (CMN_SetStringOnce(model.name, rest, kPackageTextMax, "Define Package Model") == 1)
            CMN_CheckReservedWord(model.name.c_str());
        break;
    case KW_PKG_MANUFACTURER:
        CMN_SetStringOnce(model.manufacturer, rest, kPackageTextMax, "Manufacturer");
        break;
    case KW_OEM:
        CMN_SetStringOnce(model.oem, rest, kPackageTextMax, "OEM");
        break;
    case KW_DESCRIPTION:
        CMN_SetStringOnce(model.description, rest, kDescriptionMax, "Description");
        break;
    case KW_NUMBER_OF_PINS:
        CountKeyword(rest, &model.numberOfPins, "Number_of_Pins");
        break;
    case KW_NUMBER_OF_SECTIONS:
        CountKeyword(rest, &model.numberOfSections, "Number_of_Sections");
        break;
    case KW_PIN_NUMBERS:
    case KW_MODEL_DATA:
    case KW_END_PACKAGE_MODEL:
        FlagKeyword(keyword, rest);
        break;
    case KW_END_MODEL_DATA:
        // A [Row] after this keyword is reported as misplaced and no longer reaches the last
        // matrix.
        g_package.matrixKind = KW_NOT_KEY;
        FlagKeyword(keyword, rest);
        break;
    case KW_RESISTANCE_MATRIX:
    case KW_INDUCTANCE_MATRIX:
    case KW_CAPACITANCE_MATRIX: {
        g_package.matrixKind = keyword;
        // A reference to the model's own slot, so that MTX_New fills it directly. The matrix gets
        // the pin count known at this moment, which means [Number Of Pins] has to come earlier in
        // the block.
        MTX*& slot = model.matrices[MatrixSlot(keyword)];
        if (slot)
            LOG_ErrorAtLine("Duplicate %s Matrix.", kMatrixNames[MatrixSlot(keyword)]);
        else
            MTX_New(&slot, rest, model.numberOfPins);
        break;
    }
    case KW_BANDWIDTH:
        // Only the keyword directly before counts. [Inductance Matrix] then [Bandwidth] sets the
        // bandwidth, a second [Bandwidth] is reported as multiple, and one after [Row] as
        // misplaced. The range test needs the matrix keywords to be consecutive.
        if (g_package.previousKeyword >= KW_RESISTANCE_MATRIX && g_package.previousKeyword <= KW_CAPACITANCE_MATRIX) {
            if (MTX* matrix = model.matrices[MatrixSlot(g_package.previousKeyword)])
                MTX_SetBandwidth(*matrix, rest);
        } else if (g_package.previousKeyword == KW_BANDWIDTH) {
            LOG_ErrorAtLine("Multiple Bandwidth keywords.");
        } else {
            LOG_ErrorAtLine("Bandwidth keyword in wrong location.");
        }
        break;
    case KW_ROW:
        if (g_package.matrixKind == KW_NOT_KEY) {
            LOG_ErrorAtLine("Row keyword in wrong location.");
        } else if (MTX* matrix = model.matrices[MatrixSlot(g_package.matrixKind)]) {
            MTX_NewRow(*matrix, rest);
        }
        break;
    default:
        LOG_BugAtLine("%s:%d:Illegal keyword.", "ibis\\PKGMDL", 289);
        break;
    }
}

// The first pin name of a model makes its slots; false when there are none to make.
bool MakePinSlots(PKGMDL& model, bool sections)
{
    if (model.numberOfPins == 0) {
        LOG_ErrorAtLine("Number of Pins is zero, unable to add Pin Number.");
        return false;
    }
    // One slot a name, each on a line of its own: a count beyond the file's size is reported at the
    // model's end, and only the slots its lines can fill are made.
    const uintmax_t bytes = PARSE_GetFileBytes();
    // Keeps an absurd count from allocating huge vectors: 1000000000 pins declared in a file of
    // 2000 bytes makes 2000 slots. A file size of 0 gives no bound, so the declared count is used
    // as it is.
    const size_t slots = bytes == 0 ? model.numberOfPins : static_cast<size_t>(std::min<uintmax_t>(model.numberOfPins, bytes));
    model.pinNames.assign(slots, std::string());
    if (sections)
        model.pinSections.assign(slots, nullptr);
    g_package.pinNamesStored = 0;
    return true;
}

// Stores the next pin name: false when the slots are full or cannot be made.
bool StorePinName(PKGMDL& model, const std::string& name, bool sections)
{
    // The slots are made when the first name arrives, not at the keyword, so the pin count must be
    // known by then. Afterwards pinNames is not empty and this step is skipped.
    if (g_package.pinNamesStored == 0 && model.pinNames.empty() && !MakePinSlots(model, sections))
        return false;
    if (g_package.pinNamesStored >= model.pinNames.size()) {
        LOG_ErrorAtLine("More Pin Numbers names than Number of pins.");
        return false;
    }
    // Names are compared after the cut, so ABCDE1 and ABCDE2 both become ABCDE and the second is
    // reported as a duplicate. It is stored all the same and takes a slot, which keeps the count
    // of names in step with the lines.
    const std::string stored = name.substr(0, kPinNameMax);
    for (unsigned i = 0; i < g_package.pinNamesStored; ++i)
        if (model.pinNames[i] == stored)
            LOG_ErrorAtLine("Duplicate Pin <%s>.", stored.c_str());
    model.pinNames[g_package.pinNamesStored++] = stored;
    return true;
}

// The form without sections: the entire line is the pin name.
void ParsePinName(PKGMDL& model, const std::string& line)
{
    if (line.size() > kPinNameMax)
        LOG_ErrorAtLine("Pin Numbers name string too long. will be truncated.");
    StorePinName(model, line, false);
}

// A new node after the current one (the first of an open fork's branch when the fork is current),
// or the first of the current pin's chain.
void LinkNode(PKGMDL& model, SECTNODE* node)
{
    // Names read before [Number Of Sections] came have no chains yet.
    if (model.pinSections.size() < model.pinNames.size())
        model.pinSections.resize(model.pinNames.size(), nullptr);
    // Example for the lines s1, Fork, s2, Endfork, s3 of one pin: s1.next is the fork, fork.branch
    // is s2, and fork.next is s3, because Endfork makes the closed fork current again.
    SECTNODE* current = g_package.currentNode;
    if (!current) {
        // The chain of the pin named last. Callers make sure that at least one name is stored,
        // otherwise this index would wrap around.
        SECTNODE** link = &model.pinSections[g_package.pinNamesStored - 1];
        while (*link)
            link = &(*link)->next;
        *link = node;
    } else if (!g_package.forks.empty() && g_package.forks.back() == current) {
        current->branch = node;
    } else {
        current->next = node;
    }
    g_package.currentNode = node;
}

// Reads as many sections as the line holds. SECT_Parse moves the cursor on after each one, and the
// loop ends when it returns 0 or gives no section.
void ReadSections(PKGMDL& model, const char* cursor)
{
    for (;;) {
        SECT* section = nullptr;
        if (SECT_Parse(&cursor, &section) == 0 || !section)
            return;
        SECTNODE* node = new (std::nothrow) SECTNODE;
        if (!node) {
            // No node owns the section yet, so it has to be freed here.
            SECT_Free(section);
            LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\PKGMDL", 0);
            return;
        }
        node->section = section;
        LinkNode(model, node);
    }
}

// True for "Len=" and "Len =", false for a pin that is merely called Len or Length. The match is
// case-sensitive.
bool StartsWithLenItem(const char* text)
{
    if (std::strncmp(text, "Len", 3) != 0)
        return false;
    return *CMN_SkipBlanks(text + 3) == '=';
}

// Sorts a pin line into one of four kinds: a continuation starting with Len, Fork, Endfork, or
// else a new pin name with optional sections behind it. Fork and Endfork must be the whole line;
// with anything after them the line is taken as a pin.
void ParseSectionLine(PKGMDL& model, const std::string& line)
{
    const char* text = line.c_str();
    if (StartsWithLenItem(text)) {
        if (g_package.pinNamesStored == 0 || !g_package.currentNode) {
            LOG_ErrorAtLine("Detected the start of an orphan R/L/C section");
            return;
        }
        ReadSections(model, text);
        return;
    }
    if (line == "Fork") {
        // A nested fork is reported but still built, so that its Endfork closes it and not the
        // outer one.
        if (!g_package.forks.empty())
            LOG_ErrorAtLine("Cannot Nest Forks");
        if (g_package.pinNamesStored == 0) {
            LOG_ErrorAtLine("Detected the start of an orphan 'Fork'");
            return;
        }
        SECTNODE* fork = new (std::nothrow) SECTNODE;
        if (!fork) {
            LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\PKGMDL", 0);
            return;
        }
        // FreeChain and PKGMDL_CountSections use this flag to choose between section and branch.
        fork->isSection = false;
        LinkNode(model, fork);
        // Pushed only after linking. LinkNode compares the innermost open fork with the current
        // node, so pushing first would hang a fork that opens another fork's branch onto that
        // fork's next instead.
        g_package.forks.push_back(fork);
        return;
    }
    if (line == "Endfork") {
        if (g_package.pinNamesStored == 0) {
            LOG_ErrorAtLine("Detected the start of an orphan 'Endfork'");
            return;
        }
        if (g_package.forks.empty()) {
            LOG_ErrorAtLine("Endfork found without enclosing Fork");
            return;
        }
        SECTNODE* fork = g_package.forks.back();
        g_package.forks.pop_back();
        // With the fork popped but current, the next node goes to its next and so continues the
        // main path behind the branch.
        g_package.currentNode = fork;
        if (!fork->branch)
            LOG_ErrorAtLine("Empty Fork/Endfork found");
        return;
    }
    const size_t end = line.find_first_of(" \t");
    const std::string name = line.substr(0, end);
    // Cleared before the name is stored. If the name is then rejected, Len lines that follow are
    // reported as orphans and don't extend the previous pin's chain.
    g_package.currentNode = nullptr;
    if (!g_package.forks.empty()) {
        LOG_ErrorAtLine("A new Pin %s has been defined before terminating a previous Fork with the corresponding "
                        "Endfork",
                        name.c_str());
        g_package.forks.clear();
    }
    if (name.size() > kPinNameMax)
        LOG_ErrorAtLine("Pin Numbers name string too long. will be truncated.");
    if (name.find('=') != std::string::npos)
        LOG_WarningAtLine("Found a Pin Name '%s' containing '='. Possible syntax error", name.c_str());
    if (name.find('/') != std::string::npos)
        LOG_WarningAtLine("Found a Pin Name '%s' containing '/'. Possible syntax error", name.c_str());
    // Catches misspelled structure lines that ended up here, such as Fork with extra text behind
    // it. It only warns, and the pin is stored.
    for (const char* word : {"Len", "Fork", "Endfork", "C", "R", "L"})
        if (name == word)
            LOG_WarningAtLine("Found a Pin Name '%s'. Possible syntax error", name.c_str());
    if (!StorePinName(model, name, true))
        return;
    // Sections may begin on the same line as the pin name; without a blank after the name there is
    // nothing to read.
    ReadSections(model, end == std::string::npos ? "" : line.c_str() + end);
}

// The end checks of the current package model.
void CheckPackageModel(PKGMDL& model)
{
    // Runs first so that the matrix being read is finished before the bandwidth checks below look
    // at it.
    MTX_Finish();
    const char* name = model.name.c_str();
    if (model.name.empty())
        LOG_Error("Package Model keyword 'Define_Package_Model' not found or blank.");
    if (model.manufacturer.empty())
        LOG_Error("Keyword '%s' not found or blank for Package Model '%s'.", "Manufacturer", name);
    if (model.oem.empty())
        LOG_Error("OEM keyword not found for Package Model '%s'.", name);
    if (model.description.empty())
        LOG_Error("Description keyword not found for Package Model '%s'.", name);
    if (model.numberOfPins == 0)
        LOG_Error("Number_of_Pins keyword not found or value bad for Package Model '%s'.", name);
    if (!g_package.pinNumbersSeen) {
        LOG_Error("Required keyword Pin_Numbers not found.");
    } else if (model.numberOfPins != 0 && (model.pinNames.empty() || model.pinNames[0].empty())) {
        LOG_Error("No Pin Numbers names found.");
    } else {
        // Slots are filled from the front, so the first empty one ends the count. With 10 pins
        // declared and 8 named, the message shows <10> and <8>. With 0 pins both sides are 0 and
        // the error above stands alone.
        unsigned names = 0;
        while (names < model.pinNames.size() && !model.pinNames[names].empty())
            ++names;
        if (names != model.numberOfPins)
            LOG_Error("Number of Pins <%u> not the same as count of Pin Numbers names found <%u>.", model.numberOfPins,
                      names);
    }
    // The two forms exclude each other: with a section count given, model data and matrices are
    // errors; without it, model data and its end keyword are required.
    const bool sections = g_package.sectionsGiven;
    if (sections) {
        if (!g_package.forks.empty()) {
            LOG_Error("Some Fork sub parameters were not terminated with Endfork");
            g_package.forks.clear();
        }
        for (size_t pin = 0; pin < model.pinSections.size(); ++pin) {
            if (!model.pinSections[pin])
                continue;
            // Sections inside fork branches count too, so the limit applies to the pin's whole
            // tree and not just to its main path.
            const unsigned count = PKGMDL_CountSections(model.pinSections[pin]);
            if (count > model.numberOfSections)
                LOG_Error("Pin '%s' has %d sections. This is greater than the Number of Sections %d specified",
                          model.pinNames[pin].c_str(), static_cast<int>(count),
                          static_cast<int>(model.numberOfSections));
        }
    }
    if (sections && g_package.modelDataSeen)
        LOG_Error("Model_Data cannot be specified when Number_Of_Sections is specified for package %s.", name);
    if (!sections && !g_package.modelDataSeen)
        LOG_Error("Required Model_Data keyword not found for package %s.", name);
    for (int slot = 0; slot < 3; ++slot) {
        const MTX* matrix = model.matrices[slot];
        if (sections) {
            if (matrix)
                LOG_Error("%s_Matrix cannot be specified when Number_Of_Sections is specified for Package Model %s.",
                          kMatrixNames[slot], name);
        } else if (matrix) {
            MTX_CheckBandwidth(kMatrixNames[slot], *matrix);
        } else if (slot > 0) {
            // Slot 0 is left out, so a missing resistance matrix is accepted while inductance and
            // capacitance are required.
            LOG_Error("%s matrix not found for Package Model '%s'.", kMatrixNames[slot], name);
        }
    }
    if (sections && g_package.endModelDataSeen)
        LOG_Error("End_Model_Data cannot be specified when Number_Of_Sections is specified for package %s.", name);
    if (!sections && !g_package.endModelDataSeen)
        LOG_Error("Required End_Model_Data keyword not found for package %s.", name);
    if (!g_package.endPackageModelSeen)
        LOG_Error("Required End_Package_Model keyword not found.");
}

}  // namespace

// Returns 1 with a new object in the slot, or 0 with the slot null. PKG_Free is the matching
// release.
int PKG_Alloc(PKG** slot)
{
    *slot = new (std::nothrow) PKG;
    if (!*slot) {
        LOG_ErrorAtLine("Unable to allocate a Package");
        return 0;
    }
    return 1;
}

// Takes a line such as "R_pkg 50m 20m NA": the name and three columns. A line with another word
// count, an unknown name or an already filled range is reported and leaves the package unchanged.
void PKG_ParseLine(PKG& package, const std::string& line)
{
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 4, 0, words);
    if (words.found != 4) {
        LOG_ErrorAtLine("Expected %d columns in Package sub-parameter line, found %d columns.", 4, words.found);
        return;
    }
    static const char* const kNames[] = {"R_pkg", "L_pkg", "C_pkg"};
    // Must stay in the order of kNames, since one index serves both arrays.
    std::unique_ptr<RNG>* const slots[] = {&package.rPkg, &package.lPkg, &package.cPkg};
    int which = -1;
    for (int i = 0; i < 3; ++i)
        if (CMN_StrEqualNoCase(words.tokens[0].c_str(), kNames[i]))
            which = i;
    if (which < 0) {
        LOG_ErrorAtLine("Unknown Package subparameter.");
        return;
    }
    if (*slots[which]) {
        LOG_ErrorAtLine("Duplicate %s sub-parameter.", kNames[which]);
        return;
    }
    const char* rest = CMN_SkipBlanks(line.c_str());
    // Steps over the first word by its length, leaving only the three columns for RNG_Parse.
    rest = CMN_SkipBlanks(rest + words.tokens[0].size());
    RNG* range = nullptr;
    if (RNG_Parse(rest, kNames[which], &range) == 0) {
        // RNG_Parse may have created the range before it failed, and nothing else owns it yet.
        delete range;
        LOG_ErrorAtLine("Unable to parse data for Package subparameter '%s'.", kNames[which]);
        return;
    }
    // The package owns the range from here on; the raw pointer stays valid for the checks below.
    // These only report, so a range with a missing column is kept.
    slots[which]->reset(range);
    if (range->typ.state != kIbisValueNumber)
        LOG_ErrorAtLine("The typical column must be specified.");
    if (range->min.state == kIbisValueAbsent)
        LOG_ErrorAtLine("The minimum column must be specified or NA.");
    if (range->max.state == kIbisValueAbsent)
        LOG_ErrorAtLine("The maximum column must be specified or NA.");
}

void PKG_CheckRequired(const PKG& package)
{
    if (!package.rPkg)
        LOG_Error("Required sub-parameter R_pkg not found.");
    if (!package.lPkg)
        LOG_Error("Required sub-parameter L_pkg not found.");
    if (!package.cPkg)
        LOG_Error("Required sub-parameter C_pkg not found.");
}

void PKG_Free(PKG* package)
{
    delete package;
}

void PKGMDL_Init()
{
    // Reset before anything can fail: if no model gets created, current stays null and the lines
    // of the block are reported as orphans.
    g_package = PackageModelState{};
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:PKGMDL_Init unable to get IBIS?", "ibis\\PKGMDL", 138);
        return;
    }
    PKGMDL* model = new (std::nothrow) PKGMDL;
    if (!model) {
        LOG_ErrorAtLine("Unable to create new PKGMDL.");
        return;
    }
    g_package.current = model;
    // Hands the model to the root's list, from which PKGMDL_FreeList later deletes it.
    IBIS_AddPackageModel(model);
}

// The text of a keyword line goes to PackageKeyword, while data lines are routed by the last
// keyword seen. Data is accepted only under [Pin Numbers] and [Row]; after any other keyword it is
// an orphan.
void PKGMDL_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    PKGMDL* model = g_package.current;
    if (!model) {
        LOG_ErrorAtLine("%s", lineKind == kIbisKeywordLine ? "Orphan Package Model keyword." : "Orphan Data Line.");
        return;
    }
    if (lineKind == kIbisKeywordLine) {
        const char* rest = text.c_str();
        CMN_SkipKeyword(rest);
        g_package.previousKeyword = g_package.keyword;
        g_package.keyword = keyword;
        PackageKeyword(*model, keyword, rest);
        return;
    }
    if (lineKind != kIbisDataLine) {
        LOG_BugAtLine("%s:%d:Illegal line type received.", "ibis\\PKGMDL", 330);
        return;
    }
    if (g_package.keyword == KW_PIN_NUMBERS) {
        // Section syntax needs both version 3 or later and an earlier [Number Of Sections];
        // otherwise the whole line is a plain pin name.
        if (IBIS_VersionInForce() >= 3 && g_package.sectionsGiven)
            ParseSectionLine(*model, text);
        else
            ParsePinName(*model, text);
    } else if (g_package.keyword == KW_ROW) {
        // Without a matrix the [Row] keyword itself has already been reported, so its data is
        // dropped without a second message.
        if (g_package.matrixKind != KW_NOT_KEY)
            if (MTX* matrix = model->matrices[MatrixSlot(g_package.matrixKind)])
                MTX_AddRowData(*matrix, text);
    } else {
        LOG_ErrorAtLine("Orphan Data line.");
    }
}

// Called with the keyword that comes next. One inside the block's enumerator range leaves the
// model open, so a new package keyword has to be placed within that range. Any other runs the end
// checks and closes the model, which stays in its list.
void PKGMDL_Close(KEYWORD_ID next)
{
    if (next >= KW_PKG_MANUFACTURER && next <= KW_NUMBER_OF_SECTIONS) {
        if (next == KW_END_MODEL_DATA || next == KW_END_PACKAGE_MODEL)
            MTX_Finish();
        return;
    }
    if (!g_package.current)
        return;
    CheckPackageModel(*g_package.current);
    g_package.current = nullptr;
}

// Forgets the open model without freeing it, because the list owns it.
void PKGMDL_StartFile()
{
    g_package = PackageModelState{};
}

// Returns the first model with exactly this name, case included. Pass a null found to test only
// whether it exists.
int PKGMDL_Find(PKGMDL* head, const std::string& name, PKGMDL** found)
{
    for (PKGMDL* model = head; model; model = model->next) {
        if (model->name == name) {
            if (found)
                *found = model;
            return 1;
        }
    }
    return 0;
}

// The index counts from 1, so that 0 can mean "no such pin" or "no open model". Stored names have
// at most five characters, so a longer argument finds nothing.
unsigned PKGMDL_PinIndex(const std::string& pin)
{
    if (!g_package.current)
        return 0;
    const std::vector<std::string>& names = g_package.current->pinNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == pin)
            return static_cast<unsigned>(i + 1);
    return 0;
}

// Hands out one pin name a call: pass first as true to start, then false until it returns 0. The
// position lives in g_package and not with the caller, so two walks can't be interleaved, and
// opening a new model or file resets it.
int PKGMDL_NextPin(PKGMDL* head, const std::string& name, bool first, std::string& pin)
{
    size_t& next = g_package.nextPin;
    PKGMDL* model = nullptr;
    if (PKGMDL_Find(head, name, &model) == 0)
        return 0;
    if (first)
        next = 0;
    // Unfilled slots are empty strings behind the filled ones, so the first empty name ends the
    // walk.
    if (next >= model->pinNames.size() || model->pinNames[next].empty())
        return 0;
    pin = model->pinNames[next++];
    return 1;
}

int PKGMDL_FileDefines(const std::string& path, const std::string& name)
{
    FILE* file = nullptr;
    std::string bareName;
    if (CMN_OpenFile(path, kIbisFilePkg, &file, bareName, false) == 0)
        return 0;
    int defines = 0;
    std::string line;
    // Stops at the first match through the condition and not by a return, so the file is closed on
    // every path after opening.
    while (defines == 0 && CMN_ReadLine(line, 81, file, false)) {
        const char* text = CMN_SkipBlanks(line.c_str());
        if (*text != '[')
            continue;
        bool definition = false;
        // Blank and underscore are accepted in either gap of the keyword. All four forms are 22
        // characters long, brackets included, which is the length compared.
        for (const char* form :
             {"[DEFINE PACKAGE MODEL]", "[DEFINE PACKAGE_MODEL]", "[DEFINE_PACKAGE MODEL]", "[DEFINE_PACKAGE_MODEL]"})
            definition = definition || CMN_StrEqualNoCaseN(text, form, 22) == 1;
        if (!definition)
            continue;
        CMN_SkipKeyword(text);
        if (std::strncmp(text, name.c_str(), name.size()) == 0)
            defines = 1;
    }
    fclose(file);
    return defines;
}

// Parses each .pkg file in the directory that defines the model, not just the first, and returns 1
// if there was one. The names are collected and sorted before any file is parsed.
int PKGMDL_SearchFiles(const std::string& name)
{
    const std::string folder = CMN_GetDirectory();
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error) {
        LOG_Bug("%s", error.message().c_str());
        return 0;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string file = entry.path().filename().string();
        std::error_code kindError;
        // The overload with an error code doesn't throw; an entry whose kind can't be read counts
        // as not regular and is skipped.
        if (file.empty() || file[0] == '.' || !entry.is_regular_file(kindError))
            continue;
        if (file.size() > 4 && CMN_StrEqualNoCase(file.c_str() + file.size() - 4, ".pkg"))
            files.push_back(file);
    }
    // Directory iteration has no specified order, so sorting without regard to case fixes the
    // order in which the files are parsed. The cast is needed because tolower is undefined for
    // negative char values.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
    int found = 0;
    for (const std::string& file : files) {
        // The folder is put in front as it stands, so it has to be empty or end in a separator.
        if (PKGMDL_FileDefines(folder + file, name) == 0)
            continue;
        PARSE_File(folder + file, kIbisFilePkg);
        found = 1;
    }
    return found;
}

// Compares each model with those after it, so three models of one name give three messages.
void PKGMDL_CheckDuplicates(const PKGMDL* head)
{
    for (const PKGMDL* model = head; model; model = model->next)
        for (const PKGMDL* later = model->next; later; later = later->next)
            if (later->name == model->name)
                LOG_Error("Define_Package_Model '%s' is duplicated within the .ibs file.", model->name.c_str());
}

void PKGMDL_FreeList(PKGMDL* head)
{
    while (head) {
        PKGMDL* next = head->next;
        // The state holds pointers into this model and its chains, so it is reset before they are
        // freed.
        if (head == g_package.current)
            g_package = PackageModelState{};
        for (SECTNODE* chain : head->pinSections)
            FreeChain(chain);
        for (MTX* matrix : head->matrices)
            MTX_Free(matrix);
        delete head;
        head = next;
    }
}

// A fork adds the sections of its branch but nothing for itself: s1, a fork holding s2 and s3,
// then s4 gives 1 + 2 + 1 = 4. A null chain gives 0.
unsigned PKGMDL_CountSections(const SECTNODE* chain)
{
    unsigned count = 0;
    for (const SECTNODE* node = chain; node; node = node->next)
        count += node->isSection ? 1 : PKGMDL_CountSections(node->branch);
    return count;
}
