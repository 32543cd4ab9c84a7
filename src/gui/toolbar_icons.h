// The pictures of the commands' buttons, drawn for this program in code: each command with a
// picture gets an icon that paints itself at any size and pixel ratio, in the colours of the
// present palette (its outlines in the window text colour, its paper in the base colour), so it
// stays sharp on high-DPI screens and readable on a dark palette. The program's own icon and the
// component panel's tab images are drawn the same way.
#pragma once
#include <QIcon>

// True when the command has a picture of its own (a command without one shows no button).
bool CommandHasPicture(int id);
// The command's icon; a null icon for a command without a picture.
QIcon CommandIcon(int id);
// The picture of a dialog's bitmap button whose id is not a command (622 up, 623 down, 624 left,
// 625 right or add, 627 remove, 628 and 629 a switch on and off, 633 browse, 634 a row's button
// being dragged, 17213 search); a null icon for another id.
QIcon ButtonBitmapIcon(int id);
// The images of the component panel's tabs: 0 the Browse and Favorites tabs', 1 the Search tab's;
// a null icon for another number.
QIcon PanelTabIcon(int image);
// The program's icon (the main window's and the desktop's).
QIcon ApplicationIcon();
