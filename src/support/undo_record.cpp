/*
 * Edits a vector of owned records and keeps current_ either -1 or a valid index as records are
 * removed.
 */
#include "support/undo_record.h"

#include <algorithm>
#include <new>

bool CTextPageUndoRecord::Store(const std::string& pageText, const CTextPageView& pageView)
{
    try {
        // The copy is the step that can throw; text and view change only after it has succeeded.
        std::string copy = pageText;
        text.swap(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    view = pageView;
    return true;
}

CUndoRecord* CUndoList::At(int index) const
{
    return index >= 0 && index < Count() ? records_[static_cast<size_t>(index)].get() : nullptr;
}

void CUndoList::DropAfterCurrent()
{
    // With current_ at -1 the new size is 0, so the whole history goes.
    records_.resize(static_cast<size_t>(current_ + 1));
}

void CUndoList::Append(std::unique_ptr<CUndoRecord> record)
{
    records_.push_back(std::move(record));
}

void CUndoList::DropCurrent()
{
    if (current_ < 0)
        return;
    records_.erase(records_.begin() + current_);
    // Dropping record 0 leaves -1, none current.
    --current_;
}

void CUndoList::DropOldest(int limit)
{
    const int drop = Count() - std::max(limit, 0);
    if (drop <= 0)
        return;
    // With 5 records and limit 3, two go: current 4 becomes 2, current 1 becomes -1.
    records_.erase(records_.begin(), records_.begin() + drop);
    // The current record went with them: what is left lies after it.
    current_ = current_ >= drop ? current_ - drop : -1;
}

void CUndoList::KeepFirst()
{
    records_.resize(std::min<size_t>(records_.size(), 1));
    if (current_ >= 0)
        current_ = 0;
}

void CUndoList::Clear()
{
    records_.clear();
    current_ = -1;
}

int UndoDepthForObjects(int objects)
{
    const int depth = static_cast<int>(1000.0 / (std::max(objects, 0) + 1) * 100.0);
    return std::clamp(depth, 10, 200);
}
