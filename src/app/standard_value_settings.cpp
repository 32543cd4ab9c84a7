/*
 * Keeps the limits and part files of the resistor, inductor and capacitor series, along with the
 * shared number format, fit method and report switch, and exchanges them with the settings file.
 * All of it lives in the combinations part of WindowSettings, and the accessors return references
 * into it, so resetting, reading and writing act on the same values. The table kSeriesKeys ties
 * each series to its key names, which lets writing and reading run the same loop over the three.
 */
#include "app/standard_value_settings.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "models/library_path.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// Depends on kind, which must be set beforehand and is left unchanged. A kind outside the three
// series gets an empty file name but the same limits.
void CStandardValueSettings::ResetToDefaults()
{
    const char* name = kind == kSeriesResistor ? "standard.res"
                       : kind == kSeriesInductor ? "standard.ind"
                       : kind == kSeriesCapacitor ? "standard.cap"
                                                  : nullptr;
    fileName.clear();
    if (name) {
        const std::vector<std::string>& folders = LibraryFolders();
        // The file is looked for in the first library folder; with no folders the bare name
        // remains, a relative path.
        fileName = folders.empty() ? name : (std::filesystem::path(folders.front()) / name).string();
    }
    maxError = 0.1;
    maxElements = 2;
    maxParts = 5;
}

// Brings the limits into range: 1 to 10 parts, 1 to 5 elements, an error of 0 to 100. A part count
// of 12 becomes 10, and 0 or -3 becomes 1. ExchangeCombinations stores numbers as read and does
// not call this.
void CStandardValueSettings::ClampSettings()
{
    maxParts = maxParts > 10 ? 10 : maxParts <= 0 ? 1 : maxParts;
    maxElements = maxElements > 5 ? 5 : maxElements <= 0 ? 1 : maxElements;
    maxError = std::clamp(maxError, 0.0, 100.0);
}

const char* CStandardValueSettings::KindName() const
{
    // Any kind that is neither resistor nor inductor counts as a capacitor, here and in
    // FileFilter.
    return kind == kSeriesResistor ? "Resistor" : kind == kSeriesInductor ? "Inductor" : "Capacitor";
}

const char* CStandardValueSettings::FileFilter() const
{
    // Each filter is a description and a pattern, both closed by a bar.
    return kind == kSeriesResistor   ? "Resistor File (*.RES)|*.res|"
           : kind == kSeriesInductor ? "Inductor File (*.IND)|*.ind|"
                                     : "Capacitor File (*.CAP)|*.cap|";
}

namespace standard_value_settings {

// The key prefixes of the three series in the section, in its order, and their elements' key.
struct SeriesKeys {
    // A function rather than a reference, so building the table does not call WindowSettings; the
    // series is fetched at each use.
    CStandardValueSettings& (*series)();
    const char* prefix;
    const char* elements;
};
const SeriesKeys kSeriesKeys[] = {
    {ResistorSeries, "RES", "Maximum Parallel Elements"},
    {InductorSeries, "IND", "Maximum Parallel Elements"},
    {CapacitorSeries, "CAP", "Maximum Series Elements"},
};

// Takes off one enclosing pair of quotes, the counterpart of WriteQuoted. The size test keeps a
// lone quote, which is both first and last character, from being treated as a pair.
std::string Unquoted(const char* value)
{
    std::string text = value;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

} // namespace standard_value_settings

CStandardValueSettings& ResistorSeries()
{
    return WindowSettings().combinations.resistor;
}

CStandardValueSettings& InductorSeries()
{
    return WindowSettings().combinations.inductor;
}

CStandardValueSettings& CapacitorSeries()
{
    return WindowSettings().combinations.capacitor;
}

CNumFormat& CombinationFormat()
{
    return WindowSettings().combinations.format;
}

int& FitMethod()
{
    return WindowSettings().combinations.fitMethod;
}

int& FitCreateReport()
{
    return WindowSettings().combinations.createReport;
}

void ResetStandardValueSettings()
{
    ResistorSeries().ResetToDefaults();
    InductorSeries().ResetToDefaults();
    CapacitorSeries().ResetToDefaults();
    CombinationFormat().Set("3");
    FitMethod() = kFitCombinations;
    FitCreateReport() = 1;
}

int ExchangeCombinations(CSettingsFile* file)
{
    using standard_value_settings::kSeriesKeys;
    if (file->mode == kStreamWrite) {
        file->WriteKey("Format", CombinationFormat().text, 0);
        file->WriteBool("Create Report", FitCreateReport());
        // Only two words exist in the file: a method other than kFitCombinations is written as
        // "Single Part", and reading takes a word other than "Combinations" as kFitSinglePart.
        file->WriteKey("Fit To Standards Method", FitMethod() == kFitCombinations ? "Combinations" : "Single Part", 0);
        for (const auto& keys : kSeriesKeys) {
            const CStandardValueSettings& series = keys.series();
            const std::string prefix = std::string(keys.prefix) + " ";
            file->WriteDouble((prefix + "Maximum Error").c_str(), &series.maxError);
            file->WriteInt((prefix + keys.elements).c_str(), series.maxElements);
            file->WriteInt((prefix + "Maximum Parts Count").c_str(), series.maxParts);
            file->WriteQuoted((prefix + "File").c_str(), series.fileName.c_str(), 0);
        }
        return file->status;
    }
    // Reached only when reading, since writing has returned above; a skipped section leaves the
    // settings as they are.
    if (file->skipSections)
        return file->SkipSection();
    // Nothing is reset first, so a setting whose key is absent keeps its present value.
    return ReadKeyLines(file, [](const char* key, const char* value) {
        if (strcasecmp(key, "Format") == 0) {
            CombinationFormat().Set(value);
        } else if (strcasecmp(key, "Create Report") == 0) {
            // A value other than "True", in any case, turns the report off.
            FitCreateReport() = strcasecmp(value, "True") == 0;
        } else if (strcasecmp(key, "Fit To Standards Method") == 0) {
            FitMethod() = strcasecmp(value, "Combinations") == 0 ? kFitCombinations : kFitSinglePart;
        } else {
            for (const auto& keys : kSeriesKeys) {
                // The blank belongs to the prefix: for "RES File" four characters are matched and
                // rest is "File". The prefixes differ, so a key reaches one series at most, and an
                // unknown remainder changes nothing.
                const std::string prefix = std::string(keys.prefix) + " ";
                if (strncasecmp(key, prefix.c_str(), prefix.size()) != 0)
                    continue;
                CStandardValueSettings& series = keys.series();
                const char* rest = key + prefix.size();
                // The element key comes from the table because the capacitors' limit is named for
                // series elements, the others' for parallel ones. Text without a leading number
                // reads as 0.
                if (strcasecmp(rest, "Maximum Error") == 0)
                    series.maxError = std::atof(value);
                else if (strcasecmp(rest, keys.elements) == 0)
                    series.maxElements = std::atoi(value);
                else if (strcasecmp(rest, "Maximum Parts Count") == 0)
                    series.maxParts = std::atoi(value);
                else if (strcasecmp(rest, "File") == 0)
                    series.fileName = standard_value_settings::Unquoted(value);
            }
        }
    });
}
