/*
 * Gives the help text for a control of the part dialog from its numeric id. Texts that never vary
 * sit in one flat table, while the fields of a source page sit in a second table indexed by page
 * and field. ParamsControlHelp first settles the ids whose text depends on the part's kind, its
 * kind name or the page shown, and searches the flat table last. ParamsModelParamHelp uses neither
 * table and builds its text from its arguments. Nothing here keeps state between calls, so the
 * functions can be called in any order.
 */
#include "gui/component_params_help.h"

#include <QString>

#include <array>
#include <cctype>

namespace component_params_help {

// One row of the id table. The text points to a string literal, so a row owns nothing and needs no
// cleanup.
struct CControlHelp {
    int id;
    const char* text;
};

// The texts of the controls, by id (the preset buttons 1372-1376 share 1372's).
constexpr CControlHelp kControlHelp[] = {
    {1, "Applies the changes to the part and closes the dialog."},
    {2, "Closes the dialog and leaves the part as it was."},
    {9, "Opens the help of this dialog."},
    {999, "Chooses the model's level from the levels of its family."},
    {1226, "Names a new model of the part's type."},
    {1368, "The colour of the part's border."},
    {1369, "The colour that fills the part's shape."},
    {1370, "The source function: each page builds the part's VALUE from its fields."},
    {1371, "Sets the default settings of this page."},
    {1372, "Sets the settings saved under this button's name."},
    {1378, "Finds a model parameter by its name or its description."},
    {1614, "Saves the present settings under one of the buttons."},
    {1615, "Brings back the built-in settings of the buttons."},
    {1616, "The colour of the LED when it is lit."},
    {1780, "When checked, the part takes part in the simulation."},
    {1790, "Opens the file or web page linked to the part:"},
    {1853, "Combinations of standard values that give the value."},
    {1854, "The standard value nearest the value."},
    {2999, "A condition on the model parameters, such as BF>100: the list keeps the models that meet it."},
    {3000, "Lists the models that meet the condition."},
    {3002, "The name of the attribute selected in the list."},
    {3003, "The value of the attribute selected in the list."},
    {3004, "Shows the attribute's name on the schematic."},
    {3005, "Shows the attribute's value on the schematic."},
    {3008, "The part's attributes: the one selected is edited in the Name and Value fields."},
    {3007, "The models of the part's type in the libraries and in the circuit: choose one to use it."},
    {3009, "Shows the names of the part's pins."},
    {3010, "Shows the binning and geometry parameters of the model in the grid."},
    {3011, "The lossy form of the transmission line."},
    {3012, "The ideal form of the transmission line."},
    {3013, "Applies the changes and shows the previous part of this kind."},
    {3014, "Applies the changes and shows the next part of this kind."},
    {3015, "Where the model, subcircuit or macro shown was found."},
    {3016, "Adds an attribute of your own to the part."},
    {3017, "Deletes the selected attribute."},
    {3018, "Chooses the font of the selected attribute's text."},
    {3019, "Edits the value in a larger box."},
    {3020, "Scrolls the model parameters."},
    {3021, "The characteristic the plot shows."},
    {3022, "Plots the characteristic of the part as it is edited."},
    {3023, "Shows the part's current after a run."},
    {3024, "Shows the part's power after a run."},
    {3025, "Shows the part's condition after a run."},
    {3027, "Makes the subcircuit of the part from an IBIS file."},
    {3028, "Applies the changes and shows the first part of the previous kind."},
    {3029, "Applies the changes and shows the first part of the next kind."},
    {3030, "Shows the syntax of the part's value."},
    {3032, "The magnitude of the source in an AC analysis."},
    {3034, "The phase of the source in an AC analysis, in degrees."},
    {3036, "The value of the source in a DC analysis and at the operating point."},
    {3040, "Gives every part of this kind the attribute as it is here."},
    {3056, "Shows this help bar."},
    {3057, "Shows the package's pin numbers."},
    {3058, "Shows the markers of the part's pins."},
    {3059, "Chooses the file the attribute names."},
    {3170, "The switch changes smoothly between its states."},
    {3171, "The switch changes its state with hysteresis."},
};

// The fields 3048-3054 of each source page: current source, voltage source (one text when both
// read alike); null where the page has no field.
struct CFieldHelp {
    // Also serves a voltage source when voltage is null, so a wording that suits both kinds goes
    // here.
    const char* current;
    // Null when current serves both kinds, and also when the page has no such field; in that
    // second case current is null too.
    const char* voltage;
};

// The outer index is the context's sourcePage and the inner one is the id minus 3048, so the order
// of rows and entries is the lookup key: page 3 with id 3051 gives "The time constant of the
// rise." Pages without fields keep an empty row so that the pages after them hold their index, and
// {} leaves both pointers null.
constexpr std::array<std::array<CFieldHelp, 7>, 9> kFieldHelp{{
    {},   // None
    {{{"The current before and between the pulses.", "The voltage before and between the pulses."},
      {"The current of the pulse.", "The voltage of the pulse."},
      {"The delay before the first pulse.", nullptr},
      {"The rise time of the pulse.", nullptr},
      {"The fall time of the pulse.", nullptr},
      {"The width of the pulse.", nullptr},
      {"The period of the pulses.", nullptr}}},
    {{{"The offset current of the sine.", "The offset voltage of the sine."},
      {"The amplitude of the sine current.", "The amplitude of the sine voltage."},
      {"The frequency of the sine.", nullptr},
      {"The delay before the sine begins.", nullptr},
      {"The damping factor of the sine.", nullptr},
      {"The phase of the sine, in degrees.", nullptr},
      {}}},
    {{{"The current before the rise.", "The voltage before the rise."},
      {"The current the exponential tends to.", "The voltage the exponential tends to."},
      {"The delay before the rise.", nullptr},
      {"The time constant of the rise.", nullptr},
      {"The delay before the fall.", nullptr},
      {"The time constant of the fall.", nullptr},
      {}}},
    {},   // PWL: its table
    {{{"The offset current of the modulated sine.", "The offset voltage of the modulated sine."},
      {"The amplitude of the modulated current.", "The amplitude of the modulated voltage."},
      {"The carrier frequency.", nullptr},
      {"The modulation index.", nullptr},
      {"The frequency of the modulating signal.", nullptr},
      {},
      {}}},
    {{{"The time between the noise's points.", nullptr},
      {"The amplitude of the noise.", nullptr},
      {"The time the noise begins.", nullptr},
      {"The time the noise ends.", nullptr},
      {"The seed of the noise's random numbers.", nullptr},
      {},
      {}}},
    {{{"The amplitude of the Gaussian pulse.", nullptr},
      {"The time to the pulse's peak.", nullptr},
      {"The pulse's width at half its height.", nullptr},
      {"The period of the pulses.", nullptr},
      {},
      {},
      {}}},
    {},   // Define
}};

// Both ends of each range here are inclusive.
constexpr int kFirstGridLabel = 1000;
constexpr int kLastGridLabel = 1059;
constexpr int kFirstSourceField = 3048;
// The span has to stay at seven ids, the inner size of kFieldHelp, because the id's offset from
// kFirstSourceField indexes that array without a check of its own.
constexpr int kLastSourceField = 3054;
// Counts as a preset button only for kStimKind. For other kinds 1371 sets the page's defaults and
// keeps its own row in kControlHelp.
constexpr int kFirstPreset = 1371;
constexpr int kLastPreset = 1376;
// Has no row in kControlHelp, since its text is built from the part's kind name.
constexpr int kTextArea = 3039;
constexpr int kStimKind = 117;
constexpr int kIbisButton = 3027;
constexpr int kWavSourceKind = 154;

} // namespace component_params_help

using namespace component_params_help;

// The special cases come before the table, and the first that applies returns. A row added to
// kControlHelp for 1000-1059, 3039 or 3048-3054 would therefore never be reached.
std::string ParamsControlHelp(int id, const CParamsHelpContext& context)
{
    if (id >= kFirstGridLabel && id <= kLastGridLabel)
        return "";
    if (id >= kFirstSourceField && id <= kLastSourceField) {
        // sourcePage is -1 unless the caller sets it, so a part with no source page ends here and
        // the index below stays inside the table.
        if (context.sourcePage < 0 || context.sourcePage >= static_cast<int>(kFieldHelp.size()))
            return "";
        const CFieldHelp& field = kFieldHelp[static_cast<size_t>(context.sourcePage)][static_cast<size_t>(id - kFirstSourceField)];
        // For id 3050 on page 1 the voltage text is null, so both kinds of source get "The delay
        // before the first pulse."
        const char* text = context.currentSource || !field.voltage ? field.current : field.voltage;
        // A field the page does not use has two null pointers, and building a std::string from
        // null is undefined behaviour.
        return text ? text : "";
    }
    if (id == kTextArea) {
        std::string kind;
        // The cast to unsigned char matters for bytes above 127: where char is signed they are
        // negative, and std::tolower is undefined for such values.
        for (char c : context.kindName)
            kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "Digital Stimulus" gives "The digital stimulus's text." and so on. Passing both strings
        // to one arg call fills both markers in a single pass, so a percent sign in the name is
        // not taken for a marker.
        return QString("The %1's text. Edited here, the %2 becomes this circuit's own.")
            .arg(QString::fromStdString(kind), QString::fromStdString(kind))
            .toStdString();
    }
    // "IBIS..." reads "Play" on a WAV File Source.
    if (id == kIbisButton && context.kind == kWavSourceKind)
        return "Plays the part's WAV file.";
    // Every preset button of a stimulus, and the named ones of a source page, recall what they name.
    if ((id > kFirstPreset || (id == kFirstPreset && context.kind == kStimKind)) && id <= kLastPreset)
        id = kFirstPreset + 1;
    // Row order is free, as 3008 before 3007 shows, but an id must appear once because the first
    // match is returned. Preset 1374 arrives here as 1372, since 1373-1376 have no rows.
    for (const CControlHelp& entry : kControlHelp)
        if (entry.id == id)
            return entry.text;
    return "";
}

// No space is put after the colon: "BF" with "Forward beta" starts the text with "BF:Forward
// beta", and the fixed note follows on a new line. An empty help leaves just the name and colon
// before the note.
std::string ParamsModelParamHelp(const std::string& name, const std::string& help)
{
    return name + ":" + help +
           "\nThese are the model parameters. Editing makes the parameters local to this circuit and saves them "
           "as a model statement in the text area.";
}
