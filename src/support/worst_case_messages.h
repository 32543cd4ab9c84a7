// The worst-case analysis's collection of messages: while it is installed, every delivered message
// goes into the worst-case report instead of being shown.
#pragma once

class CWorstCaseMessages {
public:
    virtual ~CWorstCaseMessages() = default;
    virtual void AddMessage(const char* title, const char* text) = 0;
};

// The collection while it is on, else null.
CWorstCaseMessages* GetWorstCaseMessages();
void SetWorstCaseMessages(CWorstCaseMessages* collector);
