// The printer title block on printed pages (app/printer_settings.h, edited on the "Title Block"
// page). While the block is shown, every printed page of a text, analysis or picture print (and
// the text pages of a schematic print, whose drawing sheets carry the circuit's own title blocks)
// keeps a band for it, at the top for the top placements and at the bottom for the others (a
// "User" block has no place of its own on a printed page and stands bottom right); the window's
// drawing takes the rest of the page. The block stands in its corner of the band: its shape from
// the title-block libraries by its name, its texts showing the fields with their macros expanded
// for the page (ExpandTitleBlockField); a name the libraries lack prints the built-in block, a
// frame with a row for each of "#Field1" to "#Field5". Every text is clipped to the block. With
// "One Title" only the first page carries the block; the border outlines every page ("Mult") or
// the first page ("One").
#pragma once
#include "app/printer_settings.h"

#include <QRect>
#include <QSize>

#include <string>
#include <utility>
#include <vector>

class CCTDoc;
class CShapeDef;
class QPainter;
class QPrinter;

// The built-in block, in the units of title-block shapes (pixels at 96 dots per inch).
constexpr int kBuiltInTitleWidth = 480;
constexpr int kBuiltInTitleHeight = 128;
constexpr int kBuiltInTitleRows = 5;

class CPrinterTitleLayout {
public:
    // The block on pages whose printable area (in device pixels, from (0, 0)) is area, printed at
    // dpi dots per inch.
    CPrinterTitleLayout(const CPrinterTitleBlock& block, const QRect& area, double dpi);

    bool Shown() const { return block_.shown; }
    // Whether page (from 0) carries the block.
    bool OnPage(int page) const { return block_.shown && (!block_.oneTitle || page == 0); }
    // The part of the page the window draws in: the area less the block's band (the whole area
    // while the block is not shown).
    QRect ContentArea() const { return content_; }
    // The block's rectangle on the page (empty while it is not shown).
    QRect BlockRect() const { return blockRect_; }
    // The shape the block shows, or null for the built-in block.
    const CShapeDef* Shape() const { return shape_; }
    // The (expanded attribute name, value) pairs of the fields for a page, as the shape's texts
    // take them ("# TITLE" ...).
    std::vector<std::pair<std::string, std::string>> Values(const CCTDoc* document, const CTitlePage& page) const;
    // The border and the block of a page, as the settings say.
    void Paint(QPainter& painter, const CCTDoc* document, const CTitlePage& page) const;

private:
    void PaintBuiltIn(QPainter& painter, const CCTDoc* document, const CTitlePage& page) const;

    CPrinterTitleBlock block_;
    QRect area_;
    QRect content_;
    QRect blockRect_;
    QSize units_;                  // the block's size in shape units
    const CShapeDef* shape_ = nullptr;
};

// The part of a printer's page a print's window draws in (the size of CPrinterTitleLayout's
// ContentArea with the program's printer title block), from (0, 0): the pages are painted with
// the painter moved to the content's corner.
QRect PrintContentArea(const QPrinter& printer);
