// The package library: which printed-circuit packages each component comes in and how a package's
// pins stand for the component's pins. It is the list of package files (".pkg") the program reads
// at start-up (LoadProgramLibraries) and keeps until it exits; with no file of its own it holds
// "Demo.pkg": the root folder's when there is one, else the first library folder's that holds it.
//
// A package file is key=value text. Section headers ("[Main]", "[Data]") and ";" lines are passed
// over; every other line is taken in order: "Version" before the first package gives the file's
// version, "M" (or "Master") starts a package, then "C" (Yes: a gated package, several instances
// of the component in one case), "DEFAULT" (Yes: the package a new part of the component takes),
// "Comp" (the component), "PinCnt" and one "P<n>" line per package pin:
//     P<n>=<component pin>[,<gate>][,<PCB name>]
// where the component pin counts the component's pins from 0 ("NC#": connected to none), the gate
// (its first letter) is 'A' to 'Z' or '*' (not connected) and stands only in gated packages, and an
// empty PCB name means n+1; a pin line beyond the pin count read so far is passed over. A value ends at the first blank. Keys are read in any case; keys of other uses (the
// PCB formats' names, optional pins) are read over. A line whose value cannot mean anything (a pin
// count or component pin that is no number, a gate that is no letter) is shown with its file and
// line, and the package it belongs to is left out; the rest of the file loads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CCirRecord;

constexpr const char* kDemoPackageFileName = "Demo.pkg";
constexpr int kMsgPackageFileFault = 29850;   // "%EBad format in loading file '%s'.\nSection [%s], line %d: %s."
constexpr int kMaxPackagePins = 4096;
constexpr uint32_t kPackageFileVersion1 = 0x10000;   // files without DEFAULT keys

struct CPackagePin {
    int componentPin = 0;   // -1: connected to no pin of the component
    char gate = 0;          // gated packages: 'A' to 'Z', '*' not connected; 0 none given
    std::string pcbName;    // empty: the pin's position plus one
};

struct CPackage {
    std::string name;
    std::string componentName;
    std::vector<CPackagePin> pins;
    bool complex = false;     // the package holds several instances (gates) of the component
    bool isDefault = false;   // the package a new part of the component takes

    // Pins at n and above are dropped; new pins stand for component pin 0 with no gate and name.
    void SetPinCount(int n);
    // The PCB name of the first package pin that stands for the component's pin (in a gated package,
    // a pin of the gate, or one given no gate); empty when no pin of the package does.
    std::string PinNumberOf(int componentPin, char gate) const;
};

// A line of a package file that was left out: where it lies and why.
struct CPackageFault {
    std::string path;
    std::string section;
    int line = 0;
    std::string reason;
};

class CPackageFile {
public:
    std::string path;
    uint32_t version = 0;
    std::vector<CPackage> packages;
    std::vector<CPackageFault> faults;   // of the last read

    // Reads the file at the path. 0; or, when it cannot be opened or is empty, the status (with
    // report shown with the path, and 15055 returned). Each damaged line is shown (with report).
    int Read(bool report);
    // Reads the text as the file's bytes; the damaged lines as Read.
    void ReadText(const std::string& text, bool report);
};

class CPackageLibrary {
public:
    std::vector<CPackageFile> files;   // load order

    // The index of the file of that path (any case); -1 when none.
    int FindPackageFile(const std::string& path) const;
    // The index of the file of that path: the listed one, else a new empty record at the end.
    int AddPackageFile(const std::string& path);
    // Drops the file at the index (nothing beyond the list).
    void RemovePackageFile(int index);
    // Reads the file at the index; a file that fails is dropped. 0 or the read's status.
    int LoadPackageFile(int index);
    // Reads every file, dropping those that fail; when none is left, "Demo.pkg" is added and read.
    // 0 when the library holds a file at the end, else the last failure's status (already shown).
    int LoadPackageFiles();
    // The package of the component with that name (any case); files in order, first match.
    const CPackage* FindPackage(const std::string& componentName, const std::string& packageName) const;
    // The component's default package, else its first; null when it has none.
    const CPackage* PackageOfComponent(const std::string& componentName) const;
};

// The program's package library.
CPackageLibrary& PackageLibrary();
// The "Demo.pkg" the library holds when it has no file of its own: the root folder's, else the
// first library folder's that holds it, else the first folder's.
std::string DemoPackageFilePath();

// The package of a schematic part: by its PACKAGE attribute (the package of that name of the
// part's component, else of the component its MODEL names when that one has the part's kind, pin
// count, DATA1 and DATA2; none when neither has a package of that name), else, with no PACKAGE,
// the component's default package, else its first. *gated tells a gated package. Null when none.
const CPackage* FindPackageOfPart(const CCirRecord& part, bool* gated = nullptr);
// The package names a part's PACKAGE may take, each once (any case), in library order: those of
// the packages of the part's component, and of a component of the part's MODEL name that has the
// same kind, pin count, DATA1 and DATA2 as the part's.
std::vector<std::string> PackageNamesOfPart(const CCirRecord& part);
// The pin number text of every pin of the part's definition, in pin order: the PCB name of the
// package pin that stands for it (in a gated package, a pin of the part's GATE, 'A' when it names
// none), empty for a pin the package leaves out. Empty when the part has no package.
std::vector<std::string> PartPinNumbers(const CCirRecord& part);
