// Pictures of the core shown in wx controls: an Image becomes a wxBitmap on the GUI thread.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/statbmp.h>

#include "image/image.h"

namespace kestrune {

// The image as a bitmap with its alpha kept; images of another format are converted to RGBA
// first. An empty image gives no_picture().
wxBitmap to_bitmap(const Image& rgba);

// What a picture control shows when it has nothing to show: one clear pixel. A valid bitmap,
// for Windows' picture controls draw the one they hold and refuse a null one.
wxBitmap no_picture();

// The toolkit's "missing image" picture, or no_picture() where the toolkit has none.
wxBitmap missing_picture();

// Tightly packed RGBA pixels, width x height of them, as a bitmap with its alpha kept.
wxBitmap to_bitmap(const std::uint8_t* rgba, int width, int height);

// Shows a picture fitted to the room of a control in the window's own pixels, one picture pixel
// to one pixel of the window. (Windows otherwise takes a bitmap for one drawn at 96 DPI and
// enlarges it for a screen of twice that.)
void show_fitted(wxStaticBitmap& control, wxBitmap picture);

}  // namespace kestrune
