// The reader's own path to the pixels of 8-bit non-interlaced PNGs, the files texture exporters
// write: the chunks walked with every CRC checked, the image data inflated by libdeflate in one
// call and the rows unfiltered in place. The chunks before the image data (IHDR, PLTE, tRNS and
// the ancillary ones) are read by libspng beforehand, so both paths agree on what they mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "image/image.h"

namespace kestrune::png {

// Ancillary chunks beyond this are malformed or hostile; image data (IDAT) is not counted.
inline constexpr std::size_t chunk_limit = std::size_t{64} << 20;

// A refusal that libspng does not make on the same bytes, because it checks less: a CRC it does
// not look at (ancillary chunks, the last IDAT chunk, chunks after the image data), an ancillary
// chunk beyond `chunk_limit`, or compressed image data that is damaged, does not end, ends
// before its Adler-32, or is followed by more data, past the rows the picture needs.
class StricterCheck : public IoError {
  public:
    enum class Kind { crc, limit, stream };
    StricterCheck(Kind kind, const std::string& message) : IoError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// The payloads of the first run of consecutive IDAT chunks, in file order, and whether the end
// of the file cut that run short. Every whole chunk up to IEND is checked; the walk ends quietly
// at IEND or at a chunk cut off by the end of the file once the image data has begun (the pixels
// may all be there, as when only IEND is missing). IoError (StricterCheck for the checks above)
// naming `what` in its message.
struct ImageData {
    std::vector<std::span<const std::uint8_t>> chunks;
    bool cut_short = false;
};
ImageData image_data_chunks(std::span<const std::uint8_t> png, std::string_view what);

// The samples of an 8-bit non-interlaced image with `channels` samples a pixel, row after row.
// IoError naming `what` for data that is cut short, damaged or filtered with an unknown type.
Image::Samples read_rows(std::span<const std::uint8_t> png, std::uint32_t width,
                         std::uint32_t height, int channels, std::string_view what);

// The same, with the image data of several chunks joined where it lies in `png` instead of in a
// copy: the bytes of the file from the first IDAT chunk on are changed, and put back as they
// were when the data is refused.
Image::Samples read_rows_in_place(std::span<std::uint8_t> png, std::uint32_t width,
                                  std::uint32_t height, int channels, std::string_view what);

}  // namespace kestrune::png
