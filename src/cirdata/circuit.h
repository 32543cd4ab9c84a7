// The circuit as data: the objects and grid texts of a circuit (records of cirdata/circuit_records.h
// in the nodes of two lists) and its sections with their pages, with the lookups of sections and
// pages. It knows no run, document or window.
//
// A circuit document owns its circuit; the run object of the document's slot 0 refers to it, and
// every extra run slot keeps a copy of its own (CThread::Circuit()). A copy of a circuit copies every
// object, grid text and section; its text and info pages share the texts of the pages copied, as an
// extra run slot shares the page texts of slot 0.
#pragma once
#include "cirdata/circuit_records.h"
#include "support/link_list.h"

#include <vector>

// Document kinds: the kind of the document a circuit belongs to.
constexpr int kDocSchematic = 1;   // a schematic circuit: its runs are CCirThread
constexpr int kDocText = 2;        // a SPICE text circuit

class CCircuit {
public:
    CCircuit();
    CCircuit(const CCircuit& other);
    CCircuit& operator=(const CCircuit& other);
    ~CCircuit() = default;

    CLinkList objectList;
    CLinkList gridTextList;
    std::vector<CCirSection> sections;
    int documentKind = -1;   // the kind of the circuit's document (kDocSchematic, kDocText); -1 none
    int32_t nextObjectId = 1;   // the id the next object without one gets (StampObjectIds)

    bool IsTextCircuit() const { return documentKind == kDocText; }
    int SectionCount() const { return static_cast<int>(sections.size()); }
    // Sets the number of sections (new ones empty); 0, or 15002 when memory runs out.
    int ResizeSections(int count);
    // Index of the first section that is not a macro section; -1 when none.
    int FindMainSection() const;
    // Copies the source section's name and settings into the destination, with withPages also its
    // pages (page texts are not copied), with resetNodeTable clearing the destination's node-display
    // table. 0, or 15002 when memory runs out.
    static int CopySection(CCirSection& destination, const CCirSection& source, int withPages, int resetNodeTable);
    // Lets the destination's text and info pages share the texts of the source's pages of the same
    // index (a copy made with its pages reads the texts it was copied from).
    static void ShareTextPages(CCirSection& destination, const CCirSection& source);
    // Clears the text handle of every text and info page without freeing the text.
    void DetachSharedPages();
    // The section's name; "" for an index outside the sections.
    const char* GetSectionName(int section) const;
    // Frees every object and grid text.
    void FreeCircuitRecords();
    // Exchanges the objects, grid texts, sections and the id counter with the other circuit's (the
    // lists' nodes stay where they are: no record is copied).
    void Swap(CCircuit& other);
    // Replaces this circuit's records by copies of what the live circuit saves: its sections with
    // pages whose texts are copies of their own, the objects drawn on level 1 and the level-1 grid
    // texts that hold a text; the id counter too. Throws std::bad_alloc when memory runs out.
    void CopySnapshotOf(const CCircuit& live);

    // Object ids: every object without one gets the next id, in list order.
    void StampObjectIds();
    // The drawn object of the id; null when none.
    CCirRecord* FindObject(int32_t id);

    // The sections and pages. A text circuit shows one pane.
    // The first section whose name equals the name ignoring case; unless all is set, main sections
    // take no part. -1 when none.
    int FindSection(const char* name, bool all) const;
    bool SectionNameExists(const char* name) const { return FindSection(name, true) >= 0; }
    // The section record; null outside the sections.
    CCirSection* GetSection(int section);
    const CCirSection* GetSection(int section) const;
    int GetPageCount(int section) const;
    // First page of the kind that is in use when the section is in use, else the first of the kind;
    // -1 when none. Info pages do not count as text pages. A text circuit's text page is 0.
    int FindSchematicPage(int section) const;
    int FindTextPage(int section) const;
    int CountSchematicPages(int section) const;
    int CountTextPages(int section) const;
    // The first text page named exactly name (case counts); -1 when none; 0 for a text circuit.
    int FindPage(int section, const char* name) const;
    // -1 for a section without pages; else the text page "Text", else FindTextPage.
    int FindTextAreaPage(int section) const;
    // The text page "Models", else FindTextAreaPage; FindSubcktPage tries "Subckt" first.
    int FindModelsPage(int section) const;
    int FindSubcktPage(int section) const;
    // The remembered schematic (text) page when it is valid and of its kind, else the first one.
    int GetDrawPageIndex(int section) const;
    int GetSectionTextPage(int section) const;
    // Remembers a page index (from 0) as the section's text page or schematic page by its kind.
    void RememberPage(int section, int page);
    // The section analyses run on: the chosen section while it is valid, else the first main
    // section; -1 when none.
    int RunSectionOf(int chosen) const;
    // Sets the section's page count (new pages are schematic pages without a name). 0, or 15002.
    int ResizePages(int section, int count);
    // Appends an enabled macro section without pages; its index, or -1 when memory runs out.
    int AddSection(const char* name);

    // Attributes. SetObjectAttr finds the attribute or adds one below the last (netlist files keep
    // helpers of their own named SetAttr, so the name differs); a new attribute of a schematic
    // object takes, with usePageStyle, the attribute style of the page the object lies on. A null
    // value leaves the value unchanged.
    CCirAttrValue* SetObjectAttr(CCirRecord* object, CCirAttr attr, const char* value, bool usePageStyle);
    // Removes the temporary attributes of every component and bus, and the warning attribute of
    // every component.
    void RemoveAllTempAttrs();
    void RemoveWarningAttrs();

    // Appends a copy of the record at the end of its list and returns it; throws std::bad_alloc.
    CCirRecord& AppendCopy(const CCirRecord& object);
    CCirText& AppendCopy(const CCirText& text);

private:
    // Sets up the two lists for their records (empty).
    void InitLists();
    // Appends copies of the other circuit's records and sections (this circuit is empty).
    void CopyRecordsFrom(const CCircuit& other);
};
