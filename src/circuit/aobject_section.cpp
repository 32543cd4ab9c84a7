// The carried "AObject" sections and the analysis documents' graphic objects.
#include "circuit/aobject_section.h"

#include "circuit/cir_file.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "netlist/search_paths.h"
#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_file.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <strings.h>
#include <utility>

namespace {

bool IsObjectSection(const CKeptSection& section) { return strcasecmp(section.name.c_str(), "AObject") == 0; }

// The analysis kind a window section opens (0 to 5), -2 for the sections of windows that are no 2D
// analysis window (their objects stay carried), -1 for a section that opens no window.
int WindowKindOf(const CCTDoc& doc, const CKeptSection& section)
{
    const int kind = AnalysisKindOfName(doc, section.name);
    if (kind >= 0)
        return kind;
    for (const char* other : {"Analysis", "Monte Carlo", "Graph 3D", "Performance", "FFT"})
        if (strcasecmp(section.name.c_str(), other) == 0)
            return -2;
    return -1;
}

// A linked Picture reads its file, looked for in the picture folders and the circuit's folder; a file
// not found (or no image: the window says so where the picture stands) leaves it without an image.
void LoadLinkedPicture(CPlotObject& object, const std::string& circuitPath)
{
    if (object.kind != kObjPicture || object.pictureEmbedded || object.pictureFile.empty())
        return;
    const std::string folder = circuitPath.empty() ? std::string() : GetFileFolder(NativePath(circuitPath));
    std::string path;
    if (FindFileInPaths(path, object.pictureFile.c_str(), kPathKindPicture, folder.empty() ? nullptr : folder.c_str(),
                        nullptr) != kStatusOk)
        return;
    std::error_code error;
    const auto size = std::filesystem::file_size(NativePath(path), error);
    if (error || size > static_cast<uintmax_t>(kMaxPictureDataBytes))
        return;
    std::string bytes(static_cast<size_t>(size), '\0');
    std::ifstream in(NativePath(path), std::ios::binary);
    if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        object.picture = MakeStoredImage(std::move(bytes), path);
}

// The images the schematic's pictures carry in their kept keys, recorded under their ids: a file
// numbers the images of the schematic's and of the analysis windows' pictures in one series. The
// first id they leave free.
long ReadSchematicImages(const CCTDoc& doc, CImageIdReader& images)
{
    long next = 0;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->kind != kObjGraphic || object->graphicKind != kGraphicPicture || !object->FileData())
            continue;
        CPictureKeyReader keys;
        for (const CKeptKey& kept : object->FileData()->keptKeys) {
            const size_t equal = kept.line.find('=');
            if (equal != std::string::npos)
                keys.Take(TrimmedCopy(kept.line.substr(0, equal), " \t"), TrimmedCopy(kept.line.substr(equal + 1), " \t"));
        }
        keys.Image(images, object->FileData()->pictureName);
        next = std::max(next, keys.ImageId() + 1);
    }
    return next;
}

// Whether the image ids the lines written now give are those of the file's lines (a file may number
// its images otherwise than a save does).
bool SameImageIds(const std::vector<std::string>& written, const std::vector<std::string>& file)
{
    for (const std::string& line : written)
        if ((line.rfind("ImageID=", 0) == 0 || line.rfind("UseImageID=", 0) == 0) &&
            std::find(file.begin(), file.end(), line) == file.end())
            return false;
    return true;
}

} // namespace

bool CheckAObjectSection(const std::vector<std::string>& lines, uint32_t version, int* line, std::string* reason)
{
    CPlotObject scratch;
    CObjectReadFault fault;
    if (ReadPlotObjectLines(lines, version, scratch, &fault, nullptr))
        return true;
    *line = fault.line;
    *reason = fault.reason;
    return false;
}

void ApplyAObjectSections(CCTDoc& doc)
{
    int current = -1;
    int ordinal = 0;
    CImageIdReader images;
    CImageIdWriter written(ReadSchematicImages(doc, images));
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (!IsObjectSection(section)) {
            const int kind = WindowKindOf(doc, section);
            if (kind != -1)
                current = kind;
            continue;
        }
        const int index = ordinal++;
        if (section.readIntoDocument)
            continue;
        CPlotObject object;
        object.SetDefaults();
        std::string analysis;
        if (!ReadPlotObjectLines(section.lines, doc.circuitFile.version, object, nullptr, &analysis, &images))
            continue;
        int kind = current;
        if (!analysis.empty() && current >= 0) {
            const int named = AnalysisKindOfName(doc, analysis);
            if (named >= 0)
                kind = current = named;
        }
        CG2DDoc* analysisDoc = doc.AnalysisDoc(kind);
        if (!analysisDoc)
            continue;
        // An object of a kind this program does not know stays carried: it is written again as read.
        if (object.kind == kObjNone)
            continue;
        section.readIntoDocument = true;
        object.fileSection = index;
        object.fileLines = section.lines;
        object.fileWritten = WritePlotObjectLines(object, AnalysisKindName(kind), &written);
        LoadLinkedPicture(object, doc.path);
        analysisDoc->NewGraphicObject().CopyFrom(object);
    }
}

void UpdateAObjectSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, uint32_t version)
{
    // The sections in their new order, each object section with the object and kind it is written
    // from; the lines are written once the order stands, since an image is written once, where the
    // file first holds it, and referred to after that.
    struct CPlaced {
        CKeptSection section;
        const CPlotObject* object = nullptr;
        int kind = -1;
        bool read = false;   // the object was read from this section
    };
    std::vector<CPlaced> updated;
    // Where each kind's new objects go: after the last section of the kind (index into updated).
    int lastOfKind[CCTDoc::kAnalysisKinds];
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
    std::set<const CPlotObject*> written;
    int ordinal = 0;
    for (CKeptSection& section : sections) {
        if (!IsObjectSection(section)) {
            const int kind = WindowKindOf(doc, section);
            updated.push_back({std::move(section)});
            if (kind >= 0)
                lastOfKind[kind] = static_cast<int>(updated.size()) - 1;
            continue;
        }
        const int index = ordinal++;
        if (!section.readIntoDocument) {
            updated.push_back({std::move(section)});
            continue;
        }
        for (int kind = 0; kind < CCTDoc::kAnalysisKinds; ++kind) {
            const CG2DDoc* analysisDoc = doc.AnalysisDoc(kind);
            if (!analysisDoc)
                continue;
            for (const CPlotObject& object : analysisDoc->objects) {
                if (object.fileSection != index || !PlotObjectIsWritten(object, version) || written.count(&object))
                    continue;
                written.insert(&object);
                updated.push_back({section, &object, kind, true});
                lastOfKind[kind] = static_cast<int>(updated.size()) - 1;
                break;
            }
        }
    }
    // The objects made since the file was read (and copies of objects read), the places from the
    // back so that the places found before stay valid.
    std::vector<std::pair<int, int>> places;   // (index into updated, kind)
    for (int kind = 0; kind < CCTDoc::kAnalysisKinds; ++kind)
        if (doc.AnalysisDoc(kind) && lastOfKind[kind] >= 0)
            places.emplace_back(lastOfKind[kind], kind);
    std::sort(places.rbegin(), places.rend());
    for (const auto& [place, kind] : places) {
        std::vector<CPlaced> added;
        for (const CPlotObject& object : doc.AnalysisDoc(kind)->objects) {
            if (written.count(&object) || !PlotObjectIsWritten(object, version))
                continue;
            CKeptSection section = NewCarriedSection("AObject");
            section.slot = updated[static_cast<size_t>(place)].section.slot;
            added.push_back({std::move(section), &object, kind, false});
        }
        updated.insert(updated.begin() + place + 1, std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
    }
    sections.clear();
    CImageIdReader schematicImages;
    CImageIdWriter images(ReadSchematicImages(doc, schematicImages));
    for (CPlaced& placed : updated) {
        if (placed.object) {
            const CPlotObject& object = *placed.object;
            std::vector<std::string> lines = WritePlotObjectLines(object, AnalysisKindName(placed.kind), &images);
            // An object read writes the file's lines while it writes what it did when read, with
            // the image ids this save gives.
            const bool asRead = placed.read && lines == object.fileWritten && SameImageIds(lines, object.fileLines);
            placed.section.lines = asRead ? object.fileLines : std::move(lines);
        }
        sections.push_back(std::move(placed.section));
    }
}
