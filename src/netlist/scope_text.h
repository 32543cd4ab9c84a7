// The text of a level's scope, held by reference: the level, copies of its scope and the node
// table (for the names of the level it keeps in their pieces) read one text. A short scope's text
// is its characters behind a count of references, in one block; a long scope's is a std::string
// that the scopes inside a chain write behind its length (level_table.cpp), which moves its
// characters: read it where it stands (Chars), never by a kept pointer to its characters. The
// count takes no lock: run objects and their tables live on the one user-interface thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CScopeText {
public:
    // The block a text is kept in: a fixed text's characters follow it.
    struct CBlock {
        uint32_t references = 1;
        bool grows = false;
    };
    struct CGrowingBlock : CBlock {
        std::string text;
    };

    CScopeText() = default;
    CScopeText(const CScopeText& other) noexcept : block_(other.block_) { Hold(); }
    CScopeText(CScopeText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    CScopeText& operator=(const CScopeText& other) noexcept
    {
        CScopeText copy(other);
        return *this = static_cast<CScopeText&&>(copy);
    }
    CScopeText& operator=(CScopeText&& other) noexcept
    {
        if (this != &other) {
            Release();
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~CScopeText() { Release(); }

    // A text of exactly these pieces, which never changes (std::bad_alloc when memory runs out).
    static CScopeText Fixed(std::string_view first, std::string_view second = {}, std::string_view third = {});
    // A text that scopes inside it may write behind (std::bad_alloc when memory runs out).
    static CScopeText Growing(std::string text);

    explicit operator bool() const { return block_ != nullptr; }
    const CBlock* Block() const { return block_; }
    bool Grows() const { return block_ && block_->grows; }
    // The characters as they stand now ("" for none).
    const char* Chars() const { return Chars(block_); }
    static const char* Chars(const CBlock* block)
    {
        if (!block)
            return "";
        return block->grows ? static_cast<const CGrowingBlock*>(block)->text.data() : FixedChars(block);
    }
    // The characters of a fixed text's block, read without the block.
    static const char* FixedChars(const CBlock* block) { return reinterpret_cast<const char*>(block + 1); }
    // A growing text's string, to write behind (null for a fixed text or none).
    std::string* GrowingString() const { return block_ && block_->grows ? &static_cast<CGrowingBlock*>(block_)->text : nullptr; }
    friend bool operator==(const CScopeText& a, const CScopeText& b) { return a.block_ == b.block_; }

private:
    explicit CScopeText(CBlock* block) : block_(block) {}
    void Hold() const
    {
        if (block_)
            ++block_->references;
    }
    void Release();
    CBlock* block_ = nullptr;
};
