// Math errors: the program's own exception and the per-run slot of a pending math error.
#pragma once
#include <exception>
#include <string>

// The exception that guarded computations throw: a status code, a text and a value.
class CMathErrorStr : public std::exception {
public:
    CMathErrorStr(const char* text, int code, int value) : text_(text ? text : ""), code_(code), value_(value) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& Text() const { return text_; }
    std::string& Text() { return text_; }
    int Code() const { return code_; }
    int Value() const { return value_; }

private:
    std::string text_;
    int code_;
    int value_;
};

// A pending math error of one run (slot 0 also serves the user-interface thread).
struct CMathErrorSlot {
    int mathCode = 0;   // 0 none; 15071 a floating-point state is pending (fpuCode says which); else a status
    int fpuCode = 0;    // 129 invalid, 131 zero-divide, 132 overflow, 133 underflow
    char* text = nullptr;  // owned string: a message text kept for a later report (15060 / 15061)
    int textCode = 0;   // the status code that goes with the text
};

// The slot of the calling thread, or null.
CMathErrorSlot* GetMathErrorSlot();
// Stores a copy of text in the current slot (text code 0) and returns the stored copy.
const char* SetMathErrorText(const char* text);
