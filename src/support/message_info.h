// The message record that WaitDialog fills from its code string, and its composition: the text,
// title, icon style and info lines of one message.
#pragma once
#include "support/cir_object.h"

#include <array>
#include <cstdarg>
#include <deque>
#include <string>
#include <vector>

class CCirText;
class CMDIView;
class CMessageDlg;
class CThread;
class CViewDocument;
class CWnd;
struct CMeasureRec;
struct CMessageSource;

// WaitDialog flags.
constexpr int kMsgNoAnalysisChecks = 0x01;  // no analysis / netlist / first-quiet tests; never diverted
constexpr int kMsgNoBoxWhileRunning = 0x02; // no OK-only box with severity while an analysis runs
constexpr int kMsgNoErrorWindow = 0x40;     // not copied into the error window
constexpr int kMsgNoBox = 0x80;

// Box style bits: buttons in the low 4 bits, the icon in bits 4 to 7.
constexpr int kStyleButtonMask = 0x0F;
constexpr int kStyleIconMask = 0xF0;
constexpr int kButtonsYesNoCancel = 3;  // the button sets of Yes, No and Cancel and of Yes and No
constexpr int kButtonsYesNo = 4;
constexpr int kStyleErrorIcon = 0x10;
constexpr int kStyleQuestionIcon = 0x20;
constexpr int kStyleExclamationIcon = 0x30;
constexpr int kStyleProgramIcon = 0x80;
constexpr int kStyleSystemModal = 0x1000;

// Info lines: 20 slots, of which at most 19 are ever filled.
constexpr int kMaxInfoLines = 20;

// The context record of the code letter "Z".
struct CMessageContext {
    CWnd* parent = nullptr;
    CWnd* window = nullptr;        // its title becomes a "Window:" line
    CCirObject* part = nullptr;
    const char* extraText = nullptr;
    int selStart = 0;
    int selEnd = 0;
    const CMessageSource* source = nullptr;
    int level = -1;
    const char* label = nullptr;   // an info line with an empty value
    const CMeasureRec* expr = nullptr;   // an expression-error record
};

class CMessageInfo {
public:
    CMessageInfo() { Reset(); }
    CMessageInfo(const CMessageInfo&) = delete;
    CMessageInfo& operator=(const CMessageInfo&) = delete;

    // Every field 0, null or empty, except level -1 and the show-box flag 1.
    void Reset();

    // Composes text, title, caption word, style, beep and info lines (see message_info.cpp). args
    // are the arguments that remain after the code letters took theirs.
    void Build(int id, CCirText* gridText, const char* statementText, int styleGiven, int style,
               va_list args);
    void SetContext(const CMessageContext* context);
    void AddExprInfo(const CMeasureRec* record);
    // The name of the part the message concerns (see message_info.cpp); null without one.
    const char* PartName();
    // Whether the message is diverted into the case report of a multi-case analysis; isWarning (may
    // be null) tells whether the message is a warning.
    int CheckWarning(int* isWarning) const;

    // Adds an info line when there is room (count + 1 below 20); the count grows only when the label
    // or the value is a non-empty text. The texts must outlive the record; AddOwnedLine keeps a copy
    // of the value in the record.
    bool AddLine(const char* label, const char* value);
    bool AddOwnedLine(const char* label, std::string value);
    bool HasRoom(int extra = 1) const { return lineCount + extra < kMaxInfoLines; }
    // Whether an info line has the label (compared ignoring case).
    bool HasLineLabelled(const char* label) const;
    // Applies a message source as the code "W" does.
    void ApplySource(const CMessageSource* messageSource);
    void SetFileName(const char* name);
    // A copy of a text that lives as long as the record.
    const char* Keep(std::string value);

    std::string text;           // the message as finally shown
    std::string formattedText;  // after formatting, without the severity prefix
    std::string title;
    std::string caption;        // caption word; empty for a message without severity
    const char* extraText;
    int selStart;
    int selEnd;
    std::string fileName;       // at most 259 characters
    int style;
    int beepType;               // 0 none, 0x10 error sound, 0x30 exclamation sound
    int helpId;
    int posX;                   // offsets from the centre, in percent of half the work area
    int posY;
    CWnd* parent;
    CMDIView* view;             // the view given with "d"
    CViewDocument* document;    // recorded for "e"
    int* warnAgain;
    std::array<const char*, kMaxInfoLines> labels;
    std::array<const char*, kMaxInfoLines> values;
    int lineCount;
    std::string levelPartName;
    int linesApart;
    const char* severityOverride;
    int suppressible;
    int longCountDown;
    int storeInDocument;
    int modeless;
    CMessageDlg** modelessDlg;
    std::string* textTarget;
    CThread* run;
    int showBox;
    int flags;
    const char* checkBoxCaption;
    const CMessageSource* source;
    int level;
    CCirObject* part;
    // The message comes from inside a protected macro or subcircuit: its arguments are not shown and
    // the text names the definition that was called ("" when the origin is not protected).
    std::string protectedName;
    bool protectedMacro;

private:
    // Per-call copies of composed texts (window titles, level lines, part names ...): a nested
    // message cannot overwrite them.
    std::deque<std::string> kept_;
    std::string partName_;
    std::string scopeName_;
    bool scopeKnown_ = false;
};

// The caption words, with the literals "Error" and "Warning" while the captions are not loaded.
const char* ErrorCaptionWord();
const char* WarningCaptionWord();

// A format of the program with every conversion shown as "..." (for a message whose arguments
// would show a protected text).
std::string HideFormatArguments(const char* format);

// Appends text formatted with a format of the program (never a user's text) and its arguments.
void AppendFormatV(std::string& out, const char* format, va_list args);
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
