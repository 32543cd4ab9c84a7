#include "app/ibis_batch.h"

#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "platform/folders.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "netlist/run_object.h"
#include "tools/ibis_check_run.h"
#include "tools/ibis_fixture_run.h"
#include "tools/ibis_component.h"
#include "tools/ibis_log.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_root.h"
#include "tools/ibis_translate.h"

#include <filesystem>

namespace {

constexpr const char* kIbisReportName = "$IBIS$.TMP";
constexpr const char* kIbisFixtureName = "$IBIS2$.TMP";

const CMPNT* FirstComponentByName(const CMPNT* components)
{
    const CMPNT* first = components;
    for (const CMPNT* component = components; component; component = component->next)
        if (component->name < first->name)
            first = component;
    return first;
}

// Frees the root of the line's check however the line ends.
struct CurrentRootGuard {
    ~CurrentRootGuard() { IBIS_FreeCurrent(); }
};

// The first folder of the kind that exists, else the first one listed.
std::string FirstFolderOfKind(int kind)
{
    std::string folder = GetFirstExistingPath(kind);
    if (folder.empty()) {
        std::string list;
        GetPathListOfKind(kind, std::string(), list);
        const std::vector<std::string> folders = SplitPathList(list);
        if (!folders.empty())
            folder = folders.front();
    }
    return folder;
}

// The GMIN of the Global Settings as the default run object holds it.
double CurrentGmin()
{
    const CThread* run = GetDefaultThread();
    return run && run->options.gmin > 0.0 ? run->options.gmin : 1e-12;
}

}  // namespace

std::string IbisReportPath()
{
    // A new user's data folder does not exist yet: it is made for the first report.
    const std::string path = (std::filesystem::path(FirstFolderOfKind(kPathKindData)) / kIbisReportName).string();
    EnsureFolderOf(path);
    return path;
}

std::string IbisFixturePath()
{
    const std::string path = (std::filesystem::path(FirstFolderOfKind(kPathKindLibrary)) / kIbisFixtureName).string();
    EnsureFolderOf(path);
    return path;
}

void SetUpTranslator(CIBISDlg& translator, IBIS* root, const CMPNT* component, int points, const std::string& output)
{
    translator.root = root;
    translator.PrepareTables();
    translator.ClassifyModels();
    translator.component = component;
    translator.points = points;
    translator.gmin = CurrentGmin();
    translator.outputPath = output;
    translator.fixturePath = IbisFixturePath();
    translator.simulate = RunFixtureCircuit;
}

int TranslateIbisInBatch(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags,
                         std::string* libraryPath)
{
    IBIS_FreeCurrent();
    // Warnings are shown: the "ShowWarnings" choice of the translator's settings is on.
    LOG_SetWarningsOff(0);
    const CurrentRootGuard freeRoot;
    if (IBIS_RunCheck(path, IbisReportPath()) != 0)
        return kStatusAlreadyReported;
    // A version 1 file is only checked and leaves no root: no component or pin of it is found.
    IBIS* root = nullptr;
    CMPNT* components = nullptr;
    if (IBIS_GetCurrent(&root) == 1)
        IBIS_GetComponents(root, &components);
    // The named component, else the first by name, as the translator's component list selects it;
    // the pin is looked for among its pins.
    const CMPNT* component = line.ibisComponent.empty() ? nullptr : CMPNT_Find(components, line.ibisComponent);
    if (!line.ibisComponent.empty() && !component)
        flags->componentNotFound = true;
    if (!component)
        component = FirstComponentByName(components);
    if (!component || PIN_Exists(component->pins, line.ibisPin) == 0)
        flags->pinNotFound = true;
    if (flags->componentNotFound || flags->pinNotFound)
        return 0;

    CIBISDlg translator;
    SetUpTranslator(translator, root, component, line.ibisPoints,
                    std::filesystem::path(path).replace_extension("lib").string());
    translator.FillRows(line.ibisPin);
    translator.golden = line.golden;
    translator.batch = true;
    translator.errorTolerance = line.ibisErrorTolerance;
    if (const int status = translator.CreateModels(); status != 0)
        return status;
    *libraryPath = translator.outputPath;
    return 0;
}
