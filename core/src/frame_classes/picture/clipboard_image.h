// Copying a picture to the system clipboard as an image that keeps its alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dataobj.h>

#include "image/image.h"

namespace kestrune {

// A picture offered as PNG bytes, encoded beforehand (on a worker: a large painting takes
// seconds, and a program may ask for the data at once, on the GUI thread).
class PngDataObject : public wxDataObjectSimple {
  public:
    PngDataObject(std::vector<std::uint8_t> png, const wxDataFormat& format);

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;
    using wxDataObjectSimple::GetDataHere;
    using wxDataObjectSimple::GetDataSize;
    using wxDataObjectSimple::SetData;

    const std::vector<std::uint8_t>& png() const { return png_; }

  private:
    std::vector<std::uint8_t> png_;
};

// The clipboard's PNG image format on this platform.
wxDataFormat png_clipboard_format();

// Puts the picture on the clipboard: `png`, its PNG encoding, where the platform's programs read
// PNG, a bitmap besides or instead where they read bitmaps. False when the clipboard cannot be
// opened.
bool copy_image_to_clipboard(const std::shared_ptr<const Image>& picture,
                             std::vector<std::uint8_t> png);

// Leaves what the program put on the clipboard with the system, so that a copied painting can
// still be pasted after the program has ended (on Linux where a clipboard manager runs).
void leave_clipboard_to_the_system();

}  // namespace kestrune
