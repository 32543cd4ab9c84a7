/*
 * Looks up a title's item, reusing free slots before growing the vector, which can invalidate
 * references returned earlier.
 */
#include "analysis/warning_display.h"

CWarningDisplay& WarningDisplayOfTitle(std::vector<CWarningDisplay>& items,
                                       const std::string& title)
{
    for (CWarningDisplay& item : items)
        if (item.title == title)
            return item;
    // A separate pass, so a free slot ahead of the title's own item can't create a duplicate.
    for (CWarningDisplay& item : items)
        if (item.title.empty()) {
            // Resets position, style and font left in the freed slot.
            item = CWarningDisplay{};
            item.title = title;
            return item;
        }
    items.emplace_back().title = title;
    return items.back();
}
