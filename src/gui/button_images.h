// The pictures a command shows with its image override applied (app/shortcut_table.h): a user's
// own button image drawn cell by cell, another command's picture, or the command's own.
#pragma once
#include "app/shortcut_table.h"

#include <QColor>
#include <QIcon>
#include <QImage>

// A cell's colour (red in the low byte) as a colour of Qt's, and back.
QColor CellColour(uint32_t cell);
uint32_t CellOfColour(const QColor& colour);
// The 16 by 15 cells as an image; a cell without colour is transparent.
QImage ButtonImagePicture(const CButtonImage& image);
// The picture of an image number (a row below kUserImageBase: that row's own picture, without its
// override; from kUserImageBase on: the user image); a null icon for none.
QIcon ImageNumberIcon(int number);
// The picture of a component button (app/shortcut_table.h): its painted image; without one the
// shape of the component it places, fitted into the button; without that its name's first
// letters ("?" for a button without a name).
QIcon ComponentButtonIcon(int id);
// The picture a command shows: its override's, else its own (a component button's above); a null
// icon for none.
QIcon ShownCommandIcon(int id);
bool ShownCommandHasPicture(int id);
// True while the clipboard holds a picture.
bool ClipboardHoldsImage();
// The clipboard's picture into the cells, from its top-left pixel up to 16 columns and 15 rows
// (fewer when it is smaller), each pixel's colour as it is; false (nothing changed) when the
// clipboard holds no picture.
bool PasteClipboardCells(CButtonImage* image);
