// Pictures on the clipboard. What the clipboard holds differs between the toolkits' platforms,
// so each platform's choice is made here and nowhere else.
#include "frame_classes/clipboard_image.h"

#include <cstring>
#include <iostream>
#include <utility>

#include <wx/clipbrd.h>

#include "frame_classes/bitmap_util.h"
#include "platform/guard.h"
#include "platform/png_codec.h"

namespace kestrune {

PngDataObject::PngDataObject(std::shared_ptr<const Image> picture, const wxDataFormat& format)
    : wxDataObjectSimple(format), picture_(std::move(picture)) {}

const std::vector<std::uint8_t>& PngDataObject::png() const {
    if (picture_) {
        // A paste must not wait for the smallest file: the fast mode is a few times quicker.
        run_guarded("encoding the copied picture",
                    [this] { png_ = encode_png(*picture_, PngCompression::fast); });
        picture_.reset();
    }
    return png_;
}

size_t PngDataObject::GetDataSize() const {
    return png().size();
}

bool PngDataObject::GetDataHere(void* buffer) const {
    const auto& bytes = png();
    if (bytes.empty()) return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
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

wxDataObject* clipboard_data(std::shared_ptr<const Image> picture) {
#if defined(__WXGTK__)
    // GTK programs exchange images as PNG; GTK converts for those that ask for another type.
    return new PngDataObject(std::move(picture), png_clipboard_format());
#elif defined(__WXMSW__)
    // PNG first for the programs that read it, a bitmap (DIB) for all others.
    auto* both = new wxDataObjectComposite;
    both->Add(new wxBitmapDataObject(to_bitmap(*picture)));
    both->Add(new PngDataObject(std::move(picture), png_clipboard_format()), true);
    return both;
#else
    return new wxBitmapDataObject(to_bitmap(*picture));
#endif
}

}  // namespace

bool copy_image_to_clipboard(std::shared_ptr<const Image> picture) {
    if (!picture || picture->empty()) return false;
    wxClipboardLocker locker;
    if (!locker) return false;
    return wxTheClipboard->SetData(clipboard_data(std::move(picture)));
}

void leave_clipboard_to_the_system() {
    wxTheClipboard->Flush();
}

}  // namespace kestrune
