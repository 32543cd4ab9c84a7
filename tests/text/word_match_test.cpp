/*
 * Runs two word-matching functions over tables of cases. One tells whether a boundary lies between
 * two neighbouring characters, the other whether a word stands at a given position of a text,
 * ignoring letter case and, on request, as a whole word.
 */
#include "support/word_match.h"

#include <gtest/gtest.h>

#include <cstring>

// The terminating zero is passed like any other character: '1' before it makes a boundary, '+'
// before it does not. Signs are not all of one kind either, since '=' is separated from '+'.
TEST(WordMatch, BoundariesLieBetweenKinds)
{
    const struct {
        char a;
        char b;
        bool boundary;
    } cases[] = {
        {'a', 'B', false}, {'a', '1', false}, {'_', 'x', false}, {'.', 'x', false},  // word characters
        {' ', '\t', false}, {'=', '=', false}, {'(', ')', false}, {'+', '\0', false},
        {'a', ' ', true},  {'a', '=', true},  {'=', ' ', true},  {'a', '(', true},
        {'$', 'a', true},  {'1', '\0', true}, {'=', '+', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWordBoundary(c.a, c.b), c.boundary) << "'" << c.a << "' '" << c.b << "'";
}

TEST(WordMatch, MatchAtAPosition)
{
    const struct {
        const char* text;
        size_t pos;
        const char* word;
        bool whole;
        bool match;
    } cases[] = {
        {"V(OUT)", 2, "out", false, true},
        {"V(OUT)", 2, "out", true, true},
        {"VOUT", 1, "out", false, true},
        {"VOUT", 1, "out", true, false},   // inside a word
        {"OUTPUT", 0, "out", true, false},  // continues as a word
        {"OUT", 0, "out", true, true},      // text start and end
        {"A=B", 2, "b", true, true},
        {"X.OUT", 2, "out", true, false},   // '.' is part of the word
        {"OU", 0, "out", false, false},     // the text ends first
        {"a+b", 1, "+", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchWordAt(c.text, c.pos, c.word, std::strlen(c.word), c.whole), c.match)
            << c.text << " @" << c.pos << " " << c.word;
}
