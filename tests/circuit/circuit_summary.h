// What the circuit-file tests compare of a circuit: its records in one text, and the key lines of
// its carried analysis sections.
#pragma once
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// What a circuit is made of, one line per record: the components with their kind, attribute names
// and values and the nodes of their pins; with geometry also the pin places, the wires and graphic
// objects, and the places of the grid texts. Then the grid texts and the text page. With a section
// given, only its records.
inline std::string CircuitSummary(CCTDoc& doc, bool geometry, int onlySection = -1)
{
    CThread& run = *doc.GetThread();
    EXPECT_GT(run.Circuit().SectionCount(), 0);
    if (run.Circuit().SectionCount() == 0)
        return "";
    EXPECT_EQ(NumberSectionNodes(run.Circuit().objectList, run.Circuit().gridTextList, run.Circuit().sections[0], 0, 1),
              kStatusOk);
    std::ostringstream out;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (onlySection >= 0 && object->section != onlySection)
            continue;
        if (object->kind == kObjComponent) {
            out << "comp kind " << object->compKind;
            // An empty attribute (the model a release IV conversion clears) says nothing.
            for (const CCirAttrValue& attr : object->attributes)
                if (!attr.value.empty())
                    out << " " << attr.Name() << "=" << attr.value.view();
            out << " nodes";
            for (const int32_t n : object->NodeArray())
                out << " " << n;
            if (geometry)
                for (const CPixelPoint& p : object->PinPoints())
                    out << " (" << p.x << "," << p.y << ")";
            out << "\n";
        } else if (geometry) {
            out << "object " << static_cast<int>(object->kind) << " " << static_cast<int>(object->graphicKind);
            for (const CPixelPoint& p : object->PinPoints())
                out << " (" << p.x << "," << p.y << ")";
            out << "\n";
        }
    }
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (onlySection >= 0 && text->section != onlySection)
            continue;
        out << "text " << text->text;
        if (geometry)
            out << " at " << text->x << "," << text->y;
        out << "\n";
    }
    for (const CCirPage& page : run.Circuit().sections[0].pages)
        if (page.IsTextPage())
            out << "text page " << page.Text() << "\n";
    return out.str();
}

// The key lines of the carried Limits and WaveForm sections that a run uses.
inline std::vector<std::string> AnalysisLines(const CCTDoc& doc)
{
    std::vector<std::string> out;
    for (const CKeptSection& section : doc.circuitFile.keptSections)
        if (section.name == "Limits" || section.name == "WaveForm")
            for (const std::string& line : section.lines)
                if (line.find('=') != std::string::npos && line.rfind("Sweep", 0) != 0 &&
                    line.rfind("OPT=", 0) != 0 &&
                    line.find("=", line.find('=') + 1) == std::string::npos && line.back() != '=')
                    out.push_back(section.name + " " + line);
    return out;
}
