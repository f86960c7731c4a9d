// The image data of 8-bit non-interlaced PNGs: chunk walk, one libdeflate call, unfiltering.
#include "image/png_image_data.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "base/translation.h"
#include "image/png_unfilter.h"

namespace kestrune::png {

namespace {

using Byte = std::uint8_t;

// The largest chunk length the format allows.
constexpr std::uint32_t max_chunk_length = 0x7FFFFFFF;

std::string message(std::string_view what, const std::string& reason) {
    return fill(tr("无法解码PNG文件“{file}”：{reason}"), {{"file", what}, {"reason", reason}});
}

[[noreturn]] void fail(std::string_view what, const std::string& reason) {
    throw IoError(message(what, reason));
}

[[noreturn]] void refuse(StricterCheck::Kind kind, std::string_view what,
                         const std::string& reason) {
    throw StricterCheck(kind, message(what, reason));
}

std::uint32_t big_endian(const Byte* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A chunk type for messages; bytes that are not letters show as '?'.
std::string type_name(const Byte* type) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(type[i]);
        name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
    }
    return name;
}

// "{chunk}块…" texts with the chunk's type filled in.
std::string about_chunk(std::string_view text, const Byte* type) {
    return fill(text, {{"chunk", type_name(type)}});
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

ImageData image_data_chunks(std::span<const std::uint8_t> png, std::string_view what) {
    static constexpr Byte signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < sizeof signature || std::memcmp(png.data(), signature, sizeof signature)) {
        fail(what, tr("不是PNG文件"));
    }
    enum class Phase { before, inside, after };
    Phase phase = Phase::before;
    ImageData data;
    std::size_t at = sizeof signature;
    while (png.size() - at >= 8) {
        const Byte* head = png.data() + at;
        const std::uint32_t length = big_endian(head);
        const Byte* type = head + 4;
        const bool idat = std::memcmp(type, "IDAT", 4) == 0 && phase != Phase::after;
        const std::size_t left = png.size() - at - 8;
        if (length > max_chunk_length || left < std::size_t{length} + 4) {
            // Image data that is all there but for its CRC cannot be checked: refused, though
            // libspng, which reads a CRC only on its way to the next chunk, would take it.
            if (idat && length <= left) {
                refuse(StricterCheck::Kind::crc, what, tr("文件在IDAT块的校验码处中断"));
            }
            if (phase == Phase::before) fail(what, about_chunk(tr("{chunk}块不完整"), type));
            data.cut_short = phase == Phase::inside;
            break;
        }
        if (libdeflate_crc32(0, type, std::size_t{length} + 4) != big_endian(type + 4 + length)) {
            refuse(StricterCheck::Kind::crc, what, about_chunk(tr("{chunk}块的校验码错误"), type));
        }
        if (idat) {
            data.chunks.emplace_back(type + 4, length);
            phase = Phase::inside;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // IDAT chunks after other chunks that follow the image data are ignored, as libspng
            // ignores them.
        } else {
            if (phase == Phase::inside) phase = Phase::after;
            if (length > chunk_limit) {
                refuse(StricterCheck::Kind::limit, what,
                       about_chunk(tr("{chunk}块超过大小上限"), type));
            }
            if (std::memcmp(type, "IEND", 4) == 0) break;
        }
        at += std::size_t{length} + 12;
    }
    if (data.chunks.empty()) fail(what, tr("没有图像数据"));
    return data;
}

namespace {

// Inflates the joined image data straight into the buffer that becomes the samples, and undoes
// the filters there: one image-sized block, nothing else of that size.
Image::Samples inflate_rows(std::span<const Byte> stream, bool cut_short, std::uint32_t width,
                            std::uint32_t height, int channels, std::string_view what) {
    const std::size_t stride = std::size_t{width} * static_cast<std::size_t>(channels);
    // Left uninitialised: the inflate writes every byte or the read fails.
    Image::Samples rows((stride + 1) * height);
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) fail(what, tr("内存不足"));
    std::size_t used = 0, produced = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(), rows.data(),
                                      rows.size(), &used, &produced);
    const std::size_t stream_size = stream.size();

    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        refuse(StricterCheck::Kind::stream, what, tr("图像数据多于图片的大小"));
    }
    // libspng reads no further than the rows it needs, so a stream that breaks off after them
    // passes there; here the whole stream must be sound, its Adler-32 included.
    if (result != LIBDEFLATE_SUCCESS) {
        refuse(StricterCheck::Kind::stream, what,
               cut_short ? tr("文件在图像数据中途中断") : tr("压缩的图像数据已损坏或没有结尾"));
    }
    if (produced < rows.size()) {
        fail(what,
             fill(tr("图像数据不完整：只有{got}字节，应有{size}字节"),
                  {{"got", std::to_string(produced)}, {"size", std::to_string(rows.size())}}));
    }
    if (used < stream_size) {
        refuse(StricterCheck::Kind::stream, what,
               fill(tr("压缩的图像数据之后还有{count}字节"),
                    {{"count", std::to_string(stream_size - used)}}));
    }
    const std::size_t undone = unfilter_rows(rows.data(), stride, height, channels);
    if (undone < height) {
        fail(what, fill(tr("第{row}行使用了未知的过滤类型{type}"),
                        {{"row", std::to_string(undone)},
                         {"type", std::to_string(rows[undone * (stride + 1)])}}));
    }
    rows.resize(stride * height);
    return rows;
}

}  // namespace

Image::Samples read_rows(std::span<const std::uint8_t> png, std::uint32_t width,
                         std::uint32_t height, int channels, std::string_view what) {
    const ImageData data = image_data_chunks(png, what);
    const auto& chunks = data.chunks;
    if (chunks.size() == 1) {
        return inflate_rows(chunks.front(), data.cut_short, width, height, channels, what);
    }
    // Image data of several chunks is joined into a block of its own; read_rows_in_place spares
    // it where the bytes may be changed.
    std::vector<Byte> joined;
    std::size_t total = 0;
    for (const auto& c : chunks) total += c.size();
    joined.reserve(total);
    for (const auto& c : chunks) joined.insert(joined.end(), c.begin(), c.end());
    return inflate_rows(joined, data.cut_short, width, height, channels, what);
}

Image::Samples read_rows_in_place(std::span<std::uint8_t> png, std::uint32_t width,
                                  std::uint32_t height, int channels, std::string_view what) {
    const ImageData data = image_data_chunks(png, what);
    const auto& chunks = data.chunks;
    const auto at = [&](std::span<const Byte> c) { return png.data() + (c.data() - png.data()); };
    // The lengths, types and CRCs between the payloads, kept so that the bytes can be put back
    // as they were when the data is refused and another reader is to try the file.
    std::vector<Byte> framing;
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const Byte* end_of_last = chunks[i - 1].data() + chunks[i - 1].size();
        framing.insert(framing.end(), end_of_last, chunks[i].data());
    }
    // The payloads move down over that framing, each to a place before its own, so that they
    // follow one another from where the first one begins.
    Byte* const begin = at(chunks.front());
    std::vector<std::size_t> offsets;
    std::size_t total = 0;
    for (const auto& c : chunks) {
        offsets.push_back(total);
        if (begin + total != c.data()) std::memmove(begin + total, c.data(), c.size());
        total += c.size();
    }
    try {
        return inflate_rows({begin, total}, data.cut_short, width, height, channels, what);
    } catch (const IoError&) {
        // Last payload first: each goes back above the ones still joined below it.
        for (std::size_t i = chunks.size(); i-- > 1;) {
            std::memmove(at(chunks[i]), begin + offsets[i], chunks[i].size());
        }
        const Byte* from = framing.data();
        for (std::size_t i = 1; i < chunks.size(); ++i) {
            Byte* end_of_last = at(chunks[i - 1]) + chunks[i - 1].size();
            const auto gap = static_cast<std::size_t>(chunks[i].data() - end_of_last);
            std::memcpy(end_of_last, from, gap);
            from += gap;
        }
        throw;
    }
}

}  // namespace kestrune::png
