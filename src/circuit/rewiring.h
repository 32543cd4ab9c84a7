// Rewiring: splitting and joining the wires of a schematic so that every connection falls on a
// wire end.
//
// Node numbering (netlist/node_numbering.h) connects a wire at its two ends only. Rewiring splits
// a wire wherever a pin, a bus end, a node-name text or another wire's end touches it in its
// middle, and joins collinear wires that overlap or meet where nothing else connects. Crossing
// wires that do not end at the crossing stay apart. A walking pass also splits the wires at every
// grid point of every vertical or horizontal wire, so that crossing wires and wires laid over one
// another connect: the rule of release IV circuit files, which are rewired so after they are
// read. Only level-1 wires take part; diagonal wires are never split or joined.
//
// The pass (Rewire):
//   number the bus wires; orient every vertical and horizontal wire (top or left end first);
//   index them by their x or y, deleting wires whose two ends coincide;
//   split at every level-1 object (pins, bus ends, wire ends; walking: every grid point of a
//   wire) and at every node-name text, bus wires excluded except at bus ends and wire ends;
//   join collinear wires; when any were joined, number the bus wires again and join once more.
//
// The wire index and the connection map live for one pass. Both are keyed by coordinate, so a
// negative coordinate is as good as any other: nothing is addressed below a table's start, and a
// far coordinate costs no more than a near one. Grid cells are those of node numbering.
#pragma once
#include "cirdata/circuit_records.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CCircuit;
class CThread;

constexpr int kTextRewiring = 17896; // status text "Rewiring."

// The rewiring request of a run (CThread::rewiringRequest).
constexpr int kRewireNone = 0;
constexpr int kRewireBeforeNumbering = 1; // rewire before the next renumbering
constexpr int kRewireWalking = 3;         // rewire walking along every wire (a release IV file)

// Kinds of the connection map's entries.
constexpr int kConnectionBusEnd = 1;
constexpr int kConnectionPin = 2; // a component or bus pin, or a node-name text
constexpr int kConnectionWireEnd = 3;

// One rewiring pass over a run's circuit records.
class CRewirePass {
public:
    explicit CRewirePass(CThread& run)
        : run_(run)
    {
    }

    // Orients every level-1 wire and indexes the vertical and horizontal ones; level-1 wires whose
    // two ends coincide are deleted on the way. True when any wire was deleted.
    bool BuildWireIndex();

    // Splits the wires at what the object connects (Rewire): a component at its pins, a
    // wire at its ends (walking: a vertical or horizontal one at each of its grid points), a bus
    // at its bus end and pins. True when any wire was split.
    bool SplitAtObject(const CCirRecord& object, bool walk);
    // Splits at every level-1 object but except, and at the grid point of every node-name text
    // that is not disabled (level-1 texts only on enabled schematic pages of enabled sections).
    bool SplitAtEverything(const CCirRecord* except, bool walk);
    // Every indexed wire of the section and page (not except; bus wires only with withBusWires)
    // that runs through (x, y) strictly between its ends now ends there, and a copy of it (node,
    // bus number, file keys such as width and colour, enabled state, section and page) runs on
    // from there to its old far end. True when any wire was split.
    bool SplitWiresAt(int x, int y, int section, int page, const CCirRecord* except,
                      bool withBusWires);

    // Joins collinear wires (only the given one with its neighbours, when one is given): two
    // wires of one row (or column) of the same section and page that overlap, or that meet at a
    // point that is no junction, become one. Builds the connection map when there is none. True
    // when any were joined.
    bool MergeCollinearWires(CCirRecord* wire);
    // Whether at most two connections lie at the point's grid cell on the section and page: wire
    // ends, and pins and node-name texts for an ordinary wire, bus ends for a bus wire.
    bool IsNotJunction(int x, int y, int section, int page, bool bus) const;

    void BuildConnectionMap();
    void FreeConnectionMap();

private:
    struct CConnection {
        const void* object; // the component, wire, bus or grid text
        int32_t gridX;
        int16_t kind; // kConnectionBusEnd, kConnectionPin, kConnectionWireEnd
        int32_t section;
        int32_t page;
    };
    using CWireLists = std::unordered_map<int32_t, std::vector<CCirRecord*>>;

    void IndexWire(CCirRecord& wire);
    void AddConnection(const void* object, int gridX, int gridY, int kind, int section, int page);
    // The entries of the old wire name the new one.
    void RepointConnections(const CCirRecord& old, const CCirRecord& replacement);
    // Joins the wire with the collinear wires of its row or column while any meet it.
    bool MergeAlong(CCirRecord& wire, bool vertical);

    CThread& run_;
    CWireLists vertical_;                                        // by x: the vertical wires there
    CWireLists horizontal_;                                      // by y: the horizontal wires there
    std::unordered_map<int32_t, std::vector<CConnection>> rows_; // by grid y
    bool mapBuilt_ = false;
    std::unordered_set<const CCirRecord*> joined_; // wires joined into another and deleted
};

// Splits the schematic's wires where something connects in their middle and joins collinear ones,
// at the object (a wire also at everything else) or, for null, everywhere; walk splits at every
// grid point of every wire. Only a schematic is rewired; a document that changed is marked so. 0,
// or 15055 after reporting that memory ran out.
int Rewire(CThread& run, CCirRecord* object, bool walk);
// Rewire of each of the objects of the circuit (by id) in one pass: a drag of many items rewires
// once, not once per item. 0, or 15055 after reporting that memory ran out.
int RewireObjects(CThread& run, CCircuit& circuit, const std::vector<int32_t>& ids);
// The rewiring the run's request asks for (kRewireWalking walks), run before the nodes are
// numbered; clears the request. 0 or the pass's status.
int RewireIfRequested(CThread& run);
