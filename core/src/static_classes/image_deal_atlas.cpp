// ImageWork's atlas splitting: the region records of a texture-atlas text, each cut out of the
// texture and turned back upright when it was packed rotated.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/errors.h"
#include "base/text.h"
#include "formats/regex.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"

namespace kestrune {

namespace {

// Only plain regions are cut: trimmed sprites (non-zero offset) and numbered frames (index other
// than -1) do not match. ASCII classes, because the captured numbers are converted as ASCII.
const rx::Regex& record_form() {
    static const rx::Regex form(
        R"((.+)\n\s{2}rotate:\s(false|true)\n\s{2}xy:\s(\d+),\s(\d+)\n\s{2}size:\s(\d+),\s(\d+))"
        R"(\n\s{2}orig:\s\d+,\s\d+\n\s{2}offset:\s0,\s0\n\s{2}index:\s-1)",
        {.unicode_classes = false});
    return form;
}

// CR LF and a lone CR read as LF, so the record form sees one kind of line end.
std::string unify_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

int number(std::string_view digits, std::string_view name) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{}) {
        throw ValueError("atlas record \"" + std::string(name) + "\": number " +
                         std::string(digits) + " is too large");
    }
    return value;
}

// The regions in the order their names first occur: a name keeps the place of its first record
// and takes the region of its last one.
std::vector<AtlasRegion> regions_of(std::string_view text) {
    const std::string unified = unify_line_ends(text);
    std::vector<AtlasRegion> regions;
    std::unordered_map<std::string, std::size_t> place;
    for (const rx::Match& m : record_form().find_all(unified)) {
        std::string name(m.str(1));
        AtlasRegion region{name,
                           m.str(2) == "true",
                           number(m.str(3), name),
                           number(m.str(4), name),
                           number(m.str(5), name),
                           number(m.str(6), name)};
        const auto [it, added] = place.try_emplace(std::move(name), regions.size());
        if (added) {
            regions.push_back(std::move(region));
        } else {
            regions[it->second] = std::move(region);
        }
    }
    return regions;
}

void check_piece_size(const AtlasRegion& r) {
    try {
        check_canvas_size(r.w, r.h);
    } catch (const ValueError& e) {
        throw ValueError("atlas record \"" + r.name + "\" is too large: " + e.what());
    }
}

// Refuses, before anything is cut, a piece larger than any image, and pieces that together would
// take far more memory than the texture they come from.
void check_sizes(const std::vector<AtlasRegion>& regions, const Image& img, std::string_view what) {
    std::int64_t total = 0;
    for (const AtlasRegion& r : regions) {
        check_piece_size(r);
        total += std::int64_t{r.w} * r.h;
    }
    const std::int64_t area = std::int64_t{img.width()} * img.height();
    const std::int64_t limit = std::max(2 * area, atlas_min_total_pixels);
    if (total <= limit) return;
    throw ValueError(std::string(what) + " asks for " + std::to_string(total) + " pixels in all (" +
                     std::to_string(regions.size()) + " pieces), more than the " +
                     std::to_string(limit) + " that a " + std::to_string(img.width()) + "x" +
                     std::to_string(img.height()) +
                     " texture allows (twice its area, and never less than 8192 x 8192)");
}

std::string atlas_text_of(const fs::path& atlas_file) {
    // An atlas lists a few hundred pieces at most; a far larger file is not one.
    constexpr std::uint64_t atlas_limit = std::uint64_t{16} << 20;
    std::string text = files::read_file(atlas_file, atlas_limit);
    if (!is_valid_utf8(text)) {
        throw ValueError("the atlas " + files::to_utf8(atlas_file) + " is not valid UTF-8");
    }
    return text;
}

}  // namespace

// The texture cropped to the region's box, upright. A region packed rotated lies on the texture
// h wide and w high; the quarter turn makes it w by h again.
Image ImageWork::atlas_piece(const Image& img, const AtlasRegion& r) {
    check_piece_size(r);
    const int box_w = r.rotate ? r.h : r.w;
    const int box_h = r.rotate ? r.w : r.h;
    // Past the texture's edge everything reads zero, so a box starting beyond it may start just
    // at it instead; that keeps right and bottom within int.
    const int left = std::min(r.x, img.width());
    const int top = std::min(r.y, img.height());
    Image piece = img.crop(left, top, left + box_w, top + box_h);
    return r.rotate ? piece.rotate_quarter_cw() : piece;
}

namespace {

AtlasPieces cut_all(const Image& img, const std::vector<AtlasRegion>& regions) {
    AtlasPieces pieces;
    pieces.reserve(regions.size());
    for (const AtlasRegion& region : regions)
        pieces.emplace_back(region.name, ImageWork::atlas_piece(img, region));
    return pieces;
}

}  // namespace

AtlasPieces ImageWork::atlas_split_text(const Image& img, std::string_view text) {
    if (!is_valid_utf8(text)) throw ValueError("the atlas text is not valid UTF-8");
    const std::vector<AtlasRegion> regions = regions_of(text);
    check_sizes(regions, img, "the atlas text");
    return cut_all(img, regions);
}

std::vector<AtlasRegion> ImageWork::atlas_regions(const Image& img, const fs::path& atlas_file) {
    std::vector<AtlasRegion> regions = regions_of(atlas_text_of(atlas_file));
    check_sizes(regions, img, "the atlas " + files::to_utf8(atlas_file));
    return regions;
}

AtlasPieces ImageWork::atlas_split_main(const Image& img, const fs::path& atlas_file) {
    return cut_all(img, atlas_regions(img, atlas_file));
}

}  // namespace kestrune
