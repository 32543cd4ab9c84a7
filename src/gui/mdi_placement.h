// Saved window placements (platform/win_geometry.h) taken from and given to the program's windows:
// a child window of the main frame's area keeps its place relative to that area, and a placement
// that lies off the area is moved back into it.
#pragma once
#include "platform/win_geometry.h"

#include <QRect>

class QMdiSubWindow;
class QWidget;

// Show commands of a saved placement.
constexpr uint32_t kPlacementShowNormal = 1;
constexpr uint32_t kPlacementShowMinimized = 2;
constexpr uint32_t kPlacementShowMaximized = 3;

// Where the window stands now: its show command and its normal rectangle.
WinPlacement PlacementOfWindow(const QWidget& window);

// The rectangle kept inside the area: unchanged while at least 20 pixels of it in each direction lie
// in the area, else moved (its size limited to the area's) so that it lies wholly in the area.
QRect KeepInArea(const QRect& rect, const QRect& area);

// Shows the child window at the placement (maximised for a maximised one) when the placement is
// valid, kept inside its area; false, and the window left as it was, when it is not.
bool PlaceChildWindow(QMdiSubWindow& window, const WinPlacement& placement);
