// Images as wx bitmaps.
#include "frame_classes/widgets/bitmap_util.h"

#include <cstddef>
#include <cstring>

#include <wx/artprov.h>
#include <wx/image.h>

namespace kestrune {

namespace {

// wx keeps colour and alpha in separate planes.
wxImage to_wx_image(const std::uint8_t* src, int w, int h) {
    // The planes are left uncleared because the loop below writes every byte of them.
    wxImage image(w, h, false);
    // Needed before GetAlpha(), which gives null for an image without an alpha plane.
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < pixels; ++i, src += 4) {
        std::memcpy(rgb + 3 * i, src, 3);
        alpha[i] = src[3];
    }
    return image;
}

}  // namespace

wxBitmap to_bitmap(const Image& rgba) {
    if (rgba.empty()) return no_picture();
    // The second call gets RGBA pixels and so goes on to the packed overload, which reads four
    // bytes per pixel.
    if (rgba.format() != PixelFormat::RGBA) return to_bitmap(rgba.to_rgba());
    return to_bitmap(rgba.data(), rgba.width(), rgba.height());
}

wxBitmap no_picture() {
    static constexpr std::uint8_t clear[4] = {0, 0, 0, 0};
    return to_bitmap(clear, 1, 1);
}

wxBitmap missing_picture() {
    const wxBitmap art = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER);
    return art.IsOk() ? art : no_picture();
}

void show_fitted(wxStaticBitmap& control, wxBitmap picture) {
#ifdef __WXMSW__
    // At a factor of 2 a picture 200 pixels wide counts as 100 units, which the control draws
    // across 200 pixels again.
    picture.SetScaleFactor(control.GetDPIScaleFactor());
#endif
    control.SetBitmap(picture);
}

// The pixels are copied, so the caller may free `rgba` afterwards.
wxBitmap to_bitmap(const std::uint8_t* rgba, int width, int height) {
    return wxBitmap(to_wx_image(rgba, width, height));
}

}  // namespace kestrune
