// Dashed lines: the dash patterns of the line styles, and the stepper that draws a dashed line
// pixel by pixel through a drawing context, its pattern running on across consecutive segments.
#pragma once
#include <cstddef>
#include <vector>

class CDrawContext;
class QPen;

// The dash lengths of a line style (drawn and skipped alternating, a drawn one first) for a width
// in pixels; 0 entries for a solid line. doubled: dashes 2 x width, gaps 2 x width, dots 1.
int BuildDashPattern(std::vector<int>* out, bool doubled, int width, int style);

class CDashLine {
public:
    explicit CDashLine(CDrawContext* context = nullptr) : context_(context) {}
    void Init(CDrawContext* context);
    void SetPattern(const std::vector<int>& dashes);
    void Free() { dashes_.clear(); }

    // Restarts the pattern at (x, y).
    void MoveTo(int x, int y);
    // A plain line without a pattern, else DashTo.
    void LineTo(int x, int y);
    void DashTo(int x, int y);

    int x = 0;
    int y = 0;

private:
    CDrawContext* context_ = nullptr;
    std::vector<int> dashes_;
    std::size_t index_ = 0;
    int left_ = 0;   // pixels left in the current entry
};

// A line from (x1, y1) to (x2, y2) in the pen, in the dashes of a pattern (empty: solid, drawn by the
// context's segment routine).
void StrokeDashed(CDrawContext& context, const QPen& pen, const std::vector<int>& dashes, int x1, int y1, int x2,
                  int y2);
