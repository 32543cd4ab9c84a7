// A long text kept as the pieces it repeats (support/piece_text.h).
#include "support/piece_text.h"

#include <algorithm>
#include <new>
#include <unordered_map>

struct CPieceText::WordIndex {
    std::unordered_map<std::string_view, uint32_t> byText;   // views into words_ (strings not moved: see Word)
};

CPieceText::CPieceText() : index_(std::make_unique<WordIndex>()) {}
CPieceText::~CPieceText() = default;
CPieceText::CPieceText(CPieceText&&) noexcept = default;
CPieceText& CPieceText::operator=(CPieceText&&) noexcept = default;

uint32_t CPieceText::Word(std::string_view text)
{
    if (index_) {
        if (const auto found = index_->byText.find(text); found != index_->byText.end())
            return found->second;
    }
    if (words_.size() > kIndexMask)
        throw std::bad_alloc();
    const auto word = static_cast<uint32_t>(words_.size());
    // A word's own text is kept on the heap (the index views it), also a short one: a vector that
    // grows moves its strings, and a short string's characters move with it.
    std::string kept;
    kept.reserve(std::max<size_t>(text.size(), sizeof(std::string)));
    kept.assign(text);
    words_.push_back(std::move(kept));
    if (index_)
        index_->byText.emplace(words_.back(), word);
    return word;
}

int32_t CPieceText::Path(int32_t outer, uint32_t word)
{
    const size_t length =
        (outer == kNoPath ? 0 : PathLength(outer) + 1) + (word < words_.size() ? words_[word].size() : 0);
    if (paths_.size() > kIndexMask || length > UINT32_MAX)
        throw std::bad_alloc();
    paths_.push_back({outer, word, static_cast<uint32_t>(length)});
    return static_cast<int32_t>(paths_.size() - 1);
}

size_t CPieceText::PathLength(int32_t path) const
{
    return path >= 0 && static_cast<size_t>(path) < paths_.size() ? paths_[static_cast<size_t>(path)].length : 0;
}

uint32_t CPieceText::Item(uint32_t kind, size_t index)
{
    if (index > kIndexMask)
        throw std::bad_alloc();
    return (kind << kKindShift) | static_cast<uint32_t>(index);
}

void CPieceText::Append(std::string_view text)
{
    if (text.empty())
        return;
    plain_ += text;
    length_ += text.size();
    // A run of plain text right behind the last one joins it.
    if (!items_.empty() && items_.back() >> kKindShift == kText)
        items_.back() = Item(kText, plain_.size());
    else
        items_.push_back(Item(kText, plain_.size()));
}

void CPieceText::AppendWord(uint32_t word)
{
    if (word >= words_.size())
        return;
    items_.push_back(Item(kWord, word));
    length_ += words_[word].size();
}

void CPieceText::AppendPath(int32_t path)
{
    if (path < 0 || static_cast<size_t>(path) >= paths_.size())
        return;
    items_.push_back(Item(kPath, static_cast<size_t>(path)));
    length_ += paths_[static_cast<size_t>(path)].length;
}

void CPieceText::WriteTo(std::string& out) const
{
    out.reserve(out.size() + length_);
    std::vector<uint32_t> chain;   // a path's words, innermost first
    size_t plainAt = 0;
    for (const uint32_t item : items_) {
        const uint32_t index = item & kIndexMask;
        switch (item >> kKindShift) {
        case kText:
            out.append(plain_, plainAt, index - plainAt);
            plainAt = index;
            break;
        case kWord: out += words_[index]; break;
        default:
            chain.clear();
            for (int32_t path = static_cast<int32_t>(index); path != kNoPath; path = paths_[static_cast<size_t>(path)].outer)
                chain.push_back(paths_[static_cast<size_t>(path)].word);
            for (size_t i = chain.size(); i-- > 0;) {
                out += words_[chain[i]];
                if (i > 0)
                    out += '.';
            }
            break;
        }
    }
}

void CPieceText::Finish()
{
    // The arrays keep the room they grew: a large one's room beyond what it holds was never
    // written and takes no memory, where a copy at its size would take both for a moment.
    index_.reset();
}

size_t CPieceText::KeptBytes() const
{
    size_t bytes = sizeof(*this) + plain_.size() + items_.size() * sizeof(uint32_t) + paths_.size() * sizeof(PathNode) +
                   words_.size() * sizeof(std::string);
    for (const std::string& word : words_)
        bytes += word.capacity() + 1;
    return bytes;
}
