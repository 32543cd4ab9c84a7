// The program's packed text files: the explanations of messages ("help.ox11") and the tips
// ("tip.ox11"). Little-endian: a 32-bit count n, then n directory entries of a 32-bit file offset
// and a 32-bit id, and at each offset a 32-bit length followed by that many bytes of text (lines
// end in CR LF; a tip's first line is its title). The directory is searched in file order (the first
// entry of an id wins) and need not be sorted. A file shorter than its count, or an entry whose
// text would lie beyond the file's end, gives no text for that entry; nothing is read past the end.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Whether the directory lists the id (no text is read); false when the file cannot be read.
bool PackedTextExists(const std::string& path, uint32_t id);

// The text of the id's first entry (an empty text for a length of 0); none when the file cannot
// be opened, the id is not listed or its entry is damaged.
std::optional<std::string> LoadPackedText(const std::string& path, uint32_t id);

// The text of entry number *index in directory order: a negative index means the last entry, and
// the index is taken modulo the count (Next after the last is the first); *index receives the
// number of the entry read. None when the file holds no entries, cannot be opened (*openError then
// receives errno, else 0) or the entry is damaged.
std::optional<std::string> LoadPackedTextAt(const std::string& path, int* index, int* openError);

// The bytes of a packed file that holds the texts with their ids, in this order.
std::string PackTexts(const std::vector<std::pair<uint32_t, std::string>>& texts);
