/*
 * Reads package description files and works out which package a circuit part uses and which number
 * each of its pins has there. CPackageFile::Read takes in a whole file, PackageLines cuts it into
 * key and value lines, and ReadText builds packages from them, dropping a package with a faulty
 * line and keeping the rest. CPackageLibrary holds the files in order, and the earlier file wins
 * when several packages match. The functions for parts search the library that PackageLibrary()
 * gives, so its files must be loaded first. The package pointers handed out lead into it and do
 * not outlive a new read or a removal.
 */
#include "components/package_library.h"

#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "models/library_path.h"
#include "support/cir_attr.h"
#include "support/cir_object.h"
#include "support/file_header.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <set>

namespace package_library {

constexpr size_t kPackageLineLength = 399;   // a longer line goes on as the next line
constexpr int kAttrPackage = 42;             // "PACKAGE"
constexpr int kAttrGate = 43;                // "GATE"

// One line of a package file as the reader takes it: the key upper-cased, the value up to its first
// blank, and where the line lies.
struct CPackageLine {
    std::string key;
    std::string value;
    std::string section;   // the last section header met, for the messages
    int line = 0;
};

// The file's lines in order: empty lines, ";" lines and section headers are left out (the headers
// only name the section of the lines after them).
std::vector<CPackageLine> PackageLines(const std::string& text)
{
    std::vector<CPackageLine> lines;
    std::string section;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        // Each piece is parsed as a line of its own but keeps the number of the line it came from:
        // 800 characters give pieces of 399, 399 and 2.
        for (size_t piece = start; piece < end; piece += kPackageLineLength) {
            std::string_view part(text.data() + piece, std::min(kPackageLineLength, end - piece));
            const size_t first = part.find_first_not_of(" \t\r");
            if (first == std::string_view::npos || part[first] == ';')
                continue;
            part.remove_prefix(first);
            if (part[0] == '[') {
                const size_t close = part.find(']');
                // A header without its closing bracket names the section by the rest of the piece.
                section = std::string(part.substr(1, close == std::string_view::npos ? part.size() - 1 : close - 1));
                continue;
            }
            CPackageLine line;
            line.section = section;
            line.line = number;
            // Without an equals sign the whole piece becomes the key and the value stays empty.
            const size_t equals = part.find('=');
            line.key = UpperCopy(TrimmedCopy(part.substr(0, equals), " \t\r"));
            if (equals != std::string_view::npos) {
                std::string_view value = part.substr(equals + 1);
                const size_t from = value.find_first_not_of(" \t");
                value = from == std::string_view::npos ? std::string_view() : value.substr(from);
                // "M = DIP14 old" gives the key "M" and the value "DIP14". The carriage return of
                // a line that ends in CR LF is cut off here as well.
                line.value = std::string(value.substr(0, value.find_first_of(" \t\r")));
            }
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

// A decimal number from 0 to the limit, the whole text.
bool ReadCount(const std::string& text, int limit, int* value)
{
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    // from_chars skips no blanks and takes no plus sign, and it reports an overflow as an error.
    // Comparing with the end refuses trailing text: "14" passes, "14x" does not. *value is left
    // alone on failure.
    if (error != std::errc() || at != end || number < 0 || number > limit)
        return false;
    *value = number;
    return true;
}

// Applies a pin line's value to the pin at the position; an empty text when it reads, else why not.
std::string ReadPinValue(const std::string& value, bool complex, int position, CPackagePin& pin)
{
    const std::vector<std::string> fields = SplitAtEach(value, ",");
    // An empty first field is no fault: the pin stays as it was.
    if (fields[0].empty())
        return {};
    // NC# keeps the -1, which matches none of the pin indexes that PartPinNumbers asks for, since
    // those start at 0.
    int componentPin = -1;
    if (strcasecmp(fields[0].c_str(), "NC#") != 0 && !ReadCount(fields[0], INT16_MAX, &componentPin))
        return "the component pin '" + fields[0] + "' is neither a number nor NC#";
    const std::string second = fields.size() > 1 ? fields[1] : std::string();
    std::string name = second;
    char gate = pin.gate;
    // The complex flag decides what the second field means. In a complex package "2,b,7" gives
    // component pin 2, gate B and name 7; in a plain one "2,7" gives component pin 2 and name 7.
    if (complex && !second.empty()) {
        gate = static_cast<char>(std::toupper(static_cast<unsigned char>(second[0])));
        if (gate != '*' && (gate < 'A' || gate > 'Z'))
            return "the gate '" + second + "' is neither a letter A to Z nor *";
        name = fields.size() > 2 ? fields[2] : std::string();
    }
    // The pin is written only after all checks have passed, so a faulty value never leaves it half
    // changed.
    pin.componentPin = componentPin;
    pin.gate = gate;
    // Positions count from 0 but default names from 1, so P0 without a name becomes pin "1".
    pin.pcbName = name.empty() ? std::to_string(position + 1) : name;
    return {};
}

} // namespace package_library

using namespace package_library;

// ---- a package ----

void CPackage::SetPinCount(int n)
{
    // A negative count gives no pins. A smaller count than before drops the pins at the end, a
    // larger one keeps those already read.
    pins.resize(static_cast<size_t>(std::max(n, 0)));
}

std::string CPackage::PinNumberOf(int componentPin, char gate) const
{
    for (size_t position = 0; position < pins.size(); ++position) {
        const CPackagePin& pin = pins[position];
        // The gate matters only in a complex package, and there a pin with gate 0 fits every gate.
        // The first position that fits wins.
        if (pin.componentPin != componentPin || (complex && pin.gate != 0 && pin.gate != gate))
            continue;
        return pin.pcbName.empty() ? std::to_string(position + 1) : pin.pcbName;
    }
    // An empty text means that no position carries this component pin for the gate.
    return {};
}

// ---- a file ----

int CPackageFile::Read(bool report)
{
    // Clearing before the open keeps a failed read from leaving the packages of an earlier one
    // behind.
    packages.clear();
    faults.clear();
    version = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A failed stream open may leave errno at 0; the 2 then keeps the status from being the
        // bare base value.
        const int status = kStatusCLibraryBase + (errno ? errno : 2);
        // With report set the message is shown here, and kStatusAlreadyReported tells the caller
        // not to show another. Without it the caller gets the actual status.
        if (!report)
            return status;
        WaitDialog(nullptr, 0, "fE", path.c_str(), status, path.c_str());
        return kStatusAlreadyReported;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        if (!report)
            return kStatusEndOfInput;
        WaitDialog(nullptr, 0, "E", kStatusEndOfInput, path.c_str());
        return kStatusAlreadyReported;
    }
    // Faults in single packages do not change the status; they end up in faults.
    ReadText(text, report);
    return kStatusOk;
}

void CPackageFile::ReadText(const std::string& text, bool report)
{
    packages.clear();
    faults.clear();
    version = 0;
    bool damaged = false;   // the newest package is left out
    // Works on the newest package, whose name must be read before pop_back destroys it. After this
    // call the loop's package reference is dangling, so nothing may use it for the rest of that
    // line.
    const auto leaveOut = [&](const CPackageLine& line, const std::string& reason) {
        CPackageFault fault{path, line.section, line.line, reason};
        if (!packages.back().name.empty())
            fault.reason = "in the package '" + packages.back().name + "', " + reason;
        if (report)
            WaitDialog(nullptr, 0, "E", kMsgPackageFileFault, fault.path.c_str(), fault.section.c_str(), fault.line,
                       fault.reason.c_str());
        faults.push_back(std::move(fault));
        packages.pop_back();
        damaged = true;
    };
    for (const CPackageLine& line : PackageLines(text)) {
        if (line.key == "M" || line.key == "MASTER") {
            packages.emplace_back().name = line.value;
            damaged = false;
            continue;
        }
        // Without this skip the remaining lines of a dropped package would be applied to the
        // package before it. The next M or MASTER line ends the skipping.
        if (damaged)
            continue;
        // Ahead of the first package only VERSION has a meaning, and it is read nowhere else.
        if (packages.empty()) {
            if (line.key == "VERSION")
                version = ParseVersion(line.value.c_str());
            continue;
        }
        CPackage& package = packages.back();
        // The C line has to come before the pin lines, because ReadPinValue goes by the complex
        // flag as it stands when a pin line is read.
        if (line.key == "C") {
            package.complex = strcasecmp(line.value.c_str(), "YES") == 0;
        } else if (line.key == "DEFAULT") {
            package.isDefault = strcasecmp(line.value.c_str(), "YES") == 0;
        } else if (line.key == "COMP") {
            package.componentName = line.value;
        } else if (line.key == "PINCNT") {
            int count = 0;
            if (!ReadCount(line.value, kMaxPackagePins, &count))
                leaveOut(line, "the pin count '" + line.value + "' is not a number from 0 to " +
                                   std::to_string(kMaxPackagePins));
            else
                package.SetPinCount(count);
        } else if (line.key.size() > 1 && line.key[0] == 'P' && std::isdigit(static_cast<unsigned char>(line.key[1]))) {
            // A pin beyond the pin count read so far is passed over.
            const long position = std::strtol(line.key.c_str() + 1, nullptr, 10);
            // With a pin count of 14, P0 to P13 are taken and P14 is not. strtol caps a huge
            // number at the largest long, which falls out of range here too, so the casts below
            // cannot overflow.
            if (position < 0 || position >= static_cast<long>(package.pins.size()))
                continue;
            const std::string fault =
                ReadPinValue(line.value, package.complex, static_cast<int>(position), package.pins[static_cast<size_t>(position)]);
            if (!fault.empty())
                leaveOut(line, fault);
        }
    }
    // The first files had no DEFAULT keys: the first package of each component is its default.
    if (version == kPackageFileVersion1) {
        // The set covers this file alone, so two files may each mark a default for one component;
        // PackageOfComponent then takes the one in the earlier file.
        std::set<std::string> seen;
        for (CPackage& package : packages)
            if (!package.componentName.empty() && seen.insert(UpperCopy(package.componentName)).second)
                package.isDefault = true;
    }
}

// ---- the library ----

int CPackageLibrary::FindPackageFile(const std::string& path) const
{
    // Paths are compared as text without case and are not resolved, so two spellings of one file
    // make two entries.
    for (size_t i = 0; i < files.size(); ++i)
        if (strcasecmp(files[i].path.c_str(), path.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

int CPackageLibrary::AddPackageFile(const std::string& path)
{
    const int found = FindPackageFile(path);
    if (found >= 0)
        return found;
    // This only registers the path; LoadPackageFile does the reading.
    files.emplace_back().path = path;
    return static_cast<int>(files.size()) - 1;
}

// The files behind the removed one move down by one, so an index held across the call may mean
// another file. An index out of range does nothing.
void CPackageLibrary::RemovePackageFile(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < files.size())
        files.erase(files.begin() + index);
}

int CPackageLibrary::LoadPackageFile(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= files.size())
        return kStatusAlreadyReported;
    CPackageFile& file = files[static_cast<size_t>(index)];
    VerboseLog("Load Package File %s.\n", file.path.c_str());
    // Messages are shown by Read itself. A file that fails is taken out of the list, after which
    // the file reference must not be used.
    const int status = file.Read(true);
    if (status != kStatusOk)
        RemovePackageFile(index);
    return status;
}

int CPackageLibrary::LoadPackageFiles()
{
    // When several files fail, the status of the last failure is returned.
    int status = kStatusOk;
    for (int index = 0; static_cast<size_t>(index) < files.size();)
        if (const int read = LoadPackageFile(index); read != kStatusOk)
            status = read;   // the next file has moved into the index
        else
            ++index;
    // With no file left the demo package file steps in, and its success replaces the status of any
    // earlier failure.
    if (files.empty()) {
        const int demo = AddPackageFile(DemoPackageFilePath());
        if (const int read = LoadPackageFile(demo); read != kStatusOk)
            return read;
        return kStatusOk;
    }
    return status;
}

const CPackage* CPackageLibrary::FindPackage(const std::string& componentName, const std::string& packageName) const
{
    for (const CPackageFile& file : files)
        for (const CPackage& package : file.packages)
            if (strcasecmp(package.componentName.c_str(), componentName.c_str()) == 0 &&
                strcasecmp(package.name.c_str(), packageName.c_str()) == 0)
                return &package;
    return nullptr;
}

const CPackage* CPackageLibrary::PackageOfComponent(const std::string& componentName) const
{
    const CPackage* first = nullptr;
    for (const CPackageFile& file : files)
        for (const CPackage& package : file.packages) {
            if (strcasecmp(package.componentName.c_str(), componentName.c_str()) != 0)
                continue;
            // The first default package ends the search across all files; a package without the
            // mark is remembered only in case no default turns up.
            if (package.isDefault)
                return &package;
            if (!first)
                first = &package;
        }
    return first;
}

std::string DemoPackageFilePath()
{
    return ProgramLibraryFilePath(kDemoPackageFileName);
}

// ---- a part's package ----

namespace package_library {

// Whether the packages of the named component are a part's: those of its own component, and those
// of the component its MODEL names when that one has the part's kind, pin count, DATA1 and DATA2.
bool PackagesFitPart(const std::string& component, const CCirRecord& part)
{
    // The part must have a component definition; both callers check that first.
    const CCompDef& own = *part.compDef;
    if (strcasecmp(component.c_str(), own.name.c_str()) == 0)
        return true;
    const std::string model = TrimmedCopy(part.GetAttrValue(CirAttr(kAttrModel)));
    if (model.empty() || strcasecmp(component.c_str(), model.c_str()) != 0)
        return false;
    // PartPinNumbers looks up the part's own pin indexes in the package found, so the two
    // components have to agree in their pins.
    const CCompDef* other = FindCompDef(component.c_str());
    return other && other->compKind == own.compKind && other->GetTotalPinCount() == own.GetTotalPinCount() &&
           other->data1 == own.data1 && other->data2 == own.data2;
}

} // namespace package_library

const CPackage* FindPackageOfPart(const CCirRecord& part, bool* gated)
{
    if (gated)
        *gated = false;
    if (!part.compDef)
        return nullptr;
    // With no PACKAGE value the component's default package is used. A name that matches nothing
    // gives null and does not fall back to the default.
    const std::string named = TrimmedCopy(part.GetAttrValue(CirAttr(kAttrPackage)));
    const CPackage* package = named.empty() ? PackageLibrary().PackageOfComponent(part.compDef->name)
                                            : PackageLibrary().FindPackage(part.compDef->name, named);
    // A package its MODEL's component has, as the PACKAGE choices offer it.
    for (size_t i = 0; !package && !named.empty() && i < PackageLibrary().files.size(); ++i)
        for (const CPackage& other : PackageLibrary().files[i].packages)
            if (strcasecmp(other.name.c_str(), named.c_str()) == 0 && PackagesFitPart(other.componentName, part)) {
                package = &other;
                // This leaves only the inner loop; the test of package in the outer condition
                // stops the walk through the files.
                break;
            }
    if (package && gated)
        *gated = package->complex;
    return package;
}

std::vector<std::string> PackageNamesOfPart(const CCirRecord& part)
{
    std::vector<std::string> names;
    if (!part.compDef)
        return names;
    for (const CPackageFile& file : PackageLibrary().files)
        for (const CPackage& package : file.packages) {
            const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return strcasecmp(name.c_str(), package.name.c_str()) == 0;
            });
            // A name found in several files is listed once, in the spelling met first, and the
            // list keeps the order of the files.
            if (!listed && !package.name.empty() && PackagesFitPart(package.componentName, part))
                names.push_back(package.name);
        }
    return names;
}

std::vector<std::string> PartPinNumbers(const CCirRecord& part)
{
    bool gated = false;
    const CPackage* package = FindPackageOfPart(part, &gated);
    if (!package)
        return {};
    // Without a GATE value the part counts as gate A; otherwise the first letter decides, so "b2"
    // means gate B. In a package that is not complex PinNumberOf ignores the gate.
    char gate = 'A';
    if (gated) {
        const std::string given = TrimmedCopy(part.GetAttrValue(CirAttr(kAttrGate)));
        if (!given.empty())
            gate = static_cast<char>(std::toupper(static_cast<unsigned char>(given[0])));
    }
    // One entry for each component pin in pin order. A pin that the package lacks gets an empty
    // text, which keeps the positions aligned, whereas a part without a package gets an empty
    // list.
    std::vector<std::string> numbers;
    for (int pin = 0; pin < static_cast<int>(part.compDef->pins.size()); ++pin)
        numbers.push_back(package->PinNumberOf(pin, gate));
    return numbers;
}
