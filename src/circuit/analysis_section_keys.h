// The key writers the analysis sections share (circuit/analysis_sections.cpp): a key brought to
// the value a document holds while a line that already reads as that value stays as written.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace analysis_sections {

using CLines = std::vector<std::string>;

bool SameWord(const std::string& text, const char* word);
// The key brought to the document's text. holds tells whether a value as read gives what the
// document holds, absentHolds whether the key's absence does: such a line (or absence) stays as it
// is. Otherwise a line gets the text as its value, or is taken out for an empty text; a missing key
// is added at the end.
void StoreKey(CLines& lines, const char* key, const std::string& text,
              const std::function<bool(const std::string&)>& holds, bool absentHolds);
// The value of the key's last line as read ("" when the key is absent).
std::string KeyValue(const CLines& lines, const char* key);

} // namespace analysis_sections
