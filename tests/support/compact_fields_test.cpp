#include "support/compact_text.h"
#include "support/compact_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The schematic lists of a netlist element hold nothing: they must cost one pointer each, and
// behave as vectors once something is put in (copies are deep, clearing lets go).
TEST(CompactVectorTest, TakesOnePointerAndBehavesAsAVector)
{
    static_assert(sizeof(CCompactVector<std::string>) == sizeof(void*));
    CCompactVector<int> numbers;
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(numbers.begin(), numbers.end());
    for (const int number : numbers)
        ADD_FAILURE() << number;

    numbers.push_back(4);
    numbers.push_back(7);
    ASSERT_EQ(numbers.size(), 2u);
    numbers[1] = 9;
    EXPECT_EQ(numbers, (std::vector<int>{4, 9}));
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 9), numbers.end());

    CCompactVector<int> copy = numbers;
    copy[0] = 1;
    EXPECT_EQ(numbers, (std::vector<int>{4, 9}));
    EXPECT_EQ(copy, (std::vector<int>{1, 9}));

    copy.assign(3, -1);
    EXPECT_EQ(copy, (std::vector<int>{-1, -1, -1}));
    copy.assign(0, 5);
    EXPECT_TRUE(copy.empty());
    copy = {2, 3};
    EXPECT_EQ(copy, (std::vector<int>{2, 3}));
    copy = std::vector<int>{};
    EXPECT_TRUE(copy.empty());
    numbers = copy;
    EXPECT_TRUE(numbers.empty());
}

// An attribute's own name: empty costs one pointer; copies are deep; "" and null are empty.
TEST(CompactTextTest, TakesOnePointerAndCopiesItsText)
{
    static_assert(sizeof(CCompactText) == sizeof(void*));
    CCompactText name;
    EXPECT_TRUE(name.empty());
    EXPECT_STREQ(name.c_str(), "");
    name = std::string("Param:GAIN");
    CCompactText copy = name;
    name = "R";
    EXPECT_STREQ(copy.c_str(), "Param:GAIN");
    EXPECT_EQ(copy.str(), "Param:GAIN");
    EXPECT_TRUE(name == "R");
    name = "";
    EXPECT_TRUE(name.empty());
    copy = static_cast<const char*>(nullptr);
    EXPECT_TRUE(copy.empty());
    copy = name;
    EXPECT_TRUE(copy.empty());
}
