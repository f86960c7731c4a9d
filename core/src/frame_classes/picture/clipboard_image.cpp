// Pictures on the clipboard. What the clipboard holds differs between the toolkits' platforms,
// so each platform's choice is made here and nowhere else.
#include "frame_classes/picture/clipboard_image.h"

#include <cstring>
#include <utility>

#include <wx/clipbrd.h>

#include "frame_classes/widgets/bitmap_util.h"

namespace kestrune {

PngDataObject::PngDataObject(std::vector<std::uint8_t> png, const wxDataFormat& format)
    : wxDataObjectSimple(format), png_(std::move(png)) {}

size_t PngDataObject::GetDataSize() const {
    return png_.size();
}

bool PngDataObject::GetDataHere(void* buffer) const {
    if (png_.empty()) return false;
    std::memcpy(buffer, png_.data(), png_.size());
    return true;
}

bool PngDataObject::SetData(size_t, const void*) {
    return false;  // only ever offered, never filled from outside
}

wxDataFormat png_clipboard_format() {
#if defined(__WXMSW__)
    // The registered "PNG" format that Windows programs keeping alpha read.
    return wxDataFormat(wxDF_PNG);
#else
    return wxDataFormat(wxS("image/png"));
#endif
}

namespace {

wxDataObject* clipboard_data([[maybe_unused]] const Image& picture, std::vector<std::uint8_t> png) {
#if defined(__WXGTK__)
    // GTK programs exchange images as PNG; GTK converts for those that ask for another type.
    return new PngDataObject(std::move(png), png_clipboard_format());
#elif defined(__WXMSW__)
    // PNG first for the programs that read it, a bitmap (DIB) for all others.
    auto* both = new wxDataObjectComposite;
    both->Add(new wxBitmapDataObject(to_bitmap(picture)));
    both->Add(new PngDataObject(std::move(png), png_clipboard_format()), true);
    return both;
#else
    return new wxBitmapDataObject(to_bitmap(picture));
#endif
}

}  // namespace

bool copy_image_to_clipboard(const std::shared_ptr<const Image>& picture,
                             std::vector<std::uint8_t> png) {
    if (!picture || picture->empty() || png.empty()) return false;
    wxClipboardLocker locker;
    if (!locker) return false;
    return wxTheClipboard->SetData(clipboard_data(*picture, std::move(png)));
}

void leave_clipboard_to_the_system() {
    wxTheClipboard->Flush();
}

}  // namespace kestrune
