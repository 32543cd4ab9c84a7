// The run object (CThread) as the message routines see it, and the run of the circuit in analysis.
//
// The run object implements CRunMessageSite; the run subsystem installs the routine that gives the
// site of a run, and the routine that names the current run. Without them no run is known.
#pragma once
#include "support/cir_attr.h"

#include <string>

class CCirObject;
class CCirText;
class CThread;
class CWnd;
struct CJumpLocation;
struct CMathErrorContext;
struct CMessageSource;

// One loaded circuit level of a run (level 1 is the circuit itself).
struct CRunLevelInfo {
    int ownerKind = 0;             // the kind of the element that owns the level; 22 a macro
    int sourceIndex = -1;          // source-file index of the level's file
    std::string scopeName;
    CCirObject* owner = nullptr;   // the element that owns the level, null when none
    CCirObject* protectedCall = nullptr;   // inside a protected macro or subcircuit: the call of the
    std::string protectedName = {};        // outermost protected definition, its name and whether it
    bool protectedMacro = false;           // is a macro (nothing inside it may be shown)
};
constexpr int kLevelOwnerMacro = 22;

class CRunMessageSite {
public:
    virtual ~CRunMessageSite() = default;
    // The text of the run's last stored report (read for status 15060).
    virtual std::string& ErrorText() = 0;
    // The definition-error text (written for a message stored in its document).
    virtual std::string& DefinitionErrorText() = 0;
    virtual bool HasLevelTable() const { return false; }
    virtual bool GetLevelInfo(int level, CRunLevelInfo& out) const { return false; }   // false: no such level
    // Non-zero when an error in one case must not stop a multi-case analysis.
    virtual int MultiCaseSwitch() const { return 0; }
    // True while the analysis the run belongs to runs its cases.
    virtual bool AnalysisRunning() const { return false; }
    // True while the run generates its netlist (1 while CThread::generate runs).
    bool IsGeneratingNetlist() const { return generatingFlag != 0; }
    int32_t generatingFlag = 0;
    // Set while the run reads its definitions again quietly (CThread::UpdateDefinitions): its messages
    // reach only a caller's own text target or the document that stores definition errors.
    bool ReadingQuietly() const { return quietReading != 0; }
    int quietReading = 0;
    virtual CWnd* DocumentWindow() { return nullptr; }   // the window of the run's circuit document, or null
    // Reports the current case as skipped with the status and text; the status becomes 0 unless it
    // is 15002, 15055 or 15056.
    virtual void SkipCase(int* status, const char* text) = 0;
    // Records where the message being built comes from, for the circuit's error report; then the
    // same for a part or a grid text (both null: no element), into place unless it is null.
    virtual void SetMessageSource(const CMessageSource* source) {}
    virtual void SetElementMessageSource(CCirObject* part, CCirText* gridText, CJumpLocation* place) {}
    // The run's own floating-point guard state (null: the calling thread's context serves).
    virtual CMathErrorContext* MathErrorContext() { return nullptr; }
    // The part's value of the attribute with the run's symbols substituted, or "" when it has none.
    virtual std::string ExpandAttribute(CCirObject* part, CCirAttr attr) { return {}; }
};

using RunMessageSiteRoutine = CRunMessageSite* (*)(CThread* run);
using CurrentRunRoutine = CThread* (*)();
void SetRunMessageSiteRoutine(RunMessageSiteRoutine routine);
void SetCurrentRunRoutine(CurrentRunRoutine routine);
bool CurrentRunRoutineInstalled();

// The site of a run; null for a null run or while no routine is installed.
CRunMessageSite* RunMessageSite(CThread* run);

// The run of the circuit document in analysis on the calling thread (its main run on the
// user-interface thread); null when no circuit is in analysis.
CThread* GetCurrentRunThread();

using CurrentRunErrorTextHook = std::string* (*)();
extern CurrentRunErrorTextHook g_currentRunErrorTextHook;

// The error text of the run in analysis on the calling thread; null when no circuit is in analysis.
// The hook, when set, answers; otherwise the current run's site.
std::string* GetCurrentRunErrorText();
