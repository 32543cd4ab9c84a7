/*
 * Draws the program's icons in code instead of loading image files. A picture is a small function
 * that paints on a 16 by 16 grid through CPen, which joins the painter with two palette colours.
 * Tables pair button ids with these functions, and the lookups at the end wrap the function they
 * find in a CPictureEngine owned by the returned QIcon. Nothing is painted at that moment: Qt
 * calls the engine when a size is needed, and the engine fits the grid to the rectangle and runs
 * the function. Later shapes cover earlier ones, so the order of calls within a picture matters.
 */
#include "gui/toolbar_icons.h"

#include "gui/command_table.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace toolbar_icons {

// The accents: mid tones that read on a light and on a dark face alike.
const QColor kBlue(0x3b, 0x7d, 0xd8);
// Unlike ink and paper, the accents are fixed and do not follow the palette. The picture functions
// read them directly as namespace constants, which is why the table's lambdas need no capture.
const QColor kGreen(0x2e, 0x9e, 0x4f);
const QColor kRed(0xd0, 0x40, 0x40);
const QColor kYellow(0xe0, 0xb0, 0x20);

// A picture is drawn on a 16 by 16 grid; ink and paper come from the palette.
struct CPen {
    // A reference to the painter of the running paint call, so a CPen must not outlive that call.
    // The engine fills the three fields by position, so their order here is part of the contract.
    QPainter& p;
    // Ink is the palette's button text colour and paper its base colour. Outlines in ink and
    // sheets in paper therefore swap tones together when the palette goes from light to dark.
    QColor ink;
    QColor paper;

    // Coordinates and widths are grid units and y grows downward. The round caps reach half the
    // width past both ends: at the default 1.2 a line from x 4 to x 8 covers about 3.4 to 8.6.
    // Shapes near the border of the grid need that margin.
    void Line(double x1, double y1, double x2, double y2, const QColor& colour, double width = 1.2)
    {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void Ink(double x1, double y1, double x2, double y2, double width = 1.2) { Line(x1, y1, x2, y2, ink, width); }
    // An invalid colour, QColor(), as fill leaves the inside open so that what was drawn before
    // shows through. The edge is centred on the rectangle: Box(1.5, 1.5, 13, 13) with the default
    // width 1 covers 1 to 15 on both axes.
    void Box(double x, double y, double w, double h, const QColor& fill, const QColor& edge, double width = 1.0)
    {
        p.setPen(QPen(edge, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawRect(QRectF(x, y, w, h));
        // The brush goes back to none because several pictures follow a helper with a direct
        // ellipse on the painter and expect it to be hollow. The pen is not reset, so direct
        // drawing sets its own.
        p.setBrush(Qt::NoBrush);
    }
    void DashBox(double x, double y, double w, double h, const QColor& colour)
    {
        // Dash lengths in Qt count in pen widths, and this pen is scaled with the grid, so the
        // dashes keep their proportion to the picture at every icon size.
        p.setPen(QPen(colour, 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x, y, w, h));
    }
    // Either part can be left out with an invalid colour: without a fill the path is only a
    // stroke, and without an edge it is a bare shape with sharp corners that does not grow by half
    // a pen width.
    void Path(const QPainterPath& path, const QColor& fill, const QColor& edge, double width = 1.0)
    {
        p.setPen(edge.isValid() ? QPen(edge, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
    }
    // The list must hold at least one point, since the first is read without a check. The line
    // stays open; a closed outline repeats its first point at the end, as the diamond of 17571
    // does with (8, 1.5).
    void Polyline(std::initializer_list<QPointF> points, const QColor& colour, double width = 1.2)
    {
        QPainterPath path;
        path.moveTo(*points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it)
            path.lineTo(*it);
        Path(path, QColor(), colour, width);
    }
    void Disc(double x, double y, double r, const QColor& fill)
    {
        // With no outline the disc reaches exactly r from its centre. The painter is left without
        // a pen afterwards, so an ellipse drawn directly after a Disc would have no edge unless a
        // pen is set first.
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(Qt::NoBrush);
    }
    void Text(double x, double y, double w, double h, const QString& text, const QColor& colour, double size)
    {
        QFont font = p.font();
        // The size is in grid units, because the painter is already scaled: 10 becomes 20 pixels
        // in a 32 pixel icon. It is rounded to a whole number, and kept at 1 or more because Qt
        // accepts only pixel sizes above zero.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        font.setBold(true);
        // The font stays on the painter for the rest of the picture; the engine's restore() takes
        // it off again.
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(x, y, w, h), Qt::AlignCenter, text);
    }

    // A sheet of paper with a folded corner.
    void Page(double x = 3, double y = 1.5, double w = 10, double h = 13)
    {
        // The upper right corner is cut by 3 units both ways, so w and h must be larger than 3.
        // With the defaults the sheet covers x 3 to 13 and y 1.5 to 14.5, and the cut runs from
        // (10, 1.5) to (13, 4.5).
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + w - 3, y);
        path.lineTo(x + w, y + 3);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h);
        path.closeSubpath();
        Path(path, paper, ink);
        // The fold's two inner edges close the cut corner into a small triangle. The sheet itself
        // is filled with paper, so a second Page drawn over a first hides what it overlaps.
        Polyline({{x + w - 3, y}, {x + w - 3, y + 3}, {x + w, y + 3}}, ink, 1.0);
    }
    void Folder()
    {
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(14.5, 5);
        back.lineTo(14.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        // The back is a darker yellow and comes first, since the front flap has to cover its lower
        // part. The flap leans to the right, from x 3.5 at its top left to 15.5 at its top right,
        // which makes the folder look open.
        Path(back, kYellow.darker(115), ink);
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(14.5, 13.5);
        front.closeSubpath();
        Path(front, kYellow, ink);
    }
    void Disk(double x = 1.5, double y = 1.5, double s = 13)
    {
        // The parts are fractions of s, so the disk can be drawn at different sizes. The lower
        // label is centred (0.18 + 0.64 + 0.18 = 1) and ends flush with the bottom edge (0.55 +
        // 0.45 = 1): with s 13 it starts at y 8.65 and ends at 14.5.
        Box(x, y, s, s, kBlue, ink);
        Box(x + s * 0.25, y, s * 0.5, s * 0.33, paper, ink);
        Box(x + s * 0.18, y + s * 0.55, s * 0.64, s * 0.45, paper, ink);
    }
    // A curved arrow turning to the left (undo) or to the right.
    void TurnArrow(bool left, const QColor& colour)
    {
        QPainterPath arc;
        const double sx = left ? 1 : -1;
        // The points are written for the left arrow, and the right one is its mirror image about x
        // 8: the head's corner at 1.5 moves to 14.5. New points have to go through X as well, or
        // the two directions no longer match.
        const auto X = [&](double x) { return left ? x : 16 - x; };
        arc.moveTo(X(4), 6);
        arc.cubicTo(X(7), 2.5, X(14), 3.5, X(13), 9.5);
        arc.cubicTo(X(12.5), 12, X(10), 13.5, X(7.5), 13.5);
        Path(arc, QColor(), colour, 1.8);
        // The arc begins at (4, 6), which lies inside this triangle. The head is drawn second and
        // hides the thick, rounded start of the line.
        QPainterPath head;
        head.moveTo(X(1.5), 3);
        head.lineTo(X(6.5), 4);
        head.lineTo(X(3), 8.5);
        head.closeSubpath();
        Path(head, colour, colour, 0.8);
        (void)sx;
    }
    void Window(double x, double y, double w, double h, const QColor& title)
    {
        Box(x, y, w, h, paper, ink);
        // The title strip is at most 3 units high and shrinks with small windows so that some body
        // remains: a height of 13 gives 3, a height of 7 gives about 2.3.
        Box(x, y, w, std::min(3.0, h / 3), title, ink);
    }
    void Printer()
    {
        // Back to front: the sheet going in, the body over its lower end, then the sheet coming
        // out over the body. The print variants draw their own mark after this call, on top of the
        // lower sheet.
        Box(4.5, 1.5, 7, 5, paper, ink);
        Box(1.5, 6.5, 13, 5.5, QColor(0x9a, 0x9a, 0xa4), ink);
        Box(4.5, 10, 7, 4.5, paper, ink);
        Disc(12.5, 8.5, 0.8, kGreen);
    }
    void Magnifier(double cx, double cy, double r, const QColor& handle)
    {
        p.setPen(QPen(ink, 1.4));
        // The lens is paper with an opacity of 200 out of 255, so a little over a fifth of what
        // lies beneath still shows. Whatever is to appear under the glass must be drawn before
        // this call.
        p.setBrush(QColor(paper.red(), paper.green(), paper.blue(), 200));
        p.drawEllipse(QPointF(cx, cy), r, r);
        p.setBrush(Qt::NoBrush);
        // The handle starts on the ring: 0.72 r along both axes is about 1.02 r from the centre.
        // Its length does not depend on r, so for r 3.3 it ends about 5.6 units right of and below
        // the centre.
        const double d = r * 0.72;
        Line(cx + d, cy + d, cx + d + 3.2, cy + d + 3.2, handle, 2.2);
    }
    // Axes of a small plot.
    void Axes()
    {
        // The corner lies at (2, 14), which leaves about x 2.5 to 14.5 and y 1.5 to 13.5 for a
        // curve. As y grows downward, larger plotted values need smaller y.
        Polyline({{2, 1.5}, {2, 14}, {14.5, 14}}, ink, 1.1);
    }
    void Gear(double cx, double cy, double r, const QColor& fill)
    {
        QPainterPath path;
        // Sixteen corners at steps of 22.5 degrees, alternating between r and 0.72 r, give eight
        // pointed teeth. For r 7 the tips lie at 7 and the notches at 5.04.
        for (int i = 0; i < 16; ++i) {
            const double angle = i * M_PI / 8;
            const double rr = i % 2 ? r * 0.72 : r;
            const QPointF point(cx + rr * std::cos(angle), cy + rr * std::sin(angle));
            i ? path.lineTo(point) : path.moveTo(point);
        }
        path.closeSubpath();
        // The hub is a second closed outline within the first. With the odd-even rule its inside
        // counts as outside, so the background shows through a hole of 0.3 r.
        path.addEllipse(QPointF(cx, cy), r * 0.3, r * 0.3);
        path.setFillRule(Qt::OddEvenFill);
        Path(path, fill, ink, 0.9);
    }
    void RedCross(double cx, double cy, double r)
    {
        // Here r is half the side of the cross, and the round ends add 1 more unit: RedCross(11.5,
        // 11.5, 3) reaches from 7.5 to 15.5, just inside the grid.
        Line(cx - r, cy - r, cx + r, cy + r, kRed, 2.0);
        Line(cx - r, cy + r, cx + r, cy - r, kRed, 2.0);
    }
    void ToolStrip(double y, const QColor& a, const QColor& b)
    {
        Box(1.5, y, 13, 3.5, paper, ink);
        // Three small buttons in the colours a, b, a on a strip 3.5 units high. The two strips of
        // 18431, at y 2 and 7.5, therefore leave a gap of 2 units between them.
        Box(3, y + 1, 1.5, 1.5, a, a);
        Box(6, y + 1, 1.5, 1.5, b, b);
        Box(9, y + 1, 1.5, 1.5, a, a);
    }
};

// The corners may come in either direction, since a single closed triangle fills the same way. The
// dialog arrows fill it with ink and give no edge, which keeps the tips sharp.
QPainterPath Triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

using Painter = void (*)(CPen&);

// The painter is a plain function pointer, so a picture's lambda must not capture. What it needs
// comes from the CPen argument or from constants of the namespace.
struct CPicture {
    int id;
    Painter paint;
};

// A row here is what gives a command its picture, and without one CommandHasPicture answers false,
// which the tool bars take as no button. The table is searched from the top and the first match
// wins, so a second row with the same id would never be reached. The order of the rows has no
// other effect.
const CPicture kPictures[] = {
    {kCmdFileNew,
     [](CPen& d) {
         d.Page();
         // Centred near the folded corner, so the badge covers the fold; it is drawn after the
         // page for that reason.
         d.Disc(12.5, 3.5, 2.6, kYellow);
         d.Line(7, 8, 7, 12, kGreen, 1.6);
         d.Line(5, 10, 9, 10, kGreen, 1.6);
     }},
    {kCmdFileOpen, [](CPen& d) { d.Folder(); }},
    {kCmdFileSave, [](CPen& d) { d.Disk(); }},
    {kCmdFileSaveAs,
     [](CPen& d) {
         // The disk is reduced from 13 to 11 units to make room for the pencil, which runs along
         // the lower right corner and slightly overlaps it.
         d.Disk(1, 1, 11);
         d.Line(8, 14.5, 14.5, 8, kYellow, 2.4);
         d.Line(7.5, 15, 8.5, 14, d.ink, 1.2);
     }},
    {kCmdFileClose,
     [](CPen& d) {
         d.Page(2, 1.5, 10, 13);
         d.RedCross(11.5, 11.5, 3);
     }},
    {kCmdFileCloseAll,
     [](CPen& d) {
         d.Page(1, 0.5, 9, 11);
         d.Page(4, 3.5, 9, 11);
         d.RedCross(12, 12, 2.8);
     }},
    {kCmdPaths,
     [](CPen& d) {
         d.Folder();
         d.Polyline({{5, 10.5}, {8, 10.5}, {8, 12.5}, {12, 12.5}}, kBlue, 1.4);
         d.Polyline({{10.5, 11}, {12, 12.5}, {10.5, 14}}, kBlue, 1.2);
     }},
    {17051,   // Load MC File
     [](CPen& d) {
         d.Page();
         // Five bars in the shape of a bell: the middle one is 7 units high, the odd ones (1 and
         // 3) 4.5 and the outer ones (0 and 4) 2.5. They stand on y 13 at x 4.5, 6.1, 7.7, 9.3 and
         // 10.9.
         for (int i = 0; i < 5; ++i)
             d.Line(4.5 + i * 1.6, 13, 4.5 + i * 1.6, 13 - (i == 2 ? 7 : i % 2 ? 4.5 : 2.5), kBlue, 1.3);
     }},
    {12506,   // Revert
     [](CPen& d) {
         d.Page();
         d.TurnArrow(true, kGreen);
     }},
    {57609,   // Print Preview
     [](CPen& d) {
         d.Page(2, 1.5, 10, 13);
         d.Magnifier(9, 8.5, 3.3, d.ink);
     }},
    {57607, [](CPen& d) { d.Printer(); }},   // Print
    {18507,   // Print Window
     [](CPen& d) {
         d.Printer();
         d.Window(5.5, 10.5, 5, 3.5, kBlue);
     }},
    {18512,   // Print the select box
     [](CPen& d) {
         d.Printer();
         d.DashBox(5, 10.5, 6, 3.5, kRed);
     }},
    {57606,   // Print Setup
     [](CPen& d) {
         d.Printer();
         d.Gear(11.5, 11.5, 3.8, kYellow);
     }},
    {kCmdExitAnalysis,
     [](CPen& d) {
         d.Axes();
         d.Polyline({{2.5, 9}, {5, 4}, {7.5, 11}}, kBlue);
         d.Line(8, 8, 14.5, 8, kRed, 1.8);
         d.Polyline({{12, 5.5}, {14.5, 8}, {12, 10.5}}, kRed, 1.8);
     }},

    {kCmdUndo, [](CPen& d) { d.TurnArrow(true, kBlue); }},
    {kCmdRedo, [](CPen& d) { d.TurnArrow(false, kBlue); }},
    {kCmdCut,
     [](CPen& d) {
         d.Line(5, 1.5, 10.5, 10.5, d.ink, 1.4);
         d.Line(11, 1.5, 5.5, 10.5, d.ink, 1.4);
         // The rings are drawn on the painter directly, so they need a pen of their own; they stay
         // hollow because no brush has been set up to here.
         d.p.setPen(QPen(kRed, 1.5));
         d.p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
         d.p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
     }},
    {kCmdCopy,
     [](CPen& d) {
         d.Page(1.5, 1, 8, 10);
         // The second sheet is filled with paper and hides the corner of the first. In the
         // opposite order the front sheet would be the one cut off.
         d.Page(6.5, 5, 8, 10);
         d.Line(8.5, 9, 12.5, 9, kBlue, 1.0);
         d.Line(8.5, 11, 12.5, 11, kBlue, 1.0);
     }},
    {kCmdPaste,
     [](CPen& d) {
         d.Box(2, 2.5, 10, 12, QColor(0xb0, 0x80, 0x50), d.ink);
         d.Box(4.5, 1, 5, 3, QColor(0x9a, 0x9a, 0xa4), d.ink);
         d.Page(7, 6, 7.5, 9);
     }},
    {kCmdPasteImage,
     [](CPen& d) {
         d.Box(2, 2.5, 10, 12, QColor(0xb0, 0x80, 0x50), d.ink);
         d.Box(4.5, 1, 5, 3, QColor(0x9a, 0x9a, 0xa4), d.ink);
         d.Box(7, 7, 7.5, 7.5, QColor(0x8f, 0xc8, 0xf0), d.ink);
         d.Polyline({{7.5, 14}, {10, 10}, {12, 12.5}, {14, 9.5}}, kGreen, 1.2);
     }},
    {kCmdClear,
     [](CPen& d) {
         QPainterPath eraser;
         eraser.moveTo(2, 10);
         eraser.lineTo(9, 3);
         eraser.lineTo(14, 8);
         eraser.lineTo(8, 14);
         eraser.lineTo(5, 14);
         eraser.closeSubpath();
         d.Path(eraser, QColor(0xe0, 0x80, 0xa0), d.ink);
         d.Line(5.5, 6.5, 11, 12, d.ink, 1.0);
         d.Line(8, 14.5, 15, 14.5, d.ink, 1.0);
     }},
    {kCmdSelectAll,
     [](CPen& d) {
         d.DashBox(1.5, 1.5, 13, 13, d.ink);
         d.Box(4, 4, 4, 4, kBlue, kBlue);
         d.Box(9, 8, 3.5, 4.5, kGreen, kGreen);
     }},
    {kCmdDeleteAllObjects,
     [](CPen& d) {
         d.p.setPen(QPen(d.ink, 1.1));
         d.p.drawEllipse(QRectF(1.5, 2, 7, 5));
         d.Box(7, 7, 6.5, 6, d.paper, d.ink, 1.1);
         d.RedCross(8, 8, 5);
     }},
    {kCmdCopyWindowBitmap,
     [](CPen& d) {
         d.Window(1.5, 1.5, 10, 9, kBlue);
         d.Page(8, 6, 7, 9);
     }},
    {kCmdCopySelectBoxBitmap,
     [](CPen& d) {
         d.DashBox(1.5, 1.5, 10, 9, kRed);
         d.Page(8, 6, 7, 9);
     }},
    {kCmdExportGraphicFile,
     [](CPen& d) {
         d.Box(1.5, 2.5, 11, 10, QColor(0x8f, 0xc8, 0xf0), d.ink);
         d.Polyline({{2, 12}, {6, 6.5}, {9, 10}, {12, 7}}, kGreen, 1.3);
         d.Disc(9.5, 5, 1.3, kYellow);
         d.Line(9.5, 13, 15, 13, kRed, 1.6);
         d.Polyline({{12.5, 10.5}, {15, 13}, {12.5, 15.5}}, kRed, 1.6);
     }},
    {kCmdProperties,
     [](CPen& d) {
         d.Box(2, 1.5, 12, 13, d.paper, d.ink);
         // Three rows 3.5 units apart, at y 4, 7.5 and 11. The line of each row is 1 unit lower,
         // level with the middle of its 2 unit box, and only the middle box is filled.
         for (int i = 0; i < 3; ++i) {
             d.Box(4, 4 + i * 3.5, 2, 2, i == 1 ? kBlue : d.paper, d.ink, 0.9);
             d.Line(7.5, 5 + i * 3.5, 12, 5 + i * 3.5, d.ink, 1.0);
         }
     }},
    {1800,   // Find in Files
     [](CPen& d) {
         d.Page(1.5, 1, 9, 12);
         d.Magnifier(9, 8, 3.3, d.ink);
     }},

    {kCmdCascade,
     [](CPen& d) {
         // Windows overlap from back to front, and the last one, in green, stands for the window
         // on top.
         d.Window(1, 1, 9, 7, kBlue);
         d.Window(3.5, 4, 9, 7, kBlue);
         d.Window(6, 7, 9, 7.5, kGreen);
     }},
    {kCmdTileHorizontal,
     [](CPen& d) {
         d.Window(1.5, 1, 13, 6.5, kBlue);
         d.Window(1.5, 8.5, 13, 6.5, kGreen);
     }},
    {kCmdTileVertical,
     [](CPen& d) {
         d.Window(1, 1.5, 6.5, 13, kBlue);
         d.Window(8.5, 1.5, 6.5, 13, kGreen);
     }},
    {kCmdMaximize,
     [](CPen& d) {
         d.Window(1.5, 1.5, 13, 13, kBlue);
         d.Polyline({{5, 11}, {11, 5}}, d.ink, 1.3);
         d.Polyline({{7.5, 5}, {11, 5}, {11, 8.5}}, d.ink, 1.3);
     }},
    {kCmdWindowsDialog,
     [](CPen& d) {
         d.Window(1.5, 1.5, 13, 13, kBlue);
         for (int i = 0; i < 3; ++i) {
             d.Box(3.5, 6 + i * 2.7, 1.5, 1.5, i == 0 ? kGreen : d.ink, i == 0 ? kGreen : d.ink, 0.5);
             d.Line(6.5, 6.7 + i * 2.7, 12.5, 6.7 + i * 2.7, d.ink, 1.0);
         }
     }},
    {kCmdShowErrorWindow,
     [](CPen& d) {
         d.Window(1.5, 1.5, 13, 13, kRed);
         d.Line(8, 6, 8, 10.5, kRed, 2.0);
         d.Disc(8, 12.7, 1.1, kRed);
     }},
    {12289,   // Component Editor
     [](CPen& d) {
         d.Box(4, 5.5, 8, 5, d.paper, d.ink);
         d.Ink(1, 8, 4, 8);
         d.Ink(12, 8, 15, 8);
         d.Line(9, 15, 15, 9, kYellow, 2.2);
     }},
    {17309,   // Shape Editor
     [](CPen& d) {
         d.p.setPen(QPen(kBlue, 1.3));
         d.p.drawEllipse(QRectF(1.5, 1.5, 8, 6));
         // The invalid fill keeps the ellipse behind the rectangle visible where the two overlap.
         d.Box(6, 6, 8, 7, QColor(), d.ink, 1.3);
         d.Line(2, 14.5, 8, 10, kGreen, 1.6);
     }},

    {kCmdStatusBar,
     [](CPen& d) {
         d.Window(1.5, 1.5, 13, 13, kBlue);
         d.Box(1.5, 11, 13, 3.5, kYellow, d.ink);
     }},
    {kCmdWindowTabs,
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 9.5, d.paper, d.ink);
         d.Box(1.5, 11, 5, 3.5, kBlue, d.ink);
         d.Box(6.5, 11, 5, 3.5, d.paper, d.ink);
     }},
    {18411,   // Preferences
     [](CPen& d) {
         d.Box(1.5, 2, 13, 12, d.paper, d.ink);
         // Three sliders whose knobs move 3 units to the right from row to row: (5, 5), (8, 8.5)
         // and (11, 12).
         for (int i = 0; i < 3; ++i) {
             d.Line(3.5, 5 + i * 3.5, 12.5, 5 + i * 3.5, d.ink, 1.0);
             d.Disc(5 + i * 3, 5 + i * 3.5, 1.5, kBlue);
         }
     }},
    {18419,   // Default properties for new circuits
     [](CPen& d) {
         d.Page();
         d.Disc(12.5, 3.5, 2.6, kYellow);
         d.Line(5, 8, 11, 8, d.ink, 1.0);
         d.Line(5, 11, 11, 11, d.ink, 1.0);
         d.Disc(6.5, 8, 1.3, kBlue);
         d.Disc(9.5, 11, 1.3, kBlue);
     }},
    {kCmdGlobalSettings, [](CPen& d) { d.Gear(8, 8, 7, QColor(0x9a, 0x9a, 0xa4)); }},
    {kCmdUserDefinitions,
     [](CPen& d) {
         d.Page();
         d.Text(3, 4, 10, 10, "f", kBlue, 10);
     }},
    {kCmdMeasureDefinitions,
     [](CPen& d) {
         d.Page();
         d.Polyline({{4, 12}, {6, 6}, {8.5, 11}, {11, 5}}, kGreen, 1.3);
         d.Line(4, 13.5, 12, 13.5, kRed, 1.0);
     }},
    {19732,   // Auto Run: a circuit's wire and a turning arrow
     [](CPen& d) {
         d.Polyline({{1.5, 12.5}, {5, 12.5}, {6.5, 10}, {8, 15}, {9.5, 12.5}, {14.5, 12.5}}, kBlue, 1.2);
         QPainterPath arc;
         // Qt counts arc angles in degrees, counter-clockwise from the right. The arc starts at
         // 150 degrees, about (4.5, 3.5), and turns 270 degrees clockwise to about (6, 9).
         // arcMoveTo is needed first, because arcTo joins its start to the current point with a
         // line. The arrow head sits at the starting end.
         arc.arcMoveTo(QRectF(4, 1.5, 8, 8), 150);
         arc.arcTo(QRectF(4, 1.5, 8, 8), 150, -270);
         d.Path(arc, QColor(), kGreen, 1.4);
         d.Polyline({{3.2, 2.8}, {4.3, 5.6}, {7, 4.6}}, kGreen, 1.2);
     }},
    {18431,   // Main Tool Bar
     [](CPen& d) {
         d.ToolStrip(2, kBlue, kGreen);
         d.ToolStrip(7.5, kGreen, kYellow);
     }},
    {17302,   // Default Main Tool Bar
     [](CPen& d) {
         d.ToolStrip(2, kBlue, kGreen);
         d.TurnArrow(true, kGreen);
     }},

    {kCmdTransient,
     [](CPen& d) {
         d.Axes();
         QPainterPath wave;
         // One full sine period over the 12 units from 2.5 to 14.5. The sine is subtracted because
         // y grows downward, so the curve rises first: at x 5.5 it is at 8 - 5 = 3. The step 0.25
         // is exact in binary, so the last point falls on 14.5.
         wave.moveTo(2.5, 8);
         for (double x = 2.5; x <= 14.5; x += 0.25)
             wave.lineTo(x, 8 - 5 * std::sin((x - 2.5) / 12 * 2 * M_PI));
         d.Path(wave, QColor(), kBlue, 1.4);
     }},
    {kCmdAc,
     [](CPen& d) {
         d.Axes();
         QPainterPath curve;
         curve.moveTo(2.5, 4);
         curve.lineTo(7, 4);
         curve.cubicTo(9, 4, 9.5, 5, 10.5, 7);
         curve.lineTo(14, 13);
         d.Path(curve, QColor(), kRed, 1.4);
         d.Text(7.5, 7.5, 6, 6, "~", d.ink, 7);
     }},
    {kCmdDc,
     [](CPen& d) {
         d.Axes();
         d.Polyline({{2.5, 12.5}, {6, 12}, {9, 9}, {11, 4.5}, {14.5, 3}}, kGreen, 1.4);
         d.Line(4, 4, 8, 4, d.ink, 1.2);
         d.Line(4, 6, 8, 6, d.ink, 1.2);
     }},
    {kCmdLimits,
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         d.Box(1.5, 1.5, 13, 3.5, kBlue, d.ink);
         d.Ink(1.5, 8.5, 14.5, 8.5, 1.0);
         d.Ink(1.5, 11.5, 14.5, 11.5, 1.0);
         d.Ink(6, 5, 6, 14.5, 1.0);
     }},
    {kCmdOperatingPointMethods,
     [](CPen& d) {
         d.Axes();
         d.Polyline({{3, 12}, {14, 3}}, d.ink, 1.0);
         d.Polyline({{3, 4}, {14, 12}}, kBlue, 1.3);
         // Covers the crossing of the two lines, which lies near (8.2, 7.8), and so has to be
         // drawn after them.
         d.Disc(8.6, 8, 2, kRed);
     }},
    {kCmdAnalysisWindow,
     [](CPen& d) {
         d.Window(1.5, 1.5, 13, 13, kBlue);
         d.Polyline({{3, 12}, {5.5, 7}, {8, 10}, {10.5, 6}, {13, 8}}, kGreen, 1.3);
     }},
    {kCmdThumbnailPlot,
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         d.Polyline({{2.5, 11}, {5, 5}, {8, 12}, {11, 4}, {13.5, 9}}, kBlue, 1.2);
         d.DashBox(7, 3, 6, 6, kRed);
     }},
    {kCmdProbeTransient,
     [](CPen& d) {
         d.Line(3, 13, 10, 6, d.ink, 3.0);
         d.Line(10, 6, 14, 2, kRed, 1.6);
         d.Line(1.5, 14.5, 3, 13, kYellow, 2.0);
     }},
    {17630,   // Harmonic Distortion
     [](CPen& d) {
         d.Axes();
         // Bar heights above the base line at y 13.5. The first bar, the only blue one, is the
         // tallest with its top at 3.5, and the red ones fall off to the right.
         const double heights[] = {10, 5, 3, 1.5};
         for (int i = 0; i < 4; ++i)
             d.Line(4 + i * 3, 13.5, 4 + i * 3, 13.5 - heights[i], i ? kRed : kBlue, 1.8);
     }},
    {17631,   // Intermodulation Distortion
     [](CPen& d) {
         d.Axes();
         // Two tall bars between two low ones. The index modulo 3 is 0 for bars 0 and 3, which
         // makes the outer pair red and the inner pair blue.
         const double heights[] = {2, 10, 10, 2};
         for (int i = 0; i < 4; ++i)
             d.Line(4 + i * 3, 13.5, 4 + i * 3, 13.5 - heights[i], i % 3 ? kBlue : kRed, 1.8);
     }},
    {17632,   // Stability
     [](CPen& d) {
         d.Axes();
         d.Polyline({{2.5, 3.5}, {7, 5}, {14, 12}}, kBlue, 1.3);
         d.Line(9, 8, 9, 13.5, kRed, 1.0);
         // The marker lies exactly on the curve: the segment from (7, 5) to (14, 12) passes
         // through (9, 7). If the curve is moved, the marker and the line dropping to the axis
         // have to follow.
         d.Disc(9, 7, 1.3, kRed);
     }},
    {17230,   // Transfer Function
     [](CPen& d) {
         d.Box(5, 4.5, 6, 7, d.paper, d.ink);
         d.Text(5, 4.5, 6, 7, "H", kBlue, 7);
         d.Ink(1, 8, 5, 8);
         d.Ink(11, 8, 15, 8);
     }},
    {16903,   // DC OP Worst Case
     [](CPen& d) {
         d.Axes();
         d.Polyline({{2.5, 10}, {14.5, 10}}, kBlue, 1.2);
         d.Line(8, 3, 8, 13, kRed, 1.0);
         d.Polyline({{6, 5}, {8, 3}, {10, 5}}, kRed, 1.0);
         d.Polyline({{6, 11}, {8, 13}, {10, 11}}, kRed, 1.0);
     }},
    {17690,   // Run Script
     [](CPen& d) {
         d.Page();
         d.Line(5, 5, 9, 5, d.ink, 1.0);
         d.Line(5, 7.5, 10, 7.5, d.ink, 1.0);
         QPainterPath play;
         play.moveTo(7, 9.5);
         play.lineTo(12, 12);
         play.lineTo(7, 14.5);
         play.closeSubpath();
         d.Path(play, kGreen, kGreen);
     }},
    {17628,   // Dynamic AC
     [](CPen& d) {
         // The same part with its two leads is used for 17629, so the two pictures differ only in
         // the sign and the colour of the mark at the right. A change to the part belongs in both.
         d.Box(2, 6, 6, 4, d.paper, d.ink);
         d.Ink(0.5, 8, 2, 8);
         d.Ink(8, 8, 10, 8);
         d.Text(8, 0.5, 8, 8, "~", kRed, 9);
         d.Line(10, 8, 10, 14, kRed, 1.2);
     }},
    {17629,   // Dynamic DC
     [](CPen& d) {
         d.Box(2, 6, 6, 4, d.paper, d.ink);
         d.Ink(0.5, 8, 2, 8);
         d.Ink(8, 8, 10, 8);
         d.Text(8, 0, 8, 8, "V", kGreen, 8);
         d.Line(10, 8, 10, 14, kGreen, 1.2);
     }},
    {kCmdRun,
     [](CPen& d) {
         QPainterPath play;
         play.moveTo(4, 2);
         play.lineTo(14, 8);
         play.lineTo(4, 14);
         play.closeSubpath();
         d.Path(play, kGreen, d.ink);
     }},
    {kCmdStop, [](CPen& d) { d.Box(3, 3, 10, 10, kRed, d.ink); }},
    {kCmdPause,
     [](CPen& d) {
         d.Box(3.5, 3, 3, 10, kBlue, d.ink);
         d.Box(9.5, 3, 3, 10, kBlue, d.ink);
     }},

    {16100,   // Active Filters
     [](CPen& d) {
         QPainterPath amp;
         amp.moveTo(3, 2.5);
         amp.lineTo(13, 8);
         amp.lineTo(3, 13.5);
         amp.closeSubpath();
         d.Path(amp, d.paper, d.ink);
         d.Text(3, 4, 5, 4, "-", d.ink, 6);
         d.Text(3, 8, 5, 4, "+", d.ink, 6);
         d.Ink(13, 8, 15.5, 8);
     }},
    {16470,   // Passive Filters
     [](CPen& d) {
         QPainterPath coil;
         // The path starts at the end of the left lead. Each arc runs from 180 degrees clockwise
         // over the top, so it ends at its right side, where the next one begins: x 1.5 to 4.5, to
         // 7.5, to 10.5, all at y 6. arcTo itself draws the short join from 0.5 to 1.5.
         coil.moveTo(0.5, 6);
         for (int i = 0; i < 3; ++i)
             coil.arcTo(QRectF(1.5 + i * 3, 4, 3, 4), 180, -180);
         coil.lineTo(15.5, 6);
         d.Path(coil, QColor(), d.ink, 1.2);
         d.Ink(8, 6, 8, 10.5);
         d.Ink(5.5, 10.5, 10.5, 10.5, 1.4);
         d.Ink(5.5, 12.5, 10.5, 12.5, 1.4);
         d.Ink(8, 12.5, 8, 15);
     }},

    // The window bars' mouse modes and views.
    {17561,   // Select mode: an arrow
     [](CPen& d) {
         QPainterPath arrow;
         arrow.moveTo(4, 1.5);
         arrow.lineTo(4, 13);
         arrow.lineTo(6.8, 10.2);
         arrow.lineTo(9, 14.5);
         arrow.lineTo(10.8, 13.6);
         arrow.lineTo(8.6, 9.4);
         arrow.lineTo(12.5, 9.4);
         arrow.closeSubpath();
         d.Path(arrow, d.paper, d.ink);
     }},
    {17563,   // Text mode
     [](CPen& d) { d.Text(1, 1, 14, 14, "A", d.ink, 13); }},
    {17568,   // Line mode
     [](CPen& d) { d.Ink(2, 13.5, 14, 2.5, 1.4); }},
    {17569,   // Ellipse mode
     [](CPen& d) {
         d.p.setPen(QPen(d.ink, 1.2));
         d.p.drawEllipse(QRectF(1.5, 4, 13, 8));
     }},
    {17570,   // Rectangle mode
     [](CPen& d) { d.Box(2, 3.5, 12, 9, QColor(), d.ink, 1.2); }},
    {17571,   // Diamond mode
     [](CPen& d) { d.Polyline({{8, 1.5}, {14.5, 8}, {8, 14.5}, {1.5, 8}, {8, 1.5}}, d.ink); }},
    {17572,   // Arc mode
     [](CPen& d) {
         QPainterPath arc;
         // Places the pen at the left end (2, 9) without drawing. Without it the arc would be
         // joined by a line to the path's origin at (0, 0). The sweep of -180 then goes over the
         // top to (14, 9).
         arc.arcMoveTo(QRectF(2, 3, 12, 12), 180);
         arc.arcTo(QRectF(2, 3, 12, 12), 180, -180);
         d.Path(arc, QColor(), d.ink, 1.3);
     }},
    {17578,   // Pie mode
     [](CPen& d) {
         QPainterPath pie;
         // Starting at the centre makes arcTo draw the first radius, and closing the path draws
         // the second. The arc runs counter-clockwise from 20 to 290 degrees, which leaves a
         // quarter open at the lower right.
         pie.moveTo(8, 8);
         pie.arcTo(QRectF(2, 2, 12, 12), 20, 270);
         pie.closeSubpath();
         d.Path(pie, kYellow, d.ink);
     }},
    {17573,   // Left brace mode
     [](CPen& d) { d.Text(1, 0, 14, 15, "{", d.ink, 14); }},
    {17574,   // Right brace mode
     [](CPen& d) { d.Text(1, 0, 14, 15, "}", d.ink, 14); }},
    {17575,   // Both braces mode
     [](CPen& d) { d.Text(0, 0, 16, 15, "{}", d.ink, 12); }},
    {17588,   // Polygon mode
     [](CPen& d) {
         QPainterPath shape;
         shape.moveTo(2, 12);
         shape.lineTo(5, 3);
         shape.lineTo(11, 2);
         shape.lineTo(14.5, 9);
         shape.lineTo(9, 14);
         shape.closeSubpath();
         d.Path(shape, kGreen.lighter(150), d.ink);
     }},
    {17580,   // Info mode: an "i" in a circle
     [](CPen& d) {
         d.p.setPen(QPen(d.ink, 1.0));
         // A brush set by hand would also fill later direct shapes; here the Disc that follows
         // resets it to none.
         d.p.setBrush(d.paper);
         d.p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
         d.Disc(8, 4.6, 1.1, kBlue);
         d.Line(8, 7, 8, 12, kBlue, 2.0);
     }},
    {17592,   // File Link mode: two links of a chain
     [](CPen& d) {
         // Both links are hollow, so the first stays visible where the second crosses it between x
         // 6.5 and 9.5.
         d.p.setBrush(Qt::NoBrush);
         d.p.setPen(QPen(kBlue, 1.6));
         d.p.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
         d.p.setPen(QPen(d.ink, 1.6));
         d.p.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
     }},
    {17590,   // Probe mode: a test probe's tip on a small curve
     [](CPen& d) {
         d.Polyline({{1, 12}, {3, 12}, {5, 8}, {7, 12}, {9, 12}}, kGreen, 1.1);
         QPainterPath body;
         body.moveTo(9, 8);
         body.lineTo(13, 2);
         body.lineTo(15, 3.5);
         body.lineTo(11, 9.5);
         body.closeSubpath();
         d.Path(body, kRed, d.ink);
         d.Ink(9.5, 9, 7, 13, 1.3);
     }},
    {17567,   // Help mode: a question mark beside the arrow's tip
     [](CPen& d) {
         d.Polyline({{2, 2}, {2, 10}, {4, 8}, {6, 12}}, d.ink, 1.1);
         d.Text(6, 1, 9, 13, "?", kBlue, 12);
     }},
    {17581,   // Horizontal measurement
     [](CPen& d) {
         d.Ink(2, 3, 2, 13, 1.0);
         d.Ink(14, 3, 14, 13, 1.0);
         d.Line(3, 8, 13, 8, kBlue, 1.2);
         d.Polyline({{5, 6}, {3, 8}, {5, 10}}, kBlue, 1.2);
         d.Polyline({{11, 6}, {13, 8}, {11, 10}}, kBlue, 1.2);
     }},
    {17582,   // Vertical measurement
     [](CPen& d) {
         d.Ink(3, 2, 13, 2, 1.0);
         d.Ink(3, 14, 13, 14, 1.0);
         d.Line(8, 3, 8, 13, kBlue, 1.2);
         d.Polyline({{6, 5}, {8, 3}, {10, 5}}, kBlue, 1.2);
         d.Polyline({{6, 11}, {8, 13}, {10, 11}}, kBlue, 1.2);
     }},
    {17591,   // Performance tag: a label on its stem at the curve's peak
     [](CPen& d) {
         d.Polyline({{1.5, 14}, {5, 11}, {8, 12.5}, {12, 8}, {14.5, 12}}, kBlue, 1.2);
         // The stem joins the curve's peak at (12, 8) to the lower edge of the label, which lies
         // at 1.5 + 4.5 = 6.
         d.Ink(12, 8, 12, 6, 1.0);
         d.Box(5.5, 1.5, 9, 4.5, kYellow, d.ink, 0.9);
         d.Ink(7, 3.75, 13, 3.75, 0.9);
     }},
    {17672,   // Toggle the last two modes
     [](CPen& d) {
         d.Polyline({{2, 5.5}, {12, 5.5}}, d.ink);
         d.Polyline({{9.5, 3}, {12.5, 5.5}, {9.5, 8}}, d.ink);
         d.Polyline({{14, 10.5}, {4, 10.5}}, kBlue);
         d.Polyline({{6.5, 8}, {3.5, 10.5}, {6.5, 13}}, kBlue);
     }},
    {17504,   // Zoom In
     [](CPen& d) {
         d.Magnifier(6.5, 6.5, 4.5, d.ink);
         d.Ink(4.5, 6.5, 8.5, 6.5, 1.3);
         d.Ink(6.5, 4.5, 6.5, 8.5, 1.3);
     }},
    {17505,   // Zoom Out
     [](CPen& d) {
         d.Magnifier(6.5, 6.5, 4.5, d.ink);
         d.Ink(4.5, 6.5, 8.5, 6.5, 1.3);
     }},
    {12411,   // Find Component: a part under the magnifier
     [](CPen& d) {
         // The part comes before the magnifier, whose translucent lens then covers its right end
         // and lets it show through faintly.
         d.Box(1.5, 4, 6, 3, kYellow, d.ink, 0.8);
         d.Ink(0.5, 5.5, 1.5, 5.5, 0.8);
         d.Ink(7.5, 5.5, 8.5, 5.5, 0.8);
         d.Magnifier(9.5, 9, 3.3, d.ink);
     }},
    {17410,   // Measure (voltage, current, power): a meter's face with its scale and needle, two leads
     [](CPen& d) {
         QPainterPath face;
         face.addRoundedRect(QRectF(1.5, 1.5, 13, 10), 1.5, 1.5);
         d.Path(face, d.paper, d.ink);
         QPainterPath scale;
         // The scale is an arc of radius 4.5 about (8, 8.5), the same point the needle turns on.
         // It runs clockwise from 150 to 30 degrees, and the needle at about 51 degrees ends just
         // beyond it.
         scale.arcMoveTo(QRectF(3.5, 4, 9, 9), 150);
         scale.arcTo(QRectF(3.5, 4, 9, 9), 150, -120);
         d.Path(scale, QColor(), d.ink, 0.9);
         d.Line(8, 8.5, 11, 4.8, kRed, 1.3);
         d.Disc(8, 8.5, 1.0, d.ink);
         d.Line(5, 11.5, 4, 14.5, kRed, 1.4);
         d.Line(11, 11.5, 12, 14.5, d.ink, 1.4);
     }},
    {17420,   // Grid: a field of grid points, one of them bold
     [](CPen& d) {
         for (int row = 0; row < 4; ++row)
             for (int column = 0; column < 4; ++column)
                 d.Disc(2.5 + column * 3.7, 2.5 + row * 3.7, 0.8, d.ink);
         // The bold point replaces the one in the second row and second column: 2.5 + 3.7 = 6.2
         // both ways. With another spacing this centre has to change too.
         d.Disc(6.2, 6.2, 1.6, kBlue);
     }},
    {17586,   // Graphics: a rectangle behind an ellipse, a line across
     [](CPen& d) {
         d.Box(1.5, 6.5, 8, 7.5, kYellow, d.ink);
         d.p.setPen(QPen(d.ink, 1.0));
         d.p.setBrush(kGreen.lighter(150));
         d.p.drawEllipse(QRectF(6, 1.5, 8.5, 7));
         // Reset by hand, because the Line that ends this picture does not touch the brush as Box,
         // Path and Disc do.
         d.p.setBrush(Qt::NoBrush);
         d.Line(3, 4.5, 14, 14, kBlue, 1.4);
     }},
    // The panes of a schematic window: a zigzag stands for the drawing, lines for the text.
    {17507,   // Split Horizontal: the drawing above, the text below
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         d.Polyline({{3, 5}, {5, 3.5}, {7, 6.5}, {9, 3.5}, {11, 6.5}, {13, 5}}, kRed, 1.1);
         d.Line(1.5, 8, 14.5, 8, kBlue, 1.6);
         d.Ink(3.5, 10.5, 12.5, 10.5, 1.0);
         d.Ink(3.5, 12.5, 9.5, 12.5, 1.0);
     }},
    {17503,   // Split Vertical: the text left, the drawing right
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         // Lines of text at y 4, 6.6, 9.2 and 11.8, ending in turn at x 6.5 and 5.5, so they stay
         // left of the splitter at x 8.
         for (int i = 0; i < 4; ++i)
             d.Ink(3, 4 + i * 2.6, i % 2 ? 5.5 : 6.5, 4 + i * 2.6, 1.0);
         d.Line(8, 1.5, 8, 14.5, kBlue, 1.6);
         d.Polyline({{11.5, 3}, {10, 5}, {13, 7}, {10, 9}, {13, 11}, {11.5, 13}}, kRed, 1.1);
     }},
    {17501,   // Remove Splitters: the drawing alone in one pane
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         d.Polyline({{2.5, 8}, {4.5, 8}, {5.5, 5}, {7.5, 11}, {9.5, 5}, {11.5, 11}, {12.5, 8}, {13.5, 8}}, kRed,
                    1.2);
     }},
    {17502,   // Space Splitters Evenly: the panes split at the middle both ways
     [](CPen& d) {
         d.Box(1.5, 1.5, 13, 13, d.paper, d.ink);
         d.Line(8, 1.5, 8, 14.5, kBlue, 1.4);
         d.Line(1.5, 8, 14.5, 8, kBlue, 1.4);
         d.Disc(8, 8, 1.6, kBlue);
     }},
    {17317,   // Go To Flag: a flag on its pole with an arrow pointing at it
     [](CPen& d) {
         d.Line(9, 1.5, 9, 14.5, d.ink, 1.2);
         QPainterPath flag;
         flag.moveTo(9, 1.5);
         flag.lineTo(14.5, 4.25);
         flag.lineTo(9, 7);
         flag.closeSubpath();
         d.Path(flag, kRed, kRed.darker(140), 0.8);
         d.Line(1.5, 10, 7, 10, kBlue, 1.4);
         d.Polyline({{5, 8}, {7, 10}, {5, 12}}, kBlue, 1.4);
     }},
    {17178,   // Auto Scale Visible Region: the curve stretched upright between its marks
     [](CPen& d) {
         d.Axes();
         d.Polyline({{3, 10}, {6, 4}, {9, 11}, {12.5, 5}}, kBlue, 1.2);
         d.Line(14, 3, 14, 12, kRed, 1.1);
         d.Polyline({{12.5, 4.5}, {14, 2.5}, {15.5, 4.5}}, kRed, 1.1);
         d.Polyline({{12.5, 10.5}, {14, 12.5}, {15.5, 10.5}}, kRed, 1.1);
     }},
    {17194,   // Keep Cursors on Same Branch: both cursors on the one curve of two
     [](CPen& d) {
         d.Polyline({{1.5, 12}, {5, 9}, {9, 10}, {14.5, 6}}, d.ink, 1.0);
         d.Polyline({{1.5, 7}, {5, 3.5}, {9, 5}, {14.5, 2}}, kBlue, 1.3);
         d.Line(5, 1.5, 5, 14.5, kRed, 1.0);
         d.Line(11, 1.5, 11, 14.5, kRed, 1.0);
         // Both markers lie on the blue curve where a cursor crosses it. The first is at the
         // corner (5, 3.5); for the second, the segment from (9, 5) to (14.5, 2) gives 5 - 3 * 2 /
         // 5.5, about 3.9, at x 11.
         d.Disc(5, 3.5, 1.3, kRed);
         d.Disc(11, 3.9, 1.3, kRed);
     }},

    {17751,   // Help Contents
     [](CPen& d) {
         d.Box(3, 1.5, 10, 13, kBlue, d.ink);
         d.Box(4.5, 1.5, 8.5, 11.5, kBlue.lighter(130), d.ink, 0.8);
         d.Text(4.5, 2, 8.5, 10, "?", d.paper, 9);
     }},
    {17752,   // Search for Help On
     [](CPen& d) {
         d.Box(2, 1.5, 9, 12, kBlue, d.ink);
         d.Magnifier(9.5, 8.5, 3.3, d.ink);
     }},
    {17757,   // SPICE Keyword Help: a page of text whose first line is a dot keyword, and a question mark
     [](CPen& d) {
         d.Box(1.5, 2, 9, 12, d.paper, d.ink, 0.9);
         d.Disc(3.5, 5, 0.9, d.ink);
         d.Line(5, 5, 8.5, 5, d.ink, 1.4);
         d.Line(3, 8.5, 8.5, 8.5, d.ink, 0.8);
         d.Line(3, 11, 7.5, 11, d.ink, 0.8);
         d.Text(8.5, 3, 7.5, 11, "?", kBlue, 11);
     }},
    {17754,   // Tip of the Day
     [](CPen& d) {
         d.p.setPen(QPen(d.ink, 1.0));
         // The yellow brush lasts only for the bulb: the Box of the socket sets its own fill and
         // leaves the painter without a brush.
         d.p.setBrush(kYellow);
         d.p.drawEllipse(QPointF(8, 6.5), 5, 5);
         d.Box(6, 11, 4, 3.5, QColor(0x9a, 0x9a, 0xa4), d.ink);
         d.Line(6.5, 6.5, 9.5, 6.5, d.ink, 0.9);
     }},
    {17756,   // About
     [](CPen& d) {
         d.p.setPen(QPen(d.ink, 1.0));
         d.p.setBrush(kBlue);
         d.p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
         d.Disc(8, 4.7, 1.2, d.paper);
         d.Line(8, 7.3, 8, 12, QColor(Qt::white), 2.2);
     }},
};

// The pictures of the dialogs' bitmap buttons (ids outside the command table): the arrows that move
// or add list entries, the remove cross and the browse dots.
const CPicture kButtonPictures[] = {
    {622, [](CPen& d) { d.Path(Triangle({8, 3.5}, {13, 11.5}, {3, 11.5}), d.ink, QColor()); }},    // up
    {623, [](CPen& d) { d.Path(Triangle({3, 4.5}, {13, 4.5}, {8, 12.5}), d.ink, QColor()); }},     // down
    {624, [](CPen& d) { d.Path(Triangle({11.5, 3}, {3.5, 8}, {11.5, 13}), d.ink, QColor()); }},     // left
    {625, [](CPen& d) { d.Path(Triangle({4.5, 3}, {12.5, 8}, {4.5, 13}), d.ink, QColor()); }},     // add
    {627, [](CPen& d) { d.RedCross(8, 8, 4.5); }},                                                  // remove
    {628,
     [](CPen& d) {   // enabled: a tick in a box
         // The same square as picture 629, so a row that switches between the two pictures changes
         // only the tick and the box does not jump.
         d.Box(2.5, 2.5, 11, 11, d.paper, d.ink);
         d.Polyline({{4.5, 8}, {7, 10.5}, {11.5, 5}}, kGreen, 2.0);
     }},
    {629, [](CPen& d) { d.Box(2.5, 2.5, 11, 11, d.paper, d.ink); }},   // not enabled: an empty box
    {633,
     [](CPen& d) {   // browse
         for (const double x : {3.5, 8.0, 12.5})
             d.Disc(x, 11.5, 1.3, d.ink);
     }},
    {634,
     [](CPen& d) {   // a row's "..." being dragged: its dots between an up and a down arrow head
         // The dots sit at y 8 here and not at 11.5 as in 633, since the two arrow heads are
         // placed evenly about that height: 1 to 4.5 above and 11.5 to 15 below.
         for (const double x : {3.5, 8.0, 12.5})
             d.Disc(x, 8, 1.3, d.ink);
         d.Path(Triangle({8, 1}, {11, 4.5}, {5, 4.5}), d.ink, QColor());
         d.Path(Triangle({5, 11.5}, {11, 11.5}, {8, 15}), d.ink, QColor());
     }},
    {17213,
     [](CPen& d) {   // search the models: a magnifying glass
         // Drawn by hand because CPen's Magnifier has its handle at the lower right and a
         // translucent lens; this one is opaque, and its handle goes to the lower left.
         d.p.setPen(QPen(d.ink, 1.3));
         d.p.setBrush(d.paper);
         d.p.drawEllipse(QPointF(9.5, 6.5), 4.3, 4.3);
         d.p.setBrush(Qt::NoBrush);
         d.Line(8, 4.5, 9.8, 3.6, kBlue, 1.0);
         d.Line(6.4, 9.6, 2.2, 13.8, d.ink, 2.4);
     }},
};

// Looks through the commands' table only; the dialogs' table is searched by ButtonBitmapIcon. The
// pointer refers to a static row, so it stays valid and must not be deleted. Null means that the
// id has no picture.
const CPicture* FindPicture(int id)
{
    for (const CPicture& picture : kPictures)
        if (picture.id == id)
            return &picture;
    return nullptr;
}

// The program's own picture: a sine wave over a grid on a dark screen, with a green trace.
void PaintApplication(CPen& d)
{
    QPainterPath face;
    face.addRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // The colours of this picture are fixed, and neither ink nor paper is used, so it looks the
    // same under a light and a dark palette.
    d.Path(face, QColor(0x1d, 0x2b, 0x3a), QColor(0x3b, 0x7d, 0xd8), 1.0);
    // The grid lines stand at 4.25, 8 and 11.75, the quarters of the 15 unit face, and end at 2
    // and 14 to keep clear of the frame.
    for (int i = 1; i < 4; ++i) {
        d.Line(0.5 + i * 3.75, 2, 0.5 + i * 3.75, 14, QColor(0x3e, 0x55, 0x6c), 0.4);
        d.Line(2, 0.5 + i * 3.75, 14, 0.5 + i * 3.75, QColor(0x3e, 0x55, 0x6c), 0.4);
    }
    QPainterPath wave;
    // One sine period across 12 units, damped by the exponential: the crest at x 5 rises about 3.6
    // units to y 4.4, while the trough at x 11 drops only about 2.4 units to y 10.4.
    wave.moveTo(2, 8);
    for (double x = 2; x <= 14; x += 0.2)
        wave.lineTo(x, 8 - 4.5 * std::sin((x - 2) / 12 * 2 * M_PI) * std::exp(-(x - 2) / 14));
    d.Path(wave, QColor(), QColor(0x5c, 0xe0, 0x7a), 1.4);
    d.Disc(12.5, 3.5, 1.3, QColor(0xf0, 0xc0, 0x30));
}

// The component panel's tab images. 0 (Browse, Favorites): a tree of parts, a group's folder with
// two resistors hanging from it; 1 (Search): a magnifying glass over a resistor.
void PaintPanelTree(CPen& d)
{
    QPainterPath folder;
    folder.moveTo(1.5, 2.5);
    folder.lineTo(4, 2.5);
    folder.lineTo(5, 3.5);
    folder.lineTo(7.5, 3.5);
    folder.lineTo(7.5, 7);
    folder.lineTo(1.5, 7);
    folder.closeSubpath();
    d.Path(folder, kYellow, d.ink, 0.9);
    // The stem from the folder ends at 13.5, the height of the lower branch. Its end and the two
    // heights in the loop below belong together.
    d.Ink(3.5, 7, 3.5, 13.5, 0.9);
    for (const double y : {10.0, 13.5}) {
        d.Ink(3.5, y, 6, y, 0.9);
        d.Polyline({{6, y}, {7, y - 1.5}, {8.5, y + 1.5}, {10, y - 1.5}, {11.5, y + 1.5}, {13, y - 1.5}, {14, y}},
                   kBlue, 1.0);
    }
}

// The lens is filled with solid paper and hides what is beneath it. The handle runs down to the
// left across the resistor's zigzag, so it is drawn last.
void PaintPanelSearch(CPen& d)
{
    d.Polyline({{1, 12}, {2, 10.5}, {3, 13.5}, {4, 10.5}, {5, 13.5}, {6, 12}}, kBlue, 1.0);
    d.p.setPen(QPen(d.ink, 1.2));
    d.p.setBrush(d.paper);
    d.p.drawEllipse(QPointF(9.5, 6), 4, 4);
    d.p.setBrush(Qt::NoBrush);
    d.Line(8, 4.5, 9.5, 3.5, kBlue, 0.9);
    d.Line(6.7, 9, 3.8, 12.2, d.ink, 2.2);
}

// Paints with the present palette (the button face's text and base colours).
class CPictureEngine : public QIconEngine {
public:
    // The function is stored as given and later called without a check, so it must not be null. It
    // is a pointer to code, so there is nothing to own or free.
    explicit CPictureEngine(Painter paint) : paint_(paint) {}
    // The palette is read at each call and not when the icon is made, so an existing icon takes up
    // changed colours the next time it is painted. The on or off state is ignored: both look
    // alike.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // The painter belongs to the caller, while the picture changes its pen, brush, font,
        // transform and perhaps opacity. The matching restore() undoes that, so no return may be
        // added between the two.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->translate(rect.topLeft());
        // Maps the 16 unit grid to the rectangle: at 32 by 32 the factor is 2, and a 1.2 pen
        // becomes 2.4 pixels wide. The move to the corner has to come first, or the offset would
        // be scaled along with it. A rectangle that is not square stretches the picture.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        // Only the disabled mode looks different. The opacity applies to each shape as it is
        // drawn, so where shapes overlap, the lower one shows through a little in a disabled
        // picture.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        CPen pen{*painter, palette.color(QPalette::ButtonText), palette.color(QPalette::Base)};
        paint_(pen);
        painter->restore();
    }
    // Takes the size as device pixels with a ratio of 1 and leaves the drawing to scaledPixmap, so
    // both ways give the same picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The size is in device pixels: the picture is drawn for them, and the pixmap keeps the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, so it is cleared before drawing; the parts the
        // picture leaves free stay transparent over the button's face.
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is changed and returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        // Set only after drawing. For a 16 unit icon on a screen of ratio 2 the size comes in as
        // 32 by 32, and the picture fills those pixels. With the ratio set earlier, the painter
        // would scale by 2 once more and three quarters of the picture would fall outside.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // The copy shares nothing but the function pointer, and the caller owns it.
    QIconEngine* clone() const override { return new CPictureEngine(paint_); }
    // Names the kind of engine and is the same for every picture, so it cannot be used to tell two
    // icons apart.
    QString key() const override { return QStringLiteral("ondrix-picture"); }

private:
    Painter paint_;
};

} // namespace toolbar_icons

// Asks the same lookup as CommandIcon, so true means that CommandIcon gives an icon that is not
// null. It creates nothing, which makes it the cheaper test.
bool CommandHasPicture(int id)
{
    return toolbar_icons::FindPicture(id) != nullptr;
}

QIcon CommandIcon(int id)
{
    const toolbar_icons::CPicture* picture = toolbar_icons::FindPicture(id);
    // The QIcon takes ownership of the new engine and deletes it with its last copy. A command
    // without a picture gives a null icon, which callers can test with isNull().
    return picture ? QIcon(new toolbar_icons::CPictureEngine(picture->paint)) : QIcon();
}

// The counterpart of CommandIcon for the dialogs' table. An id found only among the commands gives
// a null icon here, and the other way round, so the caller must know which kind of id it holds.
QIcon ButtonBitmapIcon(int id)
{
    for (const toolbar_icons::CPicture& picture : toolbar_icons::kButtonPictures)
        if (picture.id == id)
            return QIcon(new toolbar_icons::CPictureEngine(picture.paint));
    return QIcon();
}

// The number is the index of a tab image, not a command id. Values other than 0 and 1 give a null
// icon, so a tab with a new number stays without an image until a case is added.
QIcon PanelTabIcon(int image)
{
    using namespace toolbar_icons;
    switch (image) {
    case 0: return QIcon(new CPictureEngine(PaintPanelTree));
    case 1: return QIcon(new CPictureEngine(PaintPanelSearch));
    default: return QIcon();
    }
}

// Needs no id and no table row, since the program's picture is not a command's. Each call makes a
// new icon with an engine of its own.
QIcon ApplicationIcon()
{
    return QIcon(new toolbar_icons::CPictureEngine(toolbar_icons::PaintApplication));
}
