// A long text kept as the pieces it repeats: each distinct short text once, and paths (a text behind
// its outer path and a '.') as one small node each. The Info page of a deep hierarchy names every
// level's path and its caller's (X1.X2.X1 called from X1.X2), which written out is as long as the
// hierarchy is wide and deep; kept so, and each level's head line as one frame of its
// definition's texts around its path, it takes about 20 bytes a level, and it is written out only
// where someone reads it (CPageText, cirdata/circuit_records.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPieceText {
public:
    CPieceText();
    ~CPieceText();
    CPieceText(CPieceText&&) noexcept;
    CPieceText& operator=(CPieceText&&) noexcept;
    CPieceText(const CPieceText&) = delete;
    CPieceText& operator=(const CPieceText&) = delete;

    static constexpr int32_t kNoPath = -1;

    // A text that stands in many places, kept once: its number (std::bad_alloc when memory runs out).
    uint32_t Word(std::string_view text);
    // A path: the outer path's text, '.', and the word's; outer kNoPath: the word alone.
    int32_t Path(int32_t outer, uint32_t word);
    // The outer path a path was made behind (kNoPath for none or no such path).
    int32_t Outer(int32_t path) const;
    // A frame: the texts before a path, between it and its outer path, and after that, kept once as
    // words and written around many paths (the head line of every call of one definition).
    uint32_t Frame(std::string_view before, std::string_view between, std::string_view after);
    // Room for so many more paths and items, made at once (a listing knows its levels first).
    void Reserve(size_t paths, size_t items);

    // Appends a text, a word or a path to the text.
    void Append(std::string_view text);
    void AppendWord(uint32_t word);
    void AppendPath(int32_t path);
    // Appends the frame's texts around the path and its outer path (if any): two items.
    void AppendFramed(uint32_t frame, int32_t path);

    // The length of the whole text, and the text written out (appended to out).
    size_t Length() const { return length_; }
    size_t PathLength(int32_t path) const;
    void WriteTo(std::string& out) const;
    // Ends the building: the look-up of words by their text goes.
    void Finish();
    // The bytes the pieces hold (the room the arrays grew beyond them aside): a text whose pieces
    // hold no fewer bytes than it has characters is better kept written out.
    size_t KeptBytes() const;

private:
    // One item of the text in 32 bits: its kind in the top two, then a word, a path, a frame (the
    // next item, a path's, holds the path it is written around), or for a run of plain text where
    // it ends in plain_ (it starts where the run before it ended).
    static constexpr uint32_t kKindShift = 30, kIndexMask = (1u << kKindShift) - 1;
    static constexpr uint32_t kText = 0, kWord = 1, kPath = 2, kFrame = 3;
    static uint32_t Item(uint32_t kind, size_t index);   // std::bad_alloc past 30 bits
    struct PathNode {
        int32_t outer;
        uint32_t word;
        uint32_t length;   // of the whole path
    };
    struct FrameNode {
        uint32_t before, between, after;   // words
        uint32_t length;                   // of the three
    };
    struct WordIndex;
    uint32_t NewWord(std::string_view text);
    void WritePath(std::string& out, int32_t path, std::vector<uint32_t>& chain) const;
    // The words last asked for, compared before the index is: texts that repeat in turn (the
    // parts of a hierarchy's paths, X1 and X2 of every call) are found without hashing.
    static constexpr size_t kRecent = 4;

    std::vector<std::string> words_;
    std::vector<PathNode> paths_;
    std::vector<FrameNode> frames_;
    std::vector<uint32_t> items_;
    std::string plain_;
    size_t length_ = 0;
    std::unique_ptr<WordIndex> index_;   // words by their text while the text is built
    uint32_t recent_[kRecent] = {};      // word numbers (those not made yet are not compared)
    size_t recentNext_ = 0;
};
