// .MODEL text of one model: the writer that turns a model record into its statement, and the least
// reader of one statement back into a model record (no run sections, libraries or duplicates).
#pragma once
#include "models/model_record.h"

#include <string>
#include <string_view>
#include <vector>

struct ModelWriteOptions {
    // Show the parameters in the display order of the type (when it has been sorted) instead of
    // index order.
    bool displayOrder = false;
    // Write every parameter, whatever its flags and whether it equals its default; a value that is
    // not given is written too, so that the text reads back to the very same value slots. The
    // transmission line still writes only one of its two forms. In every mode a parameter whose
    // record carries kParamGivenMatters is left out while it is not given (read back, it keeps its
    // default and stays not given).
    bool writeAll = false;
    // Write every parameter that has a value, given or its type's default (a full statement of the
    // model); none that has no value at all, nor one marked kParamGivenMatters that is not given.
    bool withDefaults = false;
};

// The .MODEL text of the model: ".MODEL name KEYWORD (" then "NAME=value" items separated by blanks,
// then ")". A parameter that was given (given flag, or a value that differs from its default) is
// written when its record carries kParamOwnDialect; one equal to its default only when it carries
// kParamAlwaysWritten. Numbers are written in the "C" locale with the fewest significant digits
// that read back exactly; characters and texts are written in double quotes.
std::string WriteModelParameters(const CModel& model, const ModelWriteOptions& options = {});

// The value of one parameter of the model as an editor shows it: a number as WriteModelParameters
// writes it, a text or character parameter without its quotes, and "UNDEFINED" for a slot that holds
// no value (or -1.0 in a type whose parameters start unset). "" for an index outside the type.
std::string ModelParameterText(const CModel& model, size_t index);

enum class ModelTextFault {
    kNone,
    kNotModelStatement,  // the text does not begin with .MODEL
    kMissingName,
    kUnknownType,        // the keyword names no model type
    kBadLevel,           // LEVEL is no whole number or selects no entry of the keyword's type
    kSyntax,             // a missing '=', value or closing parenthesis, or text after it
    kBadValue,           // a value that does not read as the parameter's kind
    kOutOfMemory,
};

struct ModelTextResult {
    ModelTextFault fault = ModelTextFault::kNone;
    std::string parameter;  // the parameter (or keyword) the fault is about; empty when none
    std::string message;    // a readable description of the fault; empty on success
    // Items read past on success, each with a readable description: a stray number without a
    // parameter name, which other simulators ignore too.
    std::vector<std::string> warnings;
    // Parameters given more than once (the last item holds), by name as the type spells them; the
    // numeric output lists them as model warnings.
    std::vector<std::string> duplicates;
    // Parameters the type does not have (makers' cards carry their own, such as VCEO or MFG): read
    // past, each name once, upper case; the numeric output lists them as model warnings.
    std::vector<std::string> unknown;

    bool ok() const { return fault == ModelTextFault::kNone; }
};

// Items are separated by blanks or commas. A value in braces ({KPN*2}) or single quotes ('KPN*2') is
// an expression: it is kept in the model's expression list, to be evaluated when the model is
// resolved for a run.
// Reads one .MODEL statement ("+" continuation lines allowed, parentheses optional) into model:
// the name, the type chosen by the keyword and LEVEL, the type's defaults, and then the given
// parameters with their given flags set. On a fault the model is left empty of values.
ModelTextResult ParseModelStatement(std::string_view text, CModel& model);

// Reads the parameter items of a .MODEL statement (what follows its type keyword, with or without
// parentheses) into a model that already holds values of its type (its defaults, or the values an
// AKO model takes from its parent), setting their given flags. A LEVEL item must select the model's
// own type. On a fault the model is unchanged.
ModelTextResult ApplyModelParameterText(std::string_view items, CModel& model);
