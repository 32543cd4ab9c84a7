// The floating-point scope of the message routine: while a message is composed and its box waits,
// the floating-point state of a running analysis must stay as it was. For now this only marks the
// places; the floating-point guard takes them over.
#pragma once

class CThread;

class MessageFpScope {
public:
    // Guards the run's math-error context, or the calling thread's without a run.
    explicit MessageFpScope(CThread* run) {}
    ~MessageFpScope() = default;
    MessageFpScope(const MessageFpScope&) = delete;
    MessageFpScope& operator=(const MessageFpScope&) = delete;

    // Resets the floating-point unit before a modal box runs.
    static void ResetUnit() {}
};
