// PNG reading: libspng, with its image and chunk limits set, reads the chunks before the image
// data of every file and decodes the files our own path does not take or refuses; writing on our
// own writer.
#include "image/png_codec.h"

#include <spng.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/errors.h"
#include "base/translation.h"
#include "image/png_file_read.h"
#include "image/png_image_data.h"
#include "platform/disk.h"
#include "platform/files.h"

namespace kestrune {

namespace {

using png::chunk_limit;

struct CtxFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

class Decoder {
  public:
    // `writable`, when given, is `bytes` again, which our path may then change as it reads.
    Decoder(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> writable,
            std::string_view what, PngReader reader)
        : bytes_(bytes), writable_(writable), what_(what), ctx_(spng_ctx_new(0)) {
        if (bytes.empty()) fail(tr("文件是空的"));
        if (!ctx_) fail(tr("内存不足"));
        check(spng_set_image_limits(ctx_.get(), max_image_side, max_image_side));
        check(spng_set_chunk_limits(ctx_.get(), chunk_limit, chunk_limit));
        check(spng_set_png_buffer(ctx_.get(), bytes.data(), bytes.size()));
        check(spng_get_ihdr(ctx_.get(), &ihdr_));
        // Every chunk before the image data is read now, with all of libspng's checks. Nothing
        // asks for a chunk after the image data later, so that a file whose pixels are all there
        // reads whatever follows them, in every format and on both paths.
        trns_ = read_trns();
        const bool takes = ihdr_.bit_depth == 8 && ihdr_.interlace_method == 0;
        if (reader == PngReader::own && !takes) {
            fail(tr("只能读取8位、非隔行扫描的文件"));
        }
        own_ = takes && reader != PngReader::libspng;
        own_only_ = reader == PngReader::own;
    }

    Image decode() {
        const int depth = ihdr_.bit_depth;
        switch (ihdr_.color_type) {
            case SPNG_COLOR_TYPE_INDEXED:
                return palette();
            case SPNG_COLOR_TYPE_GRAYSCALE:
                return depth == 16 ? gray16() : gray();
            case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
                return depth == 16 ? gray_alpha16() : direct(PixelFormat::GrayAlpha, SPNG_FMT_PNG);
            case SPNG_COLOR_TYPE_TRUECOLOR:
                return rgb();
            case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
                return direct(PixelFormat::RGBA, SPNG_FMT_RGBA8);
        }
        fail(fill(tr("未知的颜色类型{type}"), {{"type", std::to_string(ihdr_.color_type)}}));
    }

  private:
    int width() const { return static_cast<int>(ihdr_.width); }
    int height() const { return static_cast<int>(ihdr_.height); }
    std::size_t pixel_count() const { return std::size_t{ihdr_.width} * ihdr_.height; }

    // When both paths refuse a file, ours tells why: it names the fault rather than libspng's
    // code for it.
    [[noreturn]] void fail(const std::string& reason) const {
        if (own_refusal_) throw IoError(*own_refusal_);
        throw IoError(
            fill(tr("无法解码PNG文件“{file}”：{reason}"), {{"file", what_}, {"reason", reason}}));
    }
    void check(int err) const {
        // libspng names the fault in English words of its own.
        if (err != 0) fail(fill(tr("文件已损坏（{detail}）"), {{"detail", spng_strerror(err)}}));
    }

    std::optional<spng_trns> read_trns() {
        spng_trns t{};
        const int err = spng_get_trns(ctx_.get(), &t);
        if (err == SPNG_ECHUNKAVAIL) return std::nullopt;
        check(err);
        return t;
    }

    int channels() const {
        switch (ihdr_.color_type) {
            case SPNG_COLOR_TYPE_TRUECOLOR:
                return 3;
            case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
                return 2;
            case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
                return 4;
            default:
                return 1;
        }
    }

    // The samples through our own path; PLTE and tRNS were read by libspng alike for both. No
    // value when our path does not take the file or refuses it: libspng decodes it then, as it
    // did before our path existed, and only a file it refuses as well fails.
    std::optional<Image> own_rows(PixelFormat format) {
        if (!own_) return std::nullopt;
        try {
            Image::Samples samples =
                writable_.empty()
                    ? png::read_rows(bytes_, ihdr_.width, ihdr_.height, channels(), what_)
                    : png::read_rows_in_place(writable_, ihdr_.width, ihdr_.height, channels(),
                                              what_);
            return Image::from_samples(width(), height(), format, std::move(samples));
        } catch (const IoError& e) {
            if (own_only_) throw;
            own_refusal_ = e.what();
            return std::nullopt;
        }
    }

    void decode_into(std::span<std::uint8_t> out, int fmt, int flags = 0) {
        std::size_t need = 0;
        check(spng_decoded_image_size(ctx_.get(), fmt, &need));
        if (need != out.size())
            fail(fill(tr("解码后的大小{size}不符"), {{"size", std::to_string(need)}}));
        check(spng_decode_image(ctx_.get(), out.data(), out.size(), fmt, flags));
    }

    std::vector<std::uint8_t> decode_buffer(int fmt) {
        std::size_t need = 0;
        check(spng_decoded_image_size(ctx_.get(), fmt, &need));
        std::vector<std::uint8_t> buffer(need);
        check(spng_decode_image(ctx_.get(), buffer.data(), buffer.size(), fmt, 0));
        return buffer;
    }

    // Formats that libspng hands over exactly as the Image holds them.
    Image direct(PixelFormat format, int fmt, int flags = 0) {
        if (auto image = own_rows(format)) return std::move(*image);
        Image image(width(), height(), format);
        decode_into(image.bytes(), fmt, flags);
        return image;
    }

    // 1, 2, 4 and 8-bit gray: libspng scales the small depths by bit replication, so the key
    // is scaled by the same factor to keep matching the same pixels.
    Image gray() {
        Image image = direct(PixelFormat::Gray, SPNG_FMT_G8);
        if (const auto& t = trns_) {
            const int max_value = (1 << ihdr_.bit_depth) - 1;
            const int value = (t->gray & max_value) * (255 / max_value);
            image.set_colour_key(ColourKey{static_cast<std::uint8_t>(value), 0, 0});
        }
        return image;
    }

    // Big-endian 16-bit samples: the high byte is the first of each pair.
    Image gray16() {
        const std::vector<std::uint8_t> raw = decode_buffer(SPNG_FMT_RAW);
        const auto& t = trns_;
        Image image(width(), height(), t ? PixelFormat::GrayAlpha : PixelFormat::Gray);
        std::uint8_t* out = image.data();
        for (std::size_t i = 0; i < pixel_count(); ++i) {
            if (!t) {
                out[i] = raw[2 * i];
                continue;
            }
            const int sample = raw[2 * i] << 8 | raw[2 * i + 1];
            out[2 * i] = raw[2 * i];
            out[2 * i + 1] = sample == t->gray ? 0 : 255;
        }
        return image;
    }

    Image gray_alpha16() {
        const std::vector<std::uint8_t> raw = decode_buffer(SPNG_FMT_RAW);
        Image image(width(), height(), PixelFormat::GrayAlpha);
        std::uint8_t* out = image.data();
        for (std::size_t i = 0; i < pixel_count() * 2; ++i) out[i] = raw[2 * i];
        return image;
    }

    Image rgb() {
        const auto& t = trns_;
        if (ihdr_.bit_depth == 16 && t) {
            return direct(PixelFormat::RGBA, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        }
        Image image = direct(PixelFormat::RGB, SPNG_FMT_RGB8);
        if (t) {
            image.set_colour_key(ColourKey{static_cast<std::uint8_t>(t->red),
                                           static_cast<std::uint8_t>(t->green),
                                           static_cast<std::uint8_t>(t->blue)});
        }
        return image;
    }

    // Indices stay indices, with the PLTE entries and their tRNS alphas beside them.
    Image palette() {
        std::vector<Rgba> entries = palette_entries();
        std::optional<Image> own = own_rows(PixelFormat::Palette);
        Image image = own ? std::move(*own) : unpacked_indices();
        image.set_palette(std::move(entries));
        return image;
    }

    // Rows of 1, 2 and 4-bit indices are packed high bits first.
    Image unpacked_indices() {
        const std::vector<std::uint8_t> packed = decode_buffer(SPNG_FMT_PNG);
        Image image(width(), height(), PixelFormat::Palette);
        const int depth = ihdr_.bit_depth;
        const std::size_t packed_stride = (std::size_t{ihdr_.width} * depth + 7) / 8;
        const int mask = (1 << depth) - 1;
        for (int y = 0; y < height(); ++y) {
            const std::uint8_t* src = packed.data() + y * packed_stride;
            std::uint8_t* dst = image.row(y);
            for (std::size_t x = 0; x < ihdr_.width; ++x) {
                const std::size_t bit = x * depth;
                const int shift = 8 - depth - static_cast<int>(bit % 8);
                dst[x] = static_cast<std::uint8_t>(src[bit / 8] >> shift & mask);
            }
        }
        return image;
    }

    std::vector<Rgba> palette_entries() {
        spng_plte plte{};
        check(spng_get_plte(ctx_.get(), &plte));
        std::vector<Rgba> entries(plte.n_entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const spng_plte_entry& e = plte.entries[i];
            entries[i] = Rgba{e.red, e.green, e.blue, 255};
        }
        if (const auto& t = trns_) {
            for (std::size_t i = 0; i < t->n_type3_entries && i < entries.size(); ++i) {
                entries[i].a = t->type3_alpha[i];
            }
        }
        return entries;
    }

    std::span<const std::uint8_t> bytes_;
    std::span<std::uint8_t> writable_;
    std::string_view what_;
    Ctx ctx_;
    spng_ihdr ihdr_{};
    std::optional<spng_trns> trns_;
    bool own_ = false;
    bool own_only_ = false;
    std::optional<std::string> own_refusal_;
};

}  // namespace

Image decode_png(std::span<const std::uint8_t> bytes, std::string_view what, PngReader reader) {
    Decoder decoder(bytes, {}, what, reader);
    return decoder.decode();
}

Image read_png(const std::filesystem::path& path) {
    // The file's bytes are ours: the image data is joined where it lies, not in a copy.
    std::string content = png::read_needed(path);
    auto* data = reinterpret_cast<std::uint8_t*>(content.data());
    const std::string name = files::to_utf8(path);
    Decoder decoder({data, content.size()}, {data, content.size()}, name, PngReader::automatic);
    return decoder.decode();
}

std::optional<PngHeader> read_png_header(const std::filesystem::path& path) {
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(files::os_path(path), std::ios::binary);
    unsigned char head[26] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    if (!std::equal(std::begin(signature), std::end(signature), head) ||
        std::string_view(reinterpret_cast<const char*>(head + 12), 4) != "IHDR")
        return std::nullopt;
    const auto be32 = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    if (width > std::uint32_t(max_image_side) || height > std::uint32_t(max_image_side))
        return std::nullopt;  // refused by read_png before it allocates anything
    std::uint64_t read_size = 0;
    try {
        read_size = png::needed_size(path);
    } catch (const IoError&) {
        return std::nullopt;
    }
    return PngHeader{static_cast<int>(width), static_cast<int>(height), head[24], head[25],
                     read_size};
}

std::uint64_t decode_bytes(const PngHeader& header) {
    const int channels = header.colour_type == 2   ? 3
                         : header.colour_type == 4 ? 2
                         : header.colour_type == 6 ? 4
                                                   : 1;
    // At most four samples a pixel come out (a key applied to 16-bit RGB adds alpha).
    const int narrowed = header.bit_depth == 16 ? 2 * channels : 0;
    const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
    return header.read_size + pixels * std::uint64_t(4 + narrowed);
}

std::vector<std::uint8_t> encode_png(const Image& image, PngCompression mode) {
    return png::encode(image, mode);
}

std::vector<std::uint8_t> encode_png(Image&& image, PngCompression mode) {
    return png::encode(std::move(image), mode);
}

void write_png(const std::filesystem::path& path, const Image& image, PngCompression mode) {
    files::write_atomic(path, encode_png(image, mode));
}

}  // namespace kestrune
