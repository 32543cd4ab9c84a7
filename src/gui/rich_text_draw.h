// Rich text drawn through the drawing context: runs in their fonts, colours and highlights, raised
// or lowered for superscript and subscript, line by line. A run without a face or size of its own
// takes the base font's.
#pragma once
#include "platform/draw_styles.h"
#include "support/rtf_text.h"

#include <QRect>
#include <QSize>

class CDrawContext;

// The size the text takes (the widest line, the lines' heights added).
QSize MeasureRichText(CDrawContext& dc, const CRichText& text, const FontSpec& base);
// Draws the text into the box, each line placed by align (kTextLeft, kTextCenter, kTextRight).
// overrideColor, when not kColorNone, is the colour of every run (a selected text).
void DrawRichText(CDrawContext& dc, const CRichText& text, const FontSpec& base, const QRect& box, unsigned align,
                  uint32_t overrideColor);
