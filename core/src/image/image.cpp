// The in-memory image: size checks, conversion to RGBA, crop, plain paste and the quarter turn.
#include "image/image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "base/errors.h"

namespace kestrune {

namespace {

// Turns runs of pixels of one image into RGBA. Built once per operation so that a palette's
// lookup table is made once, not once per row.
class RgbaConverter {
  public:
    // Copies the format, the key and, for palettes, the entries out of the image, so nothing here
    // refers back to it once built. Formats other than Palette skip the table.
    explicit RgbaConverter(const Image& image) : format_(image.format()), key_(image.colour_key()) {
        if (format_ != PixelFormat::Palette) return;
        // All 256 slots are filled first, so convert() can look up any index byte without a range
        // check. set_palette() caps the entries at 256, which keeps the copy below inside the
        // table.
        lut_.fill(Rgba{0, 0, 0, 255});
        const auto& entries = image.palette();
        std::copy(entries.begin(), entries.end(), lut_.begin());
    }

    // Reads `count` pixels in the image's own format and writes `count` * 4 bytes at `dst`.
    // Neither length is checked, and the two ranges must not overlap, as the RGBA case is a
    // memcpy.
    void convert(const std::uint8_t* src, std::size_t count, std::uint8_t* dst) const {
        switch (format_) {
            case PixelFormat::RGBA:
                std::memcpy(dst, src, count * 4);
                return;
            case PixelFormat::Gray:
                for (std::size_t i = 0; i < count; ++i, dst += 4) {
                    const std::uint8_t v = src[i];
                    dst[0] = dst[1] = dst[2] = v;
                    // Comparing r alone is enough for gray. With a key of 200, a sample of 200
                    // becomes (200, 200, 200, 0): the colour stays and only alpha drops to zero.
                    dst[3] = key_ && v == key_->r ? 0 : 255;
                }
                return;
            case PixelFormat::GrayAlpha:
                for (std::size_t i = 0; i < count; ++i, src += 2, dst += 4) {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = src[1];
                }
                return;
            case PixelFormat::RGB:
                for (std::size_t i = 0; i < count; ++i, src += 3, dst += 4) {
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                    // All three samples must match: with the key (10, 20, 30), the pixel (10, 20,
                    // 31) stays opaque.
                    const bool keyed =
                        key_ && src[0] == key_->r && src[1] == key_->g && src[2] == key_->b;
                    dst[3] = keyed ? 0 : 255;
                }
                return;
            case PixelFormat::Palette:
                for (std::size_t i = 0; i < count; ++i, dst += 4) {
                    const Rgba& c = lut_[src[i]];
                    dst[0] = c.r;
                    dst[1] = c.g;
                    dst[2] = c.b;
                    dst[3] = c.a;
                }
                return;
        }
    }

  private:
    PixelFormat format_;
    std::optional<ColourKey> key_;
    std::array<Rgba, 256> lut_{};
};

// Takes 64-bit sides so that a refused size is printed as the caller computed it, before any
// narrowing to int.
std::string size_text(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

int channel_count(PixelFormat format) {
    switch (format) {
        case PixelFormat::Gray:
        case PixelFormat::Palette:
            return 1;
        case PixelFormat::GrayAlpha:
            return 2;
        case PixelFormat::RGB:
            return 3;
        case PixelFormat::RGBA:
            return 4;
    }
    // Reached only by a value that is none of the enumerators.
    return 4;
}

std::string CanvasSize::to_string() const {
    // Appended one by one: "(" + std::to_string(...) trips a false -Wrestrict of GCC 12 at -O2
    // (GCC bug 105329) in the MinGW build.
    std::string text = "(";
    text += std::to_string(width);
    text += ", ";
    text += std::to_string(height);
    text += ")";
    return text;
}

void check_canvas_size(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0) {
        throw ValueError("image size " + size_text(width, height) + " is negative");
    }
    // A side of exactly the limit passes, as does zero. The largest RGBA image is therefore 16384
    // * 16384 * 4 bytes, or 1 GiB.
    if (width > max_image_side || height > max_image_side) {
        throw ValueError("image size " + size_text(width, height) + " exceeds the limit " +
                         size_text(max_image_side, max_image_side));
    }
}

Image::Image(int width, int height, PixelFormat format) : format_(format) {
    // Must run before stride() is used: that casts the width to an unsigned type, where a negative
    // side would turn into a huge count.
    check_canvas_size(width, height);
    width_ = width;
    height_ = height;
    // The zero is passed explicitly because the allocator leaves new elements uninitialised
    // otherwise; crop() relies on it for the pixels it does not write.
    samples_.assign(stride() * static_cast<std::size_t>(height), 0);
}

Image Image::from_samples(int width, int height, PixelFormat format, Samples samples) {
    check_canvas_size(width, height);
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.format_ = format;
    // stride() depends on the width and format, so both are set above first. A 3x2 RGB image needs
    // 9 * 2 = 18 samples.
    if (samples.size() != image.stride() * static_cast<std::size_t>(height)) {
        throw ValueError(std::to_string(samples.size()) + " samples do not make a " +
                         size_text(width, height) + " image");
    }
    image.samples_ = std::move(samples);
    return image;
}

Image Image::filled(int width, int height, Rgba colour) {
    Image image(width, height, PixelFormat::RGBA);
    const std::array<std::uint8_t, 4> px{colour.r, colour.g, colour.b, colour.a};
    for (std::size_t i = 0; i < image.samples_.size(); i += 4) {
        std::memcpy(image.samples_.data() + i, px.data(), 4);
    }
    return image;
}

// The span borrows the image's samples, so it must not outlive the image or a change of its
// storage.
std::span<const std::uint8_t> Image::rgba_bytes() const {
    if (format_ != PixelFormat::RGBA) throw ValueError("the image is not RGBA");
    return samples_;
}

// The format is not checked: on other formats the entries are held and compared by ==, but
// conversion ignores them.
void Image::set_palette(std::vector<Rgba> entries) {
    if (entries.size() > 256) {
        throw ValueError("a palette holds at most 256 entries, not " +
                         std::to_string(entries.size()));
    }
    palette_ = std::move(entries);
}

void Image::set_colour_key(std::optional<ColourKey> key) {
    // An empty key is accepted for every format and clears the one that was set.
    if (key && format_ != PixelFormat::Gray && format_ != PixelFormat::RGB) {
        throw ValueError("only gray and RGB images carry a colour key");
    }
    if (key && format_ == PixelFormat::Gray) key->g = key->b = key->r;
    colour_key_ = key;
}

// For other formats the result carries no key or palette, since both have been worked into its
// pixels.
Image Image::to_rgba() const {
    if (format_ == PixelFormat::RGBA) return *this;
    Image out(width_, height_, PixelFormat::RGBA);
    const RgbaConverter converter(*this);
    for (int y = 0; y < height_; ++y) converter.convert(row(y), width_, out.row(y));
    return out;
}

Image Image::alpha() const {
    Image out(width_, height_, PixelFormat::Gray);
    const RgbaConverter converter(*this);
    // One RGBA row, reused for every line, so the whole picture is never held in RGBA.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width_) * 4);
    for (int y = 0; y < height_; ++y) {
        converter.convert(row(y), width_, line.data());
        std::uint8_t* dst = out.row(y);
        for (int x = 0; x < width_; ++x) dst[x] = line[static_cast<std::size_t>(x) * 4 + 3];
    }
    return out;
}

Image Image::crop(int left, int top, int right, int bottom) const {
    const bool palette = format_ == PixelFormat::Palette;
    const PixelFormat out_format = palette ? PixelFormat::RGBA : format_;
    if (right <= left || bottom <= top) return Image(0, 0, out_format);

    // Subtracted in 64 bits: a box from -2000000000 to 2000000000 is 4000000000 wide, which an int
    // cannot hold. The casts to int below are sound only after the size check.
    const std::int64_t out_w = std::int64_t{right} - left;
    const std::int64_t out_h = std::int64_t{bottom} - top;
    check_canvas_size(out_w, out_h);
    Image out(static_cast<int>(out_w), static_cast<int>(out_h), out_format);
    if (!palette) out.colour_key_ = colour_key_;

    // The part of the box that lies on the source; everything else stays zero.
    const int x0 = std::max(left, 0);
    // For a source 100 wide and a box from -10 to 40, x0 is 0 and x1 is 40; the 40 pixels land at
    // column x0 - left = 10 of the result.
    const int x1 = std::min(right, width_);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, height_);
    // A box wholly off the source still gives a canvas of the box's size. Returning here also
    // keeps x1 - x0 from being negative when it is cast to an unsigned count.
    if (x0 >= x1 || y0 >= y1) return out;

    const std::size_t run = static_cast<std::size_t>(x1 - x0);
    const std::size_t src_ch = channels();
    const std::size_t dst_ch = out.channels();
    const RgbaConverter converter(*this);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = row(y) + static_cast<std::size_t>(x0) * src_ch;
        std::uint8_t* dst = out.row(y - top) + static_cast<std::size_t>(x0 - left) * dst_ch;
        if (palette) {
            converter.convert(src, run, dst);
        } else {
            std::memcpy(dst, src, run * src_ch);
        }
    }
    return out;
}

void Image::paste(const Image& src, int x, int y) {
    if (format_ != PixelFormat::RGBA) throw ValueError("paste needs an RGBA destination");
    // Pasting onto itself would overwrite rows still to be read and hand overlapping ranges to
    // memcpy. The copy has another address, so the call goes only one level deep.
    if (&src == this) {
        const Image copy = src;
        paste(copy, x, y);
        return;
    }
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    // Widened before adding, since x near the top of int plus the source's width would overflow.
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + src.width_, width_);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + src.height_, height_);
    if (x0 >= x1 || y0 >= y1) return;

    // A source 50 wide pasted at x = -20 onto 100 columns gives x0 = 0 and x1 = 30: 30 pixels,
    // read from source column x0 - x = 20.
    const std::size_t run = static_cast<std::size_t>(x1 - x0);
    const std::size_t src_ch = src.channels();
    const RgbaConverter converter(src);
    for (std::int64_t dy = y0; dy < y1; ++dy) {
        const std::uint8_t* from =
            src.row(static_cast<int>(dy - y)) + static_cast<std::size_t>(x0 - x) * src_ch;
        std::uint8_t* to = row(static_cast<int>(dy)) + static_cast<std::size_t>(x0) * 4;
        converter.convert(from, run, to);
    }
}

Image Image::rotate_quarter_cw() const {
    Image out(height_, width_, format_);
    // Whole samples move unchanged, so palette indices and keyed colours keep their meaning.
    out.palette_ = palette_;
    out.colour_key_ = colour_key_;
    const std::size_t ch = channels();
    // Walk the destination row by row: its row c is the source's column c, bottom to top.
    for (int c = 0; c < width_; ++c) {
        std::uint8_t* dst = out.row(c);
        // For a source 3 wide and 2 high, the result's row 0 takes pixel (0, 1) and then (0, 0).
        // `dst` advances one pixel a step and fills exactly one row of height_ pixels.
        for (int r = height_ - 1; r >= 0; --r, dst += ch) {
            std::memcpy(dst, row(r) + static_cast<std::size_t>(c) * ch, ch);
        }
    }
    return out;
}

}  // namespace kestrune
