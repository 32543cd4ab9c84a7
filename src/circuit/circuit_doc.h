// The circuit document as its run objects see it: the array of run-object slots. Slot 0 holds the
// circuit itself and exists as long as the document; the other slots are made when an analysis first
// needs them and dropped with the analysis's extra runs.
#pragma once
#include "app/document.h"
#include "circuit/listing_settings.h"

#include <cstdint>
#include <memory>

class CThread;

// Document kinds.
constexpr int kDocSchematic = 1;   // a schematic circuit: its runs are CCirThread
constexpr int kDocText = 2;        // a SPICE text circuit

class CCTDoc : public CDoc {
public:
    // A document of the kind with its slot array and the run object of slot 0 (CreateThreads; its
    // status stays in createStatus).
    explicit CCTDoc(int kind = kDocSchematic);
    // Destroys every run object (DeleteThreads).
    ~CCTDoc() override;

    // Creates the slot array (twice the logical processors long) and slot 0. The slots in use come
    // from the thread-count setting. 0, or 15002 when memory runs out (with no slot array the slots
    // in use are 0). Nothing is done when slot 0 exists.
    int CreateThreads();
    // The run object of the slot, made when it is empty (the class the document kind asks for),
    // with its slot index, owner and document kind set; the slots prepared grow to index + 1. Null
    // for an index outside the array or when memory runs out.
    CThread* GetRunThread(int index);
    // The run object of slot 0; null when there is no slot array or no slot 0.
    CThread* GetThread() const;
    // The run object of a slot; null when it is empty or outside the array.
    CThread* SlotThread(int index) const;
    // Destroys the run object of every slot and frees the slot array.
    void DeleteThreads();
    // Destroys the run object of one slot and clears it.
    void DeleteSlot(int index);
    int SlotCount() const { return slotCount; }

    int documentKind;
    int32_t slotsInUse = 0;        // bounds the slots that are visited when extra runs are dropped
    int32_t slotsPrepared = 0;     // slots the current analysis has prepared
    int32_t borrowedCircuit = 0;   // shows another document's circuit and shares its records
    int createStatus = 0;          // the result of CreateThreads when the document was made
    CInfoListingState infoListing;       // the Info page's switches and bookkeeping
    CValueDisplaySettings valueDisplay;  // the statistics the schematic shows

private:
    // A new run object of the document's class, set up for the slot; null when memory runs out.
    CThread* NewRunObject(int index);

    std::unique_ptr<CThread*[]> slots;
    int slotCount = 0;
};

// The document's main run object; null for a null document.
CThread* GetThread(const CCTDoc* document);

// The circuit document whose analysis runs now (set by the analysis while it runs; null when none).
extern CCTDoc* RunningCircuitDocument;

// Installs the run-slot routines the window-free code asks through seams: a document's main run
// (GetCircuitDocThread), the current run (GetCurrentRunThread) and the run as its own message site.
void ConnectRunSlots();
