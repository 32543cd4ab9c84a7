// The component tolerance editor without windows: the model types a schematic circuit's parts use,
// the models of chosen types with the parts that use them, the tolerance-capable parameters of
// chosen models with their texts, and the change of their LOT and DEV specifications (from the
// dialog's two groups or from a tolerance set) in the models' .MODEL statements on the circuit's
// text pages. A model that stands in a library gets a statement of its own on the section's model
// page first. The first change saves the undo state "Change Tolerance"; Cancel takes every change
// back in one step.
#pragma once
#include "analysis/tolerance_sets.h"

#include <functional>
#include <string>
#include <vector>

class CCTDoc;
class CCirRecord;

constexpr const char* kBlankModelEntry = "<Blank>";
constexpr const char* kMixedDataText = "<Mixed Data>";

// What Apply does to one part of the texts.
enum class CToleranceAction { kAddChange, kLeave, kRemove };

struct CToleranceGroup {
    CToleranceAction action = CToleranceAction::kAddChange;
    std::string number = "None";          // "None", "0" ... "99"
    std::string distribution = "Default"; // "Default", "UNIFORM", "GAUSS", "WCASE"
    std::string tolerance;                // a value, optionally with "%"
};

struct CToleranceTypeEntry {
    int type = -1;
    std::string name;   // the type's display name
};

struct CToleranceModelEntry {
    int section = 0;
    int type = -1;
    std::string model;                 // upper case; kBlankModelEntry for parts without a model
    std::vector<std::string> parts;    // the parts that use it
    std::string text;                  // "%s (%s)", with "%s:" and the section name in front when
                                       // the circuit has several sections
};

class CToleranceEditor {
public:
    explicit CToleranceEditor(CCTDoc& doc);

    CCTDoc& Document() { return doc_; }

    // The model types of the parts taking part in editing, by type code, each with its name.
    std::vector<CToleranceTypeEntry> Types();
    // The models of the types, per section in part order; a part without a model makes a
    // kBlankModelEntry entry of its kind's type.
    std::vector<CToleranceModelEntry> Models(const std::vector<int>& types);
    // "NAME=text" for every parameter that can carry a tolerance of the models' types (in the
    // types' parameter order, each name once): the parameter's text in the model's statement, else
    // its value; "NAME=<Mixed Data>" where the models disagree (without case).
    std::vector<std::string> Parameters(const std::vector<CToleranceModelEntry>& models);
    // The type shared by all models; -1 when they differ or there are none.
    static int CommonModelType(const std::vector<CToleranceModelEntry>& models);

    // The texts of the parameters (names as in Parameters, the text before "=" of an entry) of the
    // models changed by the groups: Add/Change puts the group's text (BuildToleranceText) in place of
    // the part, Leave keeps it, Remove takes it out. With a set, its texts replace both parts of
    // every parameter of its type that can carry a tolerance (the parameters argument is then
    // ignored). A kBlankModelEntry entry first asks assignModel for a model name (an empty name
    // leaves the entry out); models receives the names given. Returns 0, or the message id that
    // refuses a group's tolerance (kMsgToleranceNotValue, kMsgToleranceNegative: nothing changed);
    // *changed counts the texts written. Names of the models that could not be written go to
    // notWritten.
    int ChangeTolerances(std::vector<CToleranceModelEntry>& models, const std::vector<std::string>& parameters,
                         const CToleranceGroup& lot, const CToleranceGroup& dev, const CToleranceSet* set,
                         int* changed, std::vector<std::string>* notWritten);
    // Asked for the model of a kBlankModelEntry entry (section, type): the name given, or "".
    std::function<std::string(int section, int type)> assignModel;

    // The parts of the section whose kind takes models of the type and that name no model.
    std::vector<CCirRecord*> PartsWithoutModel(int section, int type);
    static std::vector<std::string> PartNames(const std::vector<CCirRecord*>& parts);
    // Gives the parts the model name (their MODEL attribute); a model the section does not reach
    // gets a statement with the type's defaults on the section's model page. False with why when
    // the name is empty or no text page can take the statement.
    bool AssignModel(int section, int type, const std::vector<CCirRecord*>& parts, const std::string& name,
                     std::string* why);

    // The tolerance set's texts from one model: per parameter of its type, the LOT and DEV parts of
    // its text, trimmed.
    void FillSetFromModel(CToleranceSet& set, const CToleranceModelEntry& model);

    // Whether a change was applied since the editor was made.
    bool Applied() const { return applied_; }
    // Takes back every change applied (one undo step) when there was one.
    void CancelChanges();
    // The number format the write-back uses for values it writes from numbers.
    CNumFormat format;

private:
    // The parameter's text in the model: from its statement on a text page, else its value.
    std::string ParameterText(const CToleranceModelEntry& model, int modelType, int index);
    // The model's statement on a text page of its section; "" when none; the page and the
    // statement's place go to the out-values.
    std::string LocalStatement(int section, const std::string& model, int* page, size_t* offset, size_t* length);
    // The model's type after LEVEL as the section sees it; -1 when it cannot be loaded.
    int ResolvedType(int section, int kindType, const std::string& model);
    bool BeginChange();

    CCTDoc& doc_;
    bool applied_ = false;
};
