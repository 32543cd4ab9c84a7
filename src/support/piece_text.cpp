// A long text kept as the pieces it repeats (support/piece_text.h).
#include "support/piece_text.h"

#include <algorithm>
#include <new>
#include <unordered_map>

struct CPieceText::WordIndex {
    std::unordered_map<std::string_view, uint32_t> byText;   // views into words_ (strings not moved: see Word)
};

// These members are defined here because destroying the index needs the complete WordIndex. A
// moved-from object has no index left.
CPieceText::CPieceText() : index_(std::make_unique<WordIndex>()) {}
CPieceText::~CPieceText() = default;
CPieceText::CPieceText(CPieceText&&) noexcept = default;
CPieceText& CPieceText::operator=(CPieceText&&) noexcept = default;

// Gives the number of a text, adding it when new. Once the index is gone, equal texts are no
// longer found and get a new number with each call.
uint32_t CPieceText::Word(std::string_view text)
{
    if (!index_)
        return NewWord(text);
    // A short ring of recent numbers is tried before hashing. The size test keeps a slot from
    // reading past words_ while few words exist.
    for (const uint32_t recent : recent_)
        if (recent < words_.size() && words_[recent] == text)
            return recent;
    const auto found = index_->byText.find(text);
    const uint32_t word = found != index_->byText.end() ? found->second : NewWord(text);
    recent_[recentNext_] = word;
    recentNext_ = (recentNext_ + 1) % kRecent;
    return word;
}

uint32_t CPieceText::NewWord(std::string_view text)
{
    // The number must fit in the bits an item leaves below its kind.
    if (words_.size() > kIndexMask)
        throw std::bad_alloc();
    const auto word = static_cast<uint32_t>(words_.size());
    // A word's own text is kept on the heap (the index views it), also a short one: a vector that
    // grows moves its strings, and a short string's characters move with it.
    std::string kept;
    // Room for sizeof(std::string) characters is more than a string holds inside itself, so this
    // takes a heap block, which the move below hands over unchanged.
    kept.reserve(std::max<size_t>(text.size(), sizeof(std::string)));
    kept.assign(text);
    words_.push_back(std::move(kept));
    // The view must be of the stored copy: kept has been moved from, and the caller's text may not
    // last.
    if (index_)
        index_->byText.emplace(words_.back(), word);
    return word;
}

int32_t CPieceText::Outer(int32_t path) const
{
    return path >= 0 && static_cast<size_t>(path) < paths_.size() ? paths_[static_cast<size_t>(path)].outer : kNoPath;
}

// Stores three words and their summed length. Equal frames are not merged, so keep the number for
// reuse.
uint32_t CPieceText::Frame(std::string_view before, std::string_view between, std::string_view after)
{
    if (frames_.size() > kIndexMask || before.size() + between.size() + after.size() > UINT32_MAX)
        throw std::bad_alloc();
    const uint32_t b = Word(before), m = Word(between), a = Word(after);
    frames_.push_back({b, m, a, static_cast<uint32_t>(before.size() + between.size() + after.size())});
    return static_cast<uint32_t>(frames_.size() - 1);
}

// Adds a node that hangs word below outer. The length counts the joining dot: "bc" below "a" gives
// 1 + 1 + 2 = 4 for "a.bc". WritePath follows both numbers unchecked, so pass only kNoPath or
// numbers given by Path and Word.
int32_t CPieceText::Path(int32_t outer, uint32_t word)
{
    const size_t length =
        (outer == kNoPath ? 0 : PathLength(outer) + 1) + (word < words_.size() ? words_[word].size() : 0);
    if (paths_.size() > kIndexMask || length > UINT32_MAX)
        throw std::bad_alloc();
    paths_.push_back({outer, word, static_cast<uint32_t>(length)});
    return static_cast<int32_t>(paths_.size() - 1);
}

void CPieceText::Reserve(size_t paths, size_t items)
{
    paths_.reserve(paths_.size() + paths);
    items_.reserve(items_.size() + items);
}

size_t CPieceText::PathLength(int32_t path) const
{
    return path >= 0 && static_cast<size_t>(path) < paths_.size() ? paths_[static_cast<size_t>(path)].length : 0;
}

uint32_t CPieceText::Item(uint32_t kind, size_t index)
{
    // A larger index would spill into the kind bits.
    if (index > kIndexMask)
        throw std::bad_alloc();
    return (kind << kKindShift) | static_cast<uint32_t>(index);
}

// A text item holds the end of its run in plain_, not the start. "ab" and "cd" in a row leave one
// item 4; after a word, "e" adds an item 5, which WriteTo copies from 4 to 5.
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
    // An unknown number adds neither an item nor length, so length_ stays equal to what WriteTo
    // gives.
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

// Writes the path twice, the second time without its last word: the frame "<", ">", ";" with the
// path "a.b" reads "<a.b>a;", length 3 + 3 + 1 = 7. A path with no outer leaves the second place
// empty.
void CPieceText::AppendFramed(uint32_t frame, int32_t path)
{
    if (frame >= frames_.size() || path < 0 || static_cast<size_t>(path) >= paths_.size())
        return;
    items_.push_back(Item(kFrame, frame));
    items_.push_back(Item(kPath, static_cast<size_t>(path)));   // read with the frame, never alone
    length_ += frames_[frame].length + PathLength(path) + PathLength(Outer(path));
}

void CPieceText::WritePath(std::string& out, int32_t path, std::vector<uint32_t>& chain) const
{
    // Nodes link from the innermost word outwards, so the words are gathered first and written
    // backwards: c, b, a becomes "a.b.c". The caller lends chain so that its memory serves many
    // paths.
    chain.clear();
    for (; path != kNoPath; path = paths_[static_cast<size_t>(path)].outer)
        chain.push_back(paths_[static_cast<size_t>(path)].word);
    for (size_t i = chain.size(); i-- > 0;) {
        out += words_[chain[i]];
        if (i > 0)
            out += '.';
    }
}

void CPieceText::WriteTo(std::string& out) const
{
    out.reserve(out.size() + length_);
    std::vector<uint32_t> chain;   // a path's words, innermost first
    // Where the next plain run starts, which is the end of the last one.
    size_t plainAt = 0;
    for (size_t at = 0; at < items_.size(); ++at) {
        const uint32_t item = items_[at];
        const uint32_t index = item & kIndexMask;
        switch (item >> kKindShift) {
        case kText:
            out.append(plain_, plainAt, index - plainAt);
            plainAt = index;
            break;
        case kWord: out += words_[index]; break;
        case kPath: WritePath(out, static_cast<int32_t>(index), chain); break;
        default: {
            const FrameNode& frame = frames_[index];
            // Steps over the path item that AppendFramed put behind the frame; read alone, it
            // would be written once more.
            const auto path = static_cast<int32_t>(items_[++at] & kIndexMask);
            out += words_[frame.before];
            WritePath(out, path, chain);
            out += words_[frame.between];
            WritePath(out, paths_[static_cast<size_t>(path)].outer, chain);
            out += words_[frame.after];
            break;
        }
        }
    }
}

// Drops the word lookup once the text is built. Appending by number and WriteTo still work, as
// they do not use the index.
void CPieceText::Finish()
{
    // The arrays keep the room they grew: a large one's room beyond what it holds was never
    // written and takes no memory, where a copy at its size would take both for a moment.
    index_.reset();
}

size_t CPieceText::KeptBytes() const
{
    // The index is not counted, and the arrays count by what they hold, not by their room. Words
    // count by capacity because NewWord reserves more than a short text needs.
    size_t bytes = sizeof(*this) + plain_.size() + items_.size() * sizeof(uint32_t) + paths_.size() * sizeof(PathNode) +
                   frames_.size() * sizeof(FrameNode) +
                   words_.size() * sizeof(std::string);
    for (const std::string& word : words_)
        bytes += word.capacity() + 1;
    return bytes;
}
