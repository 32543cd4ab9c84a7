// Test doubles of the message routine's surroundings: a presenter that records what would reach the
// user, stand-ins for runs, parts, windows, documents and the analysis document, and a fixture that
// installs them and leaves the program-wide message state as a fresh start has it.
#pragma once
#include "support/limits_window.h"
#include "support/worst_case_messages.h"
#include "support/demo_player.h"
#include "platform/folders.h"
#include "support/main_frame.h"
#include "platform/mdi_view.h"
#include "support/cir_object.h"
#include "support/model_check_report.h"
#include "support/current_run.h"
#include "support/message_source.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "support/analysis_messages.h"
#include "support/math_error.h"
#include "support/message_delivery.h"
#include "support/message_dialog.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/verbose_log.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testdoubles {

// What one box showed when it opened, and how it ended.
struct RecordedBox {
    bool plain = false;
    bool modeless = false;
    CWnd* parent = nullptr;
    int helpId = 0;
    std::string title;
    std::string text;
    int style = 0;
    MessageIcon icon = MessageIcon::kNone;
    bool infoShown = false;
    std::string infoText;
    std::string extraText;
    bool checkBoxShown = false;
    std::string checkBoxCaption;
    std::vector<MessageButton> buttons;
    int defaultButton = 0;
    int focusButton = 0;
    int result = 0;
};

class RecordingPresenter : public CPresenter {
public:
    // Answers a box; without one the default button is pressed.
    std::function<int(CMessageDlg&)> answer;

    // When set, the modal box cannot be created.
    bool failCreate = false;

    int RunMessageBox(CMessageDlg& box) override
    {
        if (failCreate)
            return -1;
        box.OnInitDialog();
        RecordedBox record = Snapshot(box);
        if (answer) {
            record.result = answer(box);
        } else {
            box.OnButton(box.DefaultButton());
            record.result = box.Result();
        }
        boxes.push_back(record);
        return record.result;
    }

    int OpenModelessBox(CMessageDlg& box) override
    {
        box.OnInitDialog();
        RecordedBox record = Snapshot(box);
        record.modeless = true;
        record.result = 1;
        boxes.push_back(record);
        return 1;
    }

    int PlainMessageBox(const char* text, const char* title, int style) override
    {
        RecordedBox record;
        record.plain = true;
        record.text = text ? text : "";
        record.title = title ? title : "";
        record.style = style;
        record.icon = IconOfStyle(style);
        record.result = DefaultAnswer(ButtonsOfStyle(style));
        boxes.push_back(record);
        return record.result;
    }

    void AddError(const CErrorEntry& entry) override { errors.push_back(entry); }
    bool IsErrorBarVisible() override { return errorBarVisible; }
    bool ErrorBarHasText() override { return errorBarHasText; }
    CWnd* GetActiveWindow() override { return activeWindow; }
    void SetFocus(CWnd* window) override { focused = window; }
    CWnd* GetMainWindow() override { return mainWindow; }
    CWnd* WindowFromHandle(void* handle) override
    {
        auto it = handles.find(handle);
        return it == handles.end() ? nullptr : it->second;
    }
    void BringToFront(CMDIView* view) override { broughtToFront.push_back(view); }
    void DisableMainFrame() override { events.push_back("disable"); }
    void EnableMainFrame() override { events.push_back("enable"); }
    std::string LoadHelpText(int helpId) override
    {
        auto it = helpTexts.find(helpId);
        return it == helpTexts.end() ? std::string() : it->second;
    }
    int SyntaxHelpTopic(int messageId) override
    {
        auto it = syntaxTopics.find(messageId);
        return it == syntaxTopics.end() ? 0 : it->second;
    }
    void ShowHelpContext(int topic) override { helpTopicsShown.push_back(topic); }
    std::string ShortcutText(int commandId) override { return shortcut; }
    // The password prompt: the files asked for, answered with passwordAnswer (1 confirmed with
    // password, 2 cancelled, 0 nobody to ask).
    int PromptPassword(const std::string& fileName, std::string* typed) override
    {
        passwordPrompts.push_back(fileName);
        if (passwordAnswer == 1)
            *typed = password;
        return passwordAnswer;
    }
    int passwordAnswer = 0;
    std::string password;
    std::vector<std::string> passwordPrompts;

    int PeekKey() override
    {
        if (keys.empty())
            return 0;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }
    int Beep(int type) override
    {
        beeps.push_back(type);
        return 1;
    }

    std::vector<RecordedBox> boxes;
    std::vector<CErrorEntry> errors;
    std::vector<int> beeps;
    std::vector<CMDIView*> broughtToFront;
    std::vector<std::string> events;
    std::vector<int> helpTopicsShown;
    std::deque<int> keys;
    std::map<int, std::string> helpTexts;
    std::map<int, int> syntaxTopics;
    std::map<void*, CWnd*> handles;
    std::string shortcut = "Ctrl+Z";
    bool errorBarVisible = false;
    bool errorBarHasText = false;
    CWnd* activeWindow = nullptr;
    CWnd* focused = nullptr;
    CWnd* mainWindow = nullptr;

private:
    static RecordedBox Snapshot(const CMessageDlg& box)
    {
        RecordedBox record;
        record.parent = box.Parent();
        record.helpId = box.HelpId();
        record.title = box.Title();
        record.text = box.Text();
        record.style = box.Style();
        record.icon = box.Icon();
        record.infoShown = box.InfoBoxShown();
        record.infoText = box.InfoText();
        record.extraText = box.ExtraText();
        record.checkBoxShown = box.CheckBoxShown();
        record.checkBoxCaption = box.CheckBoxCaption();
        record.buttons = box.Buttons();
        record.defaultButton = box.DefaultButton();
        record.focusButton = box.FocusButton();
        return record;
    }
};

class FakeWindow : public CWnd {
public:
    explicit FakeWindow(std::string title = {}, WndClass cls = WndClass::kOther) : title_(std::move(title)), cls_(cls) {}
    std::string GetWindowText() const override { return title_; }
    WndClass GetWndClass() const override { return cls_; }

private:
    std::string title_;
    WndClass cls_;
};

// A part with attribute values by id and by name.
class FakePart : public CCirObject {
public:
    FakePart(std::string name, int level = 1) : level_(level) { attrs[kAttrPart] = std::move(name); }
    int GetLevel() const override { return level_; }
    bool HasOwnKindAttribute() const override { return ownKind; }
    std::string GetAttrValue(CCirAttr attr) const override
    {
        if (attr.id == 0) {
            auto it = named.find(attr.name ? attr.name : "");
            return it == named.end() ? std::string() : it->second;
        }
        auto it = attrs.find(attr.id);
        return it == attrs.end() ? std::string() : it->second;
    }

    std::map<int, std::string> attrs;
    std::map<std::string, std::string> named;
    bool ownKind = true;

private:
    int level_;
};

// A run object: its error texts, level table, switches and what the message routine told it.
class FakeRun : public CRunMessageSite {
public:
    FakeRun() { SetRunMessageSiteRoutine(&FakeRun::SiteOf); }
    CThread* Token() { return reinterpret_cast<CThread*>(this); }

    std::string& ErrorText() override { return errorText; }
    std::string& DefinitionErrorText() override { return definitionErrorText; }
    bool HasLevelTable() const override { return !levels.empty(); }
    bool GetLevelInfo(int level, CRunLevelInfo& out) const override
    {
        auto it = levels.find(level);
        if (it == levels.end())
            return false;
        out = it->second;
        return true;
    }
    int MultiCaseSwitch() const override { return multiCase; }
    bool AnalysisRunning() const override { return analysisRunning; }
    CWnd* DocumentWindow() override { return documentWindow; }
    void SkipCase(int* status, const char* text) override
    {
        skipped.push_back({*status, text});
        if (*status != 15002 && *status != 15055 && *status != 15056)
            *status = 0;
    }
    void SetMessageSource(const CMessageSource* source) override { sources.push_back(source); }
    void SetElementMessageSource(CCirObject* part, CCirText* gridText, CJumpLocation*) override
    {
        elementSources.push_back({part, gridText});
    }
    std::string ExpandAttribute(CCirObject* part, CCirAttr attr) override { return expanded; }

    struct Skip {
        int status;
        std::string text;
    };
    std::string errorText;
    std::string definitionErrorText;
    std::map<int, CRunLevelInfo> levels;
    int multiCase = 0;
    bool analysisRunning = false;
    CWnd* documentWindow = nullptr;
    std::vector<Skip> skipped;
    std::vector<const CMessageSource*> sources;
    std::vector<std::pair<CCirObject*, CCirText*>> elementSources;
    std::string expanded;

private:
    static CRunMessageSite* SiteOf(CThread* run) { return reinterpret_cast<FakeRun*>(run); }
};

class FakeDocument : public CViewDocument {
public:
    FakeDocument(std::string path, int kind, CThread* run = nullptr) : path_(std::move(path)), kind_(kind), run_(run) {}
    CViewDocument* LinkedDocument() override { return linked; }
    std::string GetPath() const override { return path_; }
    int DocumentKind() const override { return kind_; }
    CThread* GetMainRun() override { return run_; }

    CViewDocument* linked = nullptr;

private:
    std::string path_;
    int kind_;
    CThread* run_;
};

class FakeView : public CMDIView {
public:
    FakeView(CViewDocument* doc, int kind) : doc_(doc), kind_(kind) {}
    CViewDocument* GetViewDocument() override { return doc_; }
    int ViewKind() const override { return kind_; }

private:
    CViewDocument* doc_;
    int kind_;
};

class FakeFrame : public CFrameWnd {
public:
    FakeFrame(CMDIView* view, int kind) : view_(view), kind_(kind) {}
    int FrameKind() const override { return kind_; }
    CMDIView* GetActiveView() override { return view_; }

private:
    CMDIView* view_;
    int kind_;
};

class FakeAnalysisDoc : public CAnalysisMessageDoc {
public:
    int CaseCount() const override { return cases; }
    bool CaseReportFirstSwitch() const override { return firstSwitch; }
    bool CaseReportSecondSwitch() const override { return secondSwitch; }
    bool OriginSwitch() const override { return originSwitch; }
    int UserFunctionCount() const override { return static_cast<int>(functions.size()); }
    std::string UserFunctionName(int index) const override { return functions.at(static_cast<size_t>(index)); }
    void SetGeneratedText(const std::string& text) override { generatedText = text; }
    void RemoveGeneratedObjects() override { ++removals; }

    int cases = 1;
    bool firstSwitch = false;
    bool secondSwitch = true;
    bool originSwitch = false;
    std::vector<std::string> functions;
    std::string generatedText;
    int removals = 0;
};

class FakeDemo : public CDemoPlayer {
public:
    bool IsPlaying() const override { return playing; }
    void StopWithProblem(const std::string& problemText) override { problems.push_back(problemText); }
    void RemoveHooks() override { ++hooksRemoved; }

    bool playing = true;
    std::vector<std::string> problems;
    int hooksRemoved = 0;
};

class RecordingWorstCase : public CWorstCaseMessages {
public:
    void AddMessage(const char* title, const char* text) override { messages.push_back({title, text}); }
    std::vector<std::pair<std::string, std::string>> messages;
};

class RecordingModelCheck : public CModelCheckReport {
public:
    void Write(const std::string& text) override { written += text; }
    std::string written;
};

class RecordingBatchSink : public CBatchReportSink {
public:
    struct Line {
        CWnd* parent;
        std::string title;
        std::string text;
    };
    void LogMessage(CWnd* parent, const char* title, const char* text) override
    {
        lines.push_back({parent, title, text});
    }
    std::vector<Line> lines;
};

// Installs the recording presenter and a main frame, and clears every switch the message routine
// reads, before and after a test.
class MessageEnvironment {
public:
    MessageEnvironment()
    {
        Clear();
        SetPresenter(&presenter);
        frame.countDownSeconds = 3;
        SetMainFrame(&frame);
    }
    ~MessageEnvironment() { Clear(); }
    MessageEnvironment(const MessageEnvironment&) = delete;
    MessageEnvironment& operator=(const MessageEnvironment&) = delete;

    static void Clear()
    {
        SetPresenter(nullptr);
        SetMainFrame(nullptr);
        SetBatchReportSink(nullptr);
        SetRunMessageSiteRoutine(nullptr);
        SetCurrentRunRoutine(nullptr);
        SetCurrentAnalysisMessageDoc(nullptr);
        SetWorstCaseMessages(nullptr);
        SetModelCheckReport(nullptr);
        SetDemoPlayer(nullptr);
        g_currentRunErrorTextHook = nullptr;
        ErrorCaption.clear();
        WarningCaption.clear();
        QuietSwitch = 0;
        DynamicUpdateSwitch = 0;
        DynamicMessageMarker = 0;
        DynamicErrorSwitch = 0;
        OpenLimitPreparing = 0;
        OpenLimitsWindow = nullptr;
        LogLevel = 0;
        if (CMathErrorSlot* slot = GetMathErrorSlot()) {
            str_free(&slot->text);
            slot->textCode = 0;
        }
    }

    RecordingPresenter presenter;
    CMainFrame frame;
};

} // namespace testdoubles
