// The schematic circuit document: a circuit document whose undo history keeps whole snapshots of
// its circuit. Before an edit changes anything it saves a snapshot record named after its action
// (SaveUndo); Undo and Redo exchange the live circuit with the current record, so one record
// serves both directions and a step costs a swap of list headers, not a copy.
#pragma once
#include "circuit/circuit_doc.h"

#include <memory>

struct CCircuitProperties;
struct CSteppingHeld;

// A snapshot record (kind 12): the circuit as it was (its drawn objects, grid texts with a text,
// sections and pages with texts of their own), the sections the panes showed and the run section;
// the step of the property sheet also holds the file sections the sheet changed
// (circuit/circuit_properties.h).
class CCirUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    CCircuit circuit;
    int paneSections[kPaneCount] = {0, 0, 0, 0};
    int runSection = -1;
    std::shared_ptr<CCircuitProperties> carried;
    // The step of the Stepping dialog also holds the stepped quantities of the analysis document
    // it changed (circuit/stepping_edit.h).
    std::shared_ptr<CSteppingHeld> stepping;
    // The banner settings of the dynamic modes (Dynamic AC, Dynamic DC) as they were before the
    // edit; held when the edit changed them with the banner (HoldBannerSettings): its remembered
    // place (a move) or Place Text (a deleted banner). Undo and Redo exchange the held ones.
    struct CBannerSettings {
        bool held = false;
        int32_t x = -1, y = -1;
        int32_t placeText = 1;
    };
    CBannerSettings banners[2];
};

class CCirDoc : public CCTDoc {
public:
    CCirDoc() : CCTDoc(kDocSchematic) {}

    // A snapshot record for kind 12; the base's records for the other kinds.
    std::unique_ptr<CUndoRecord> MakeUndoRecord(int kind, const char* name) override;
    // Drops the oldest records over the depth the circuit's object count allows
    // (UndoDepthForObjects), then makes the record.
    void NewUndoRecord(int kind, const char* name) override;
    // Saves a snapshot of the circuit named name: 0 (also while nothing is recorded), 15002 when no
    // record could be made, 15055 when the copy ran out of memory (message 15002 shown). On a
    // failure the record is removed again and the circuit and the other records are unchanged.
    // Older object records (kind 7) that name a live object are moved to its copy in the snapshot.
    int SaveUndo(const char* name) override;
    // Exchanges the live circuit, the panes' sections and the run section with the current record,
    // restamps the origin tags, marks the document changed and tells the observers (NotifyChanged,
    // then CDocChange::UndoStep with
    // kAfterSchematicUndo, or kAfterUndo while an analysis is open). A record with carried sections
    // exchanges them too and tells of a settings change first; so does one with stepped quantities.
    void UndoRedoStep() override;
};

// The edit under way, recorded in the current undo record, moves or deletes the banner of the
// modes of the flags (0x10 Dynamic AC, 0x20 Dynamic DC): the record takes their banner settings
// back and forth with its circuit.
void HoldBannerSettings(CCirDoc& doc, int bannerFlags);
