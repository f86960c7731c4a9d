// The in-memory image: 8-bit samples in the file's own pixel format, with the handful of
// operations the restore, fitting and atlas code need (convert, crop, paste, quarter turn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/sample_memory.h"

namespace kestrune {

enum class PixelFormat { Gray, GrayAlpha, RGB, RGBA, Palette };

// Samples per pixel: 1, 2, 3, 4 and 1 (a palette index).
int channel_count(PixelFormat format);

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// The tRNS colour of a gray or RGB image: pixels of exactly this colour are transparent.
// Gray images use r; set_colour_key copies it into g and b so equal keys compare equal.
struct ColourKey {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const ColourKey&) const = default;
};

// Largest side of any image this layer makes; beyond it callers get a ValueError instead of a
// multi-gigabyte allocation.
inline constexpr int max_image_side = 16384;

// The size of a canvas or view.
struct CanvasSize {
    int width = 0;
    int height = 0;
    bool operator==(const CanvasSize&) const = default;
    // "(240, 300)"
    std::string to_string() const;
};

// ValueError unless 0 <= width, height <= max_image_side. Takes 64-bit sides so that box
// arithmetic done by callers cannot wrap before it is checked.
void check_canvas_size(std::int64_t width, std::int64_t height);

class Image {
  public:
    // Samples row by row; new elements are uninitialised unless given a value.
    using Samples = std::vector<std::uint8_t, SampleAllocator<std::uint8_t>>;

    Image() = default;  // 0x0 RGBA
    // All samples zero; ValueError for a size beyond the limit, before anything is allocated.
    Image(int width, int height, PixelFormat format);
    static Image filled(int width, int height, Rgba colour);
    // Takes over samples laid out row by row without padding (a decoder's output, so that the
    // picture is not copied). ValueError for a size beyond the limit or a sample count that
    // does not match it.
    static Image from_samples(int width, int height, PixelFormat format, Samples samples);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int channels() const { return channel_count(format_); }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * channels(); }

    // Samples row by row, no padding.
    const std::uint8_t* data() const { return samples_.data(); }
    std::uint8_t* data() { return samples_.data(); }
    std::span<const std::uint8_t> bytes() const { return samples_; }
    std::span<std::uint8_t> bytes() { return samples_; }
    const std::uint8_t* row(int y) const { return samples_.data() + y * stride(); }
    std::uint8_t* row(int y) { return samples_.data() + y * stride(); }
    // The samples of an RGBA image; ValueError for any other format.
    std::span<const std::uint8_t> rgba_bytes() const;

    // Palette images: entry i with its tRNS alpha (255 where the file gives none). Indices past
    // the end of the palette read as opaque black.
    const std::vector<Rgba>& palette() const { return palette_; }
    void set_palette(std::vector<Rgba> entries);

    // Gray and RGB images only.
    const std::optional<ColourKey>& colour_key() const { return colour_key_; }
    void set_colour_key(std::optional<ColourKey> key);

    // Straight-alpha RGBA; formats without alpha become opaque, except the colour key's pixels.
    Image to_rgba() const;
    // The alpha channel of to_rgba() as a Gray image.
    Image alpha() const;

    // The box [left, right) x [top, bottom); pixels outside the source are all-zero. Keeps the
    // format, except that palette images come out RGBA so that "all-zero" is transparent black
    // rather than palette entry 0. An empty or inverted box gives a 0x0 image.
    Image crop(int left, int top, int right, int bottom) const;

    // Plain paste onto this RGBA image: all four channels inside the rectangle at (x, y) are
    // replaced (transparent source pixels included); what falls outside is dropped. The source
    // is read as RGBA. ValueError when this image is not RGBA.
    void paste(const Image& src, int x, int y);

    // A quarter turn clockwise onto a canvas of swapped size: pixel (c, r) goes to column
    // height() - 1 - r, row c, so the result's top row is the left column read bottom to top.
    // Exact (a transposition of samples); the format, palette and key are kept.
    Image rotate_quarter_cw() const;

    bool operator==(const Image&) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA;
    Samples samples_;
    std::vector<Rgba> palette_;
    std::optional<ColourKey> colour_key_;
};

}  // namespace kestrune
