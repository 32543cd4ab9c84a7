#include "support/name_array.h"

#include "support/char_class.h"

#include <algorithm>
#include <strings.h>

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string UpperKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = ToUpperMap(c);
    return key;
}

} // namespace

int CNameArray::Find(const std::string& name) const
{
    const auto found = index_.find(UpperKey(name));
    return found == index_.end() ? -1 : found->second;
}

bool CNameArray::Add(const char* name)
{
    if (!name || !*name)
        return false;
    // The name added last is passed over without a copy: a listing adds the same file for many levels.
    if (strcasecmp(name, lastName_.c_str()) == 0)
        return false;
    const std::string text = name;
    lastIndex_ = Find(text);
    lastName_ = text;
    if (lastIndex_ != -1)
        return false;
    names_.push_back(text);
    lastIndex_ = static_cast<int>(names_.size()) - 1;
    index_.emplace(UpperKey(text), lastIndex_);
    return true;
}

void CNameArray::Merge(const std::vector<std::string>& other)
{
    names_.clear();
    index_.clear();
    lastName_.clear();
    lastIndex_ = -1;
    for (const std::string& name : other)
        Add(name);
}

int CNamedBufArray::Find(const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (SameName(entries[i].name, name))
            return static_cast<int>(i);
    return -1;
}

int CNamedBufArray::FindOrAdd(const char* name)
{
    if (!name)
        return -1;
    const std::string text = name;
    if (lastIndex_ != -1 && SameName(text, lastName_))
        return lastIndex_;
    lastIndex_ = Find(text);
    lastName_ = text;
    if (lastIndex_ == -1) {
        MakeRoomForOne();
        entries.emplace_back(text);
        lastIndex_ = static_cast<int>(entries.size()) - 1;
    }
    return lastIndex_;
}

int CNamedBufArray::Add(const CNamedBuf& entry)
{
    MakeRoomForOne();
    entries.push_back(entry);
    return static_cast<int>(entries.size()) - 1;
}

void CNamedBufArray::SetSize(int count, int growStep)
{
    if (growStep != -1)
        growStep_ = std::max(growStep, 0);
    const size_t size = static_cast<size_t>(std::max(count, 0));
    entries.resize(size);
    // A cached index past the end would name an entry that is gone.
    if (lastIndex_ >= static_cast<int>(size)) {
        lastName_.clear();
        lastIndex_ = -1;
    }
}

void CNamedBufArray::MakeRoomForOne()
{
    if (entries.size() < entries.capacity())
        return;
    const size_t step = growStep_ > 0 ? static_cast<size_t>(growStep_)
                                      : std::clamp<size_t>(entries.size() / 8, 4, 1024);
    entries.reserve(entries.size() + step);
}
