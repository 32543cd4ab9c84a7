#include "app/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::vector<CLayoutPlacement> TileLayout(int count)
{
    std::vector<CLayoutPlacement> places;
    if (count <= 0)
        return places;
    const int columns = static_cast<int>(std::floor(std::sqrt(static_cast<double>(count))));
    int rows = columns;
    int more = count - columns * columns;
    while (more >= columns) {
        ++rows;
        more -= columns;
    }
    for (int column = 0; column < columns; ++column) {
        const int inColumn = column < columns - more ? rows : rows + 1;
        for (int row = 0; row < inColumn; ++row)
            places.push_back({static_cast<double>(column) / columns, static_cast<double>(row) / inColumn,
                              static_cast<double>(column + 1) / columns, static_cast<double>(row + 1) / inColumn});
    }
    return places;
}

CLayoutPlacement DragLayoutEdges(CLayoutPlacement placement, int edges, double x, double y)
{
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    if ((edges & kGrabLeft) && placement.right > x + kLayoutMinimumExtent)
        placement.left = x;
    if ((edges & kGrabRight) && placement.left < x - kLayoutMinimumExtent)
        placement.right = x;
    if ((edges & kGrabTop) && placement.bottom > y + kLayoutMinimumExtent)
        placement.top = y;
    if ((edges & kGrabBottom) && placement.top < y - kLayoutMinimumExtent)
        placement.bottom = y;
    return placement;
}

CLayoutPlacement MoveLayoutItem(CLayoutPlacement placement, double dx, double dy)
{
    if (placement.left + dx >= 0 && placement.right + dx <= 1) {
        placement.left += dx;
        placement.right += dx;
    }
    if (placement.top + dy >= 0 && placement.bottom + dy <= 1) {
        placement.top += dy;
        placement.bottom += dy;
    }
    return placement;
}

bool CPrintLayoutState::Build(const std::vector<CPrintLayoutItem>& windows)
{
    const auto among = [](const std::vector<CPrintLayoutItem>& list, const CPrintLayoutItem& item) {
        return std::any_of(list.begin(), list.end(), [&item](const CPrintLayoutItem& other) { return other.SameWindow(item); });
    };
    std::vector<CPrintLayoutItem> kept;
    for (const CPrintLayoutItem& item : items)
        if (among(windows, item) && !among(kept, item))
            kept.push_back(item);
    for (const CPrintLayoutItem& window : windows)
        if (!among(kept, window))
            kept.push_back(window);
    items = std::move(kept);
    for (CPrintLayoutItem& item : items)
        if (!item.placement.IsSet())
            item.placement = kWholeSheet;
    if (items.empty() || SelectedCount() > 0)
        return false;
    items.front().selected = true;
    return true;
}

void CPrintLayoutState::Tile()
{
    const std::vector<CLayoutPlacement> places = TileLayout(SelectedCount());
    size_t next = 0;
    for (CPrintLayoutItem& item : items)
        if (item.selected)
            item.placement = places[next++];
}

int CPrintLayoutState::SelectedCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const CPrintLayoutItem& item) { return item.selected; }));
}

void CPrintLayoutState::BringToFront(std::size_t item)
{
    if (item + 1 >= items.size())
        return;
    const CPrintLayoutItem moved = items[item];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(item));
    items.push_back(moved);
}
