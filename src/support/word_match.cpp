/*
 * Compares a stretch of text with a word in place, ignoring case, and accepts whole words only
 * where the kind of character changes at both ends.
 */
#include "support/word_match.h"

#include "support/char_class.h"

namespace {

enum class CharKind { Equals, Space, Word, Other };

CharKind KindOf(char c)
{
    if (c == '=')
        return CharKind::Equals;
    if (HasClass(c, CC_SPACE))
        return CharKind::Space;
    if (HasClass(c, CC_IDENT) || c == '.')
        return CharKind::Word;
    return CharKind::Other;
}

} // namespace

bool IsWordBoundary(char a, char b)
{
    return KindOf(a) != KindOf(b);
}

bool MatchWordAt(const char* text, size_t position, const char* word, size_t wordLength, bool wholeWord)
{
    const char* at = text + position;
    // The test for 0 stops at the end of the text, so nothing past it is read.
    for (size_t i = 0; i < wordLength; ++i)
        if (at[i] == 0 || ToUpperMap(at[i]) != ToUpperMap(word[i]))
            return false;
    if (!wholeWord || wordLength == 0)
        return true;
    if (position > 0 && !IsWordBoundary(at[-1], at[0]))
        return false;
    return IsWordBoundary(at[wordLength - 1], at[wordLength]);
}
