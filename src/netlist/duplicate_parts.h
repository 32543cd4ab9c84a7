// The parts defined twice in one scope: the elements read from netlist text, by level and name;
// equal neighbours after sorting are parts defined twice (an element of another level has another
// scoped name). Gathered by a walk of the run's object list: a hierarchy's elements come level
// after level, and while the levels rise each level's few are listed by themselves (a tree of
// millions of calls keeps no list of them all). An element of an earlier level after a later one
// (an interface, a generated call) has the whole list sorted. The walk of the element names
// (CThread::SyncElementNameTable) takes in the components it reads; CThread::CollectDuplicateParts
// goes on from the last node that walk read.
#pragma once
#include <cstddef>
#include <vector>

struct CCirAttrValue;
class CCirRecord;
class CLinkList;
class CShortText;
class CThread;
struct CLinkNode;

class CDuplicateParts {
public:
    // The texts of the run's duplicateParts before the walk: what it lists follows them.
    explicit CDuplicateParts(size_t listedBefore) : listedBefore_(listedBefore) {}

    // Takes in a component the walk meets in list order, with its first PART attribute (or null);
    // false once it takes in no more (the rest is left to Finish).
    bool Take(CThread& run, const CCirRecord& element, const CCirAttrValue* part);
    // The walk that took the components in read the list up to this node.
    void ReadThrough(const CLinkNode* last) { last_ = last; }
    // Takes in the components after the last node read (all of them when none was) and lists the
    // parts defined twice in the run's duplicateParts.
    void Finish(CThread& run, const CLinkList& objects);

private:
    struct Named {
        int level;
        const CShortText* name;
        const CCirRecord* element;
    };
    // Lists the parts of named_ defined more than once, in the order of level and name.
    void Report(CThread& run);

    // The most elements of one level kept from one walk to the next: a large flat netlist's are
    // taken in by the second walk alone, which lists them as it goes (they are not kept through
    // the passes between the walks).
    static constexpr size_t kMostKept = 4096;

    size_t listedBefore_;
    std::vector<Named> named_;   // the current level's (the whole list's once not rising)
    bool rising_ = true;
    bool givenUp_ = false;   // a level had more than kMostKept: the second walk starts afresh
    bool finishing_ = false;   // the second walk (Finish) keeps nothing beyond itself
    const CLinkNode* last_ = nullptr;
};
