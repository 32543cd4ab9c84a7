// The current analysis document as the message routines see it: its case count and case-report
// switches, the origin switch, its user-function names and its generated text.
#pragma once
#include <string>

class CAnalysisMessageDoc {
public:
    virtual ~CAnalysisMessageDoc() = default;
    virtual int CaseCount() const = 0;
    // A case-stopping error is turned into a skipped-case line when the first switch is clear and
    // the second set.
    virtual bool CaseReportFirstSwitch() const = 0;
    virtual bool CaseReportSecondSwitch() const = 0;
    // When set, messages are recorded without their element.
    virtual bool OriginSwitch() const { return false; }
    virtual int UserFunctionCount() const { return 0; }
    virtual std::string UserFunctionName(int index) const { return {}; }
    // Shows the text on the analysis window (nothing for an empty text).
    virtual void SetGeneratedText(const std::string& text) {}
    // Removes the generated text objects.
    virtual void RemoveGeneratedObjects() {}
};

namespace analysis_messages_detail {
inline CAnalysisMessageDoc* current = nullptr;
} // namespace analysis_messages_detail

// The current analysis document, or null. (Header-only: the window-free code reads it before the
// analysis windows exist.)
inline CAnalysisMessageDoc* GetCurrentAnalysisMessageDoc()
{
    return analysis_messages_detail::current;
}
inline void SetCurrentAnalysisMessageDoc(CAnalysisMessageDoc* doc)
{
    analysis_messages_detail::current = doc;
}

// Makes the document the current analysis for the lifetime of the scope and puts the previous one
// back after it, also when the run inside throws. A nested analysis (an AC run serving another)
// shows itself while it runs and hands back to the outer one.
class CCurrentAnalysisMessageScope {
public:
    explicit CCurrentAnalysisMessageScope(CAnalysisMessageDoc& doc) : previous_(GetCurrentAnalysisMessageDoc())
    {
        SetCurrentAnalysisMessageDoc(&doc);
    }
    ~CCurrentAnalysisMessageScope() { SetCurrentAnalysisMessageDoc(previous_); }
    CCurrentAnalysisMessageScope(const CCurrentAnalysisMessageScope&) = delete;
    CCurrentAnalysisMessageScope& operator=(const CCurrentAnalysisMessageScope&) = delete;

private:
    CAnalysisMessageDoc* previous_;
};
