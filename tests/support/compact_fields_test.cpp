#include "support/compact_text.h"
#include "support/compact_value.h"
#include "support/compact_vector.h"
#include "support/lent_room.h"
#include "support/short_text.h"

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

// An object's file data: one pointer in the record; copies share the value (as a shared pointer's
// copies do) and keep it alive when the first lets go; emptying, by null or an empty pointer, lets go.
TEST(CompactSharedTest, TakesOnePointerAndSharesItsValue)
{
    static_assert(sizeof(CCompactShared<std::string>) == sizeof(void*));
    CCompactShared<std::string> data;
    EXPECT_FALSE(data);
    EXPECT_TRUE(data == nullptr);
    EXPECT_EQ(data.get(), nullptr);
    EXPECT_EQ(data.Get(), nullptr);

    auto text = std::make_shared<std::string>("Res");
    data = text;
    ASSERT_TRUE(data);
    EXPECT_EQ(data.get(), text.get());
    EXPECT_EQ(*data, "Res");
    EXPECT_EQ(data->size(), 3u);
    EXPECT_EQ(text.use_count(), 2);

    CCompactShared<std::string> copy = data;
    EXPECT_TRUE(copy == data);
    EXPECT_EQ(text.use_count(), 3);
    data = std::make_shared<std::string>("Cap");   // a value of its own: the copy keeps the first
    EXPECT_FALSE(copy == data);
    EXPECT_EQ(*copy, "Res");
    EXPECT_EQ(text.use_count(), 2);

    text.reset();
    const std::shared_ptr<const std::string> kept = copy;
    copy = nullptr;
    EXPECT_FALSE(copy);
    EXPECT_EQ(*kept, "Res");
    EXPECT_EQ(kept.use_count(), 1);

    copy = data;
    data = std::shared_ptr<const std::string>();
    EXPECT_TRUE(data == nullptr);
    EXPECT_EQ(*copy, "Cap");
    CCompactShared<std::string> moved = std::move(copy);
    EXPECT_EQ(*moved, "Cap");
    moved = data;   // an empty copy
    EXPECT_FALSE(moved);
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

// An element's attributes and pins: one pointer in the record, the count kept with the items, and
// every vector operation the readers use keeps the items' values (strings that own memory among
// them, so that the sanitizers see a lost or doubly destroyed item).
TEST(CompactVectorTest, KeepsItsItemsThroughEveryChange)
{
        const std::string longText(40, 'x');   // beyond a std::string's own buffer
    CCompactVector<std::string> items;
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(items.begin(), items.end());
    EXPECT_EQ(items.capacity(), 0u);

    items.push_back("a");
    items.emplace_back(longText);
    // An item of the list itself, added while the list has to grow, is copied whole.
    ASSERT_EQ(items.capacity(), 2u);
    items.push_back(items[1]);
    EXPECT_EQ(items, (std::vector<std::string>{"a", longText, longText}));
    EXPECT_EQ(items.front(), "a");
    EXPECT_EQ(items.back(), longText);

    items.insert(items.begin() + 1, "b");
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", longText, longText}));
    EXPECT_EQ(*items.erase(items.begin() + 2), longText);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", longText}));
    EXPECT_EQ(erase_if(items, [](const std::string& item) { return item.size() == 1; }), 2u);
    EXPECT_EQ(items, (std::vector<std::string>{longText}));

    // Copies are deep; a moved-from list is empty.
    CCompactVector<std::string> copy = items;
    copy[0] = "c";
    EXPECT_EQ(items, (std::vector<std::string>{longText}));
    CCompactVector<std::string> moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved, (std::vector<std::string>{"c"}));
    const std::vector<std::string> asVector = moved;
    EXPECT_EQ(asVector, (std::vector<std::string>{"c"}));
    moved = std::vector<std::string>{"d", "e"};
    EXPECT_EQ(moved, (std::vector<std::string>{"d", "e"}));

    // With room to spare an item of the list itself is made in its place, a whole copy.
    CCompactVector<std::string> spare;
    spare.reserve(3);
    spare.push_back(longText);
    spare.emplace_back(spare[0]);
    spare.emplace_back(spare[1], 0, 2);
    EXPECT_EQ(spare, (std::vector<std::string>{longText, longText, "xx"}));
    EXPECT_EQ(spare.capacity(), 3u);

    // Sizing: resize makes default items or copies, shrinking destroys the tail, the room is exact
    // after reserve and shrink_to_fit, and clear lets go of the block.
    CCompactVector<std::string> sized;
    sized.resize(3);
    EXPECT_EQ(sized, (std::vector<std::string>{"", "", ""}));
    sized.push_back(longText);
    EXPECT_EQ(sized[3], longText);
    sized.resize(1);
    EXPECT_EQ(sized, (std::vector<std::string>{""}));
    sized.reserve(8);
    EXPECT_EQ(sized.capacity(), 8u);
    sized.shrink_to_fit();
    EXPECT_EQ(sized.capacity(), 1u);
    sized.assign(2, "f");
    EXPECT_EQ(sized, (std::vector<std::string>{"f", "f"}));
    sized.erase(sized.begin());
    EXPECT_EQ(sized, (std::vector<std::string>{"f"}));
    sized.clear();
    EXPECT_TRUE(sized.empty());
    EXPECT_EQ(sized.capacity(), 0u);
}

// A record made in bulk lends its first attributes and pins room in its own block: the list keeps its
// items there, never frees the room (the sanitizer build would see a free of the buffer below), and
// carries its items over to a block of its own when it outgrows the room or is moved from.
TEST(CompactVectorTest, LentRoomHoldsTheFirstItemsAndIsNeverFreed)
{
    using CList = CCompactVector<std::string>;
    using CRoom = CLentRoom<std::string>;
    const std::string longText(40, 'y');   // owns memory: a lost or doubly destroyed item shows
    alignas(CRoom::kAlignment) unsigned char room[CRoom::Bytes(2)];
    const auto inRoom = [&room](const CList& list) {
        const auto* at = reinterpret_cast<const unsigned char*>(list.data());
        return CRoom::Holds(list) && at > room && at + list.capacity() * sizeof(std::string) <= room + sizeof room;
    };

    CList items;
    CRoom::Lend(items, room, 2);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(items.capacity(), 2u);
    items.push_back("a");
    items.push_back(longText);
    EXPECT_TRUE(inRoom(items));
    items.shrink_to_fit();   // the room costs its owner the same either way
    EXPECT_TRUE(inRoom(items));
    items.erase(items.begin());
    items.resize(2);
    EXPECT_TRUE(inRoom(items));
    EXPECT_EQ(items, (std::vector<std::string>{longText, ""}));

    // A list with items keeps its block; a third item moves them all to a block of their own.
    CRoom::Lend(items, room, 2);
    EXPECT_TRUE(inRoom(items));
    items.push_back("c");
    EXPECT_FALSE(CRoom::Holds(items));
    EXPECT_EQ(items, (std::vector<std::string>{longText, "", "c"}));
    items.clear();

    // Moved from, the list gives its items to the other list's own block and keeps the room empty;
    // assigned to, it takes a block of its own; cleared, it lets go of the room without freeing it.
    CList lent;
    CRoom::Lend(lent, room, 2);
    lent.push_back(longText);
    CList moved = std::move(lent);
    EXPECT_TRUE(lent.empty());
    EXPECT_FALSE(CRoom::Holds(moved));
    EXPECT_EQ(moved, (std::vector<std::string>{longText}));
    CRoom::Lend(lent, room, 2);
    lent.push_back("d");
    lent = moved;
    EXPECT_FALSE(CRoom::Holds(lent));
    EXPECT_EQ(lent, (std::vector<std::string>{longText}));
    lent.clear();
    CRoom::Lend(lent, room, 2);
    lent.assign(2, longText);
    EXPECT_EQ(lent, (std::vector<std::string>{longText, longText}));
    lent.clear();
    EXPECT_EQ(lent.capacity(), 0u);

    // No room: nothing is lent.
    CList none;
    CRoom::Lend(none, nullptr, 2);
    CRoom::Lend(none, room, 0);
    EXPECT_EQ(none.capacity(), 0u);
}

// An attribute's value: up to 15 characters stand in the 16 bytes of the field, a longer text in a
// block of its own. Every length across the boundary keeps its text through copies, moves, appends
// and assignments from a part of itself, and reads like the std::string it was made from.
TEST(ShortTextTest, KeepsEveryLengthInlineOrInItsOwnBlock)
{
    static_assert(sizeof(CShortText) == 16);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t length = 0; length <= 33; ++length) {
        const std::string text = letters.substr(0, length);
        CShortText value(text);
        SCOPED_TRACE(text);
        EXPECT_EQ(value.size(), length);
        EXPECT_EQ(value.empty(), length == 0);
        EXPECT_EQ(value.OnHeap(), length > CShortText::kInlineLength);
        EXPECT_STREQ(value.c_str(), text.c_str());
        EXPECT_EQ(value.str(), text);
        EXPECT_TRUE(value == text);
        EXPECT_TRUE(value == text.c_str());
        EXPECT_FALSE(value == text + "x");

        CShortText copy = value;
        CShortText moved = std::move(copy);
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(moved.str(), text);
        copy = moved;
        copy += "!";
        EXPECT_EQ(copy.str(), text + "!");
        EXPECT_EQ(moved.str(), text);
        moved += copy.view();
        copy = std::move(moved);
        EXPECT_EQ(copy.str(), text + text + "!");
        EXPECT_TRUE(moved.empty());

        // Assigned from its own characters (a tail of itself), as "value = value.c_str() + 1" does.
        if (length > 0) {
            CShortText tail(text);
            tail = tail.c_str() + 1;
            EXPECT_EQ(tail.str(), text.substr(1));
        }
        const std::string joined = "<" + value + ">";
        EXPECT_EQ(joined, "<" + text + ">");
        if (length > 0) {
            value[0] = 'z';
            EXPECT_EQ(value.str(), "z" + text.substr(1));
            EXPECT_EQ(value.back(), length > 1 ? text.back() : 'z');
        }
        value.clear();
        EXPECT_TRUE(value.empty());
        EXPECT_STREQ(value.c_str(), "");
    }
    CShortText none(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none == "");
    EXPECT_TRUE(CShortText("R1") < CShortText("R2"));
    EXPECT_EQ(CShortText("1K TC=1m").find(' '), 2u);
}
