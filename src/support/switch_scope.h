// Sets a switch for the length of a scope and puts the old value back on every way out.
#pragma once

class CSwitchScope {
public:
    CSwitchScope(int& target, int value) : target_(target), saved_(target) { target_ = value; }
    ~CSwitchScope() { target_ = saved_; }
    CSwitchScope(const CSwitchScope&) = delete;
    CSwitchScope& operator=(const CSwitchScope&) = delete;

private:
    int& target_;
    int saved_;
};
