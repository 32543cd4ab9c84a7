/*
 * Links documents to their observers and to the list of open documents, and looks open documents
 * up by path. Document and observer keep plain pointers to each other, so Subscribe and
 * Unsubscribe edit both sides and each destructor removes itself from the other side. Notify walks
 * the observers by position, which is why leaving during a walk only empties an entry. The path
 * lookups go through FindOpenDocument, which walks the workspace's list.
 */
#include "support/document.h"

#include "platform/path_resolve.h"
#include "platform/presenter.h"
#include "support/allocation.h"
#include "support/file_utils.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <string>
#include <strings.h>


CDoc::~CDoc()
{
    // Without a workspace no document is open.
    if (WorkspaceStateInstalled())
        WorkspaceState().openDocuments.Remove(this);
    // An entry is null when its observer left during a notification that has not ended yet.
    for (CDocObserver* observer : observers_)
        if (observer)
            std::erase(observer->observed_, this);
}

CDocObserver::~CDocObserver()
{
    // Unsubscribe edits observed_, so the documents are taken from a copy.
    const std::vector<CDoc*> documents = observed_;
    for (CDoc* doc : documents)
        doc->Unsubscribe(*this);
}

void CDoc::Subscribe(CDocObserver& observer)
{
    if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end())
        return;
    observers_.push_back(&observer);
    observer.observed_.push_back(this);
}

void CDoc::Unsubscribe(CDocObserver& observer)
{
    const auto found = std::find(observers_.begin(), observers_.end(), &observer);
    if (found == observers_.end())
        return;
    // While a notification walks the list the entry is only emptied; the walk's end compacts it.
    if (notifying_ > 0)
        *found = nullptr;
    else
        observers_.erase(found);
    std::erase(observer.observed_, this);
}

void CDoc::Notify(const CDocChange& change)
{
    // The walk ends also when an observer throws (an undo step reports what it threw).
    struct CWalk {
        CDoc& doc;
        explicit CWalk(CDoc& d) : doc(d) { ++doc.notifying_; }
        ~CWalk()
        {
            // Notifications can nest; compacting at an inner end would shift entries under the
            // outer walk, so only the outermost does it.
            if (--doc.notifying_ == 0)
                std::erase(doc.observers_, nullptr);
        }
    } walk(*this);
    // Observers added by an observer come after the count taken here: they hear the next change.
    const size_t count = observers_.size();
    // Goes by index because an observer may subscribe another, and push_back can move the vector's
    // storage. Each entry is read when its turn comes, so one emptied earlier in the walk is
    // skipped.
    for (size_t i = 0; i < count; ++i)
        if (CDocObserver* observer = observers_[i])
            observer->OnDocChange(*this, change);
}

bool CDoc::HasView() const
{
    return std::any_of(observers_.begin(), observers_.end(),
                       [](const CDocObserver* observer) { return observer && observer->ShowsDocument(); });
}

void CDoc::NotifyChanged()
{
    Notify(CDocChange::Edited());
}

void CDocList::Init()
{
    // Only the list is reset; documents still linked keep their docNext and docPrev.
    head = nullptr;
    tail = nullptr;
    count = 0;
    insertMode = 2;
}

void CDocList::Add(CDoc* doc)
{
    // Set before the null check, so any Add makes the undo histories available to the allocator's
    // give-back step.
    MemoryGiveBackHook = &GiveBackUndoMemory;
    if (!doc)
        return;
    if (insertMode == 1) {
        doc->docPrev = nullptr;
        doc->docNext = head;
        if (head)
            head->docPrev = doc;
        else
            tail = doc;
        head = doc;
    } else {
        doc->docNext = nullptr;
        doc->docPrev = tail;
        if (tail)
            tail->docNext = doc;
        else
            head = doc;
        tail = doc;
    }
    ++count;
}

CDoc* CDocList::Remove(CDoc* doc)
{
    if (!doc)
        return nullptr;
    // The search comes before any unlinking: a document outside the list with null links would
    // otherwise set head and tail to null and lose the whole list. It also lets ~CDoc call this
    // for a document that was never added.
    CDoc* found = head;
    while (found && found != doc)
        found = found->docNext;
    if (!found)
        return nullptr;
    // Taken before the links are cleared, so a caller can go on from the result while removing.
    CDoc* next = doc->docNext;
    if (doc->docPrev)
        doc->docPrev->docNext = next;
    else
        head = next;
    if (next)
        next->docPrev = doc->docPrev;
    else
        tail = doc->docPrev;
    doc->docNext = nullptr;
    doc->docPrev = nullptr;
    --count;
    return next;
}

void GiveBackUndoMemory()
{
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc; doc = doc->docNext)
        doc->TrimUndoForMemory();
}

int64_t FileTimeOrOpenDoc(const char* path)
{
    // The kept time is that of the last read or save, so a later write to the file by another
    // program does not show in it.
    if (const CDoc* doc = FindOpenDocument(path))
        return doc->fileTime;
    return FileModTime(path);
}

CDoc* FindOpenDocument(const char* path)
{
    if (!path)
        return nullptr;
    // Both sides go through NativePath, so they are compared in the same form.
    const std::string wanted = NativePath(path);
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc; doc = doc->docNext)
        if (doc->window && !doc->path.empty() && strcasecmp(NativePath(doc->path).c_str(), wanted.c_str()) == 0)
            return doc;
    return nullptr;
}

int CheckFileNameInUse(CWnd* parent, CWnd* window, const char* path)
{
    const CDoc* doc = FindOpenDocument(path);
    if (!doc || doc->window == window)
        return 0;
    // Noted before the dialog, which can take the focus, so that it can be given back afterwards.
    CWnd* active = GetPresenter().GetActiveWindow();
    WaitDialog(nullptr, 0, "PE", parent, kStatusFileNameInUse, path);
    GetPresenter().SetFocus(active);
    return kStatusAlreadyReported;
}

void ReloadOpenTextDocument(const char* path)
{
    if (CDoc* doc = FindOpenDocument(path); doc && doc->IsTextDocument())
        doc->ReloadFromFile();
}
