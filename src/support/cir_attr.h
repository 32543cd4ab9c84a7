// The key of a circuit object's attribute, small enough for the message routine's argument list.
#pragma once

// An attribute named by its id (below 256) or by its name. Passed by value, also through the
// message routine's argument list.
struct CCirAttr {
    int id;
    const char* name;   // used when id is 0
};
constexpr CCirAttr CirAttr(int id) { return {id, nullptr}; }
constexpr CCirAttr CirAttr(const char* name) { return {0, name}; }
