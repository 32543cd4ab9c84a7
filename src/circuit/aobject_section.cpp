// The carried "AObject" sections and the analysis documents' graphic objects.
#include "circuit/aobject_section.h"

#include "circuit/cir_file.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_file.h"

#include <algorithm>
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
        if (!ReadPlotObjectLines(section.lines, doc.circuitFile.version, object, nullptr, &analysis))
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
        object.fileWritten = WritePlotObjectLines(object, AnalysisKindName(kind));
        analysisDoc->NewGraphicObject().CopyFrom(object);
    }
}

void UpdateAObjectSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, uint32_t version)
{
    std::vector<CKeptSection> updated;
    // Where each kind's new objects go: after the last section of the kind (index into updated).
    int lastOfKind[CCTDoc::kAnalysisKinds];
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
    std::set<const CPlotObject*> written;
    int ordinal = 0;
    for (CKeptSection& section : sections) {
        if (!IsObjectSection(section)) {
            const int kind = WindowKindOf(doc, section);
            updated.push_back(std::move(section));
            if (kind >= 0)
                lastOfKind[kind] = static_cast<int>(updated.size()) - 1;
            continue;
        }
        const int index = ordinal++;
        if (!section.readIntoDocument) {
            updated.push_back(std::move(section));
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
                std::vector<std::string> lines = WritePlotObjectLines(object, AnalysisKindName(kind));
                section.lines = lines == object.fileWritten ? object.fileLines : std::move(lines);
                updated.push_back(section);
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
        std::vector<CKeptSection> added;
        for (const CPlotObject& object : doc.AnalysisDoc(kind)->objects) {
            if (written.count(&object) || !PlotObjectIsWritten(object, version))
                continue;
            CKeptSection section = NewCarriedSection("AObject");
            section.slot = updated[static_cast<size_t>(place)].slot;
            section.lines = WritePlotObjectLines(object, AnalysisKindName(kind));
            added.push_back(std::move(section));
        }
        updated.insert(updated.begin() + place + 1, std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
    }
    sections = std::move(updated);
}
