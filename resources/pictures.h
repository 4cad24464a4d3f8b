// Icons and bitmaps of the program, by the numbers the dialogs name them with.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <span>

// A null icon or pixmap when the number names no picture.
QIcon kt43xIcon(int id);
// A bitmap at its own size. Bitmaps with a key colour (red for the source and
// About buttons, magenta for the lamp grid) come opaque with that colour as
// their background; the others keep a transparent one.
QPixmap kt43xBitmap(int id);

std::span<const int> kt43xIconIds();
std::span<const int> kt43xBitmapIds();
