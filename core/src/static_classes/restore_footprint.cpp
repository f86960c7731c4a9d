// The memory a painting's restore takes, from its texture's header and its mesh.
#include "static_classes/restore_footprint.h"

#include <algorithm>

#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/per_info.h"

namespace kestrune {

namespace {

// The allocator's slack, the deflate compressor and the small buffers around them.
constexpr std::uint64_t overhead = std::uint64_t{32} << 20;

std::uint64_t rgba_bytes(int width, int height) {
    return std::uint64_t(width) * std::uint64_t(height) * 4;
}

std::string size_text(int width, int height) {
    return std::to_string(width) + "×" + std::to_string(height);
}

}  // namespace

RestoreFootprint restore_footprint(const PerInfo& item) noexcept {
    RestoreFootprint out;
    try {
        const auto header = read_png_header(files::from_utf8(item.tex_path()));
        std::uint64_t texture = 0;
        if (header) {
            out.texture_width = header->width;
            out.texture_height = header->height;
            texture = decode_bytes(*header);
        }
        const bool forced = !item.get_is_able_work() && item.must_able();
        if (forced) {
            out.canvas_width = out.texture_width;
            out.canvas_height = out.texture_height;
        } else if (header) {
            const fs::path mesh = files::from_utf8(item.mesh_path());
            const CanvasSize size = ImageWork::canvas_of(
                ImageWork::file_analyze(header->width, header->height, mesh), mesh);
            out.canvas_width = size.width;
            out.canvas_height = size.height;
        }
        // Restoring holds the texture, the canvas and a piece turned RGBA (never larger than the
        // texture); encoding holds the painting's filtered rows beside the compressed stream's
        // bound, each about the canvas, once the texture has gone.
        const std::uint64_t canvas = rgba_bytes(out.canvas_width, out.canvas_height);
        const std::uint64_t piece = rgba_bytes(out.texture_width, out.texture_height);
        out.bytes = std::max(texture + canvas + piece, 2 * canvas) + overhead;
    } catch (...) {
        // A mesh that cannot be read or fails its checks: the restore stops there too, having
        // held at most the texture.
        out.bytes = rgba_bytes(out.texture_width, out.texture_height) * 2 + overhead;
    }
    return out;
}

std::string out_of_memory_text(const PerInfo& item, const RestoreFootprint& footprint) {
    constexpr std::uint64_t mib = std::uint64_t{1} << 20;
    return fill(tr("内存不足：还原 {name} 需要约 {mib} MiB（贴图 {texture}，画布 {canvas}）"),
                {{"name", item.cn_name()},
                 {"mib", std::to_string((footprint.bytes + mib - 1) / mib)},
                 {"texture", size_text(footprint.texture_width, footprint.texture_height)},
                 {"canvas", size_text(footprint.canvas_width, footprint.canvas_height)}});
}

std::string out_of_memory_text(const PerInfo& item) {
    // (Told with less when even the longer text cannot be made.)
    try {
        if (item.get_is_able_work() || item.must_able())
            return out_of_memory_text(item, restore_footprint(item));
    } catch (...) {
    }
    return out_of_memory_text(item.cn_name());
}

std::string out_of_memory_text(const std::string& name) {
    return fill(tr("内存不足：{name}"), {{"name", name}});
}

}  // namespace kestrune
