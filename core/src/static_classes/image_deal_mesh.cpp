// ImageWork's painting restore: reading the mesh subset, cutting each face's piece out of the
// texture on demand, pasting the pieces onto the canvas and saving the result.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/translation.h"
#include "formats/regex.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

namespace {

// The three line forms the exporters write. Each line is matched with its line feed, so a last
// line without one is never used. ASCII classes: the captured numbers are converted as ASCII.
struct MeshLineForms {
    rx::Regex vertex{R"(^v\s-*\d+\s-*\d+\s-*\d+\n$)", {.unicode_classes = false}};
    rx::Regex tex_coord{R"(^vt\s0\.\d+\s0\.\d+\n$)", {.unicode_classes = false}};
    rx::Regex face{R"(^f\s\d+/\d+/\d+\s\d+/\d+/\d+\s\d+/\d+/\d+\n$)", {.unicode_classes = false}};
};

const MeshLineForms& line_forms() {
    static const MeshLineForms forms;
    return forms;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The fields of a line that matched one of the forms: the runs of characters for which
// `keep` holds. Minus signs and separators are not kept, which is why "-120" reads as 120.
template <typename Keep>
std::vector<std::string_view> fields(std::string_view line, Keep keep) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!keep(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && keep(line[i])) ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

class MeshReader {
  public:
    MeshReader(std::string_view what, int tex_width, int tex_height)
        : what_(what), tex_width_(tex_width), tex_height_(tex_height) {}

    MeshLists read(std::string_view text) {
        if (!is_valid_utf8(text)) throw ValueError(std::string(what_) + " is not valid UTF-8");
        // CR LF and a lone CR end a line like LF does; every line is matched with a single LF.
        std::string line;
        std::size_t pos = 0;
        while (pos < text.size()) {
            ++line_no_;
            const std::size_t end = text.find_first_of("\r\n", pos);
            // A last line without a line end matches none of the forms.
            if (end == std::string_view::npos) break;
            line.assign(text.substr(pos, end - pos));
            line.push_back('\n');
            take(line);
            pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        return std::move(lists_);
    }

  private:
    void take(std::string_view line) {
        if (line.empty() || (line[0] != 'v' && line[0] != 'f')) return;
        const MeshLineForms& forms = line_forms();
        if (forms.vertex.matches(line)) {
            const auto nums = fields(line, is_digit);
            lists_.draw_pic.push_back({number<ValueError>(nums[0], "vertex coordinate"),
                                       number<ValueError>(nums[1], "vertex coordinate")});
        } else if (forms.tex_coord.matches(line)) {
            const auto nums = fields(line, [](char c) { return is_digit(c) || c == '.'; });
            lists_.tex_pos.push_back({to_pixel(fraction(nums[0]), tex_width_),
                                      to_pixel(1.0 - fraction(nums[1]), tex_height_)});
        } else if (forms.face.matches(line)) {
            const auto nums = fields(line, is_digit);
            lists_.print_pos.push_back({number<IndexError>(nums[0], "face index"),
                                        number<IndexError>(nums[3], "face index"),
                                        number<IndexError>(nums[6], "face index")});
        }
    }

    // A run of ASCII digits as an int. Too large for int: a vertex that no canvas could hold
    // (a ValueError), or a face index past the end of any list (an IndexError).
    template <typename Failure>
    int number(std::string_view digits, const char* role) const {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{}) {
            throw Failure(std::string(what_) + ", line " + std::to_string(line_no_) + ": " + role +
                          " " + std::string(digits) + " is too large");
        }
        return value;
    }

    // "0.ddd": from_chars, not strtod, which would follow the process locale's decimal point.
    // Only underflow can be out of range here, and the nearest value is then 0.
    static double fraction(std::string_view text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    static int to_pixel(double fraction, int side) {
        return static_cast<int>(round_half_even(fraction * static_cast<double>(side)));
    }

    std::string_view what_;
    int tex_width_;
    int tex_height_;
    std::size_t line_no_ = 0;
    MeshLists lists_;
};

std::string path_text(const fs::path& path) {
    return files::to_utf8(path);
}

// Refuses pieces that would cover the canvas far more often than a painting's do, before any of
// them is cut.
void check_cover(const MeshPieces& pieces, const CanvasSize& size, const fs::path& mesh_path) {
    const std::uint64_t canvas = std::uint64_t(size.width) * std::uint64_t(size.height);
    const std::uint64_t covered = pieces.covered();
    if (covered <= mesh_max_cover * canvas) return;
    const std::string times = canvas == 0 ? "∞" : std::to_string(covered / canvas);
    throw ValueError(fill(tr("网格文件 {file} 的各面合计覆盖画布 {times} 倍（上限 {limit} 倍），"
                             "不是立绘的网格"),
                          {{"file", path_text(mesh_path)},
                           {"times", times},
                           {"limit", std::to_string(mesh_max_cover)}}));
}

}  // namespace

// ---- mesh pieces ----------------------------------------------------------------------------

MeshPieces::MeshPieces(std::vector<Point> flipped_draw_pic, std::vector<Point> tex_pos,
                       std::vector<Face> print_pos, std::shared_ptr<const Image> texture)
    : draw_pic_(std::move(flipped_draw_pic)),
      tex_pos_(std::move(tex_pos)),
      faces_(std::move(print_pos)),
      texture_(std::move(texture)) {}

void MeshPieces::check_face(std::size_t i) const {
    if (i >= faces_.size()) {
        throw IndexError("no face " + std::to_string(i + 1) + " among " +
                         std::to_string(faces_.size()));
    }
    const Face& face = faces_[i];
    const int indexes[3] = {face.a, face.b, face.c};
    for (const int k : indexes) {
        const auto fail = [&](const std::string& why) {
            throw IndexError("face " + std::to_string(i + 1) + ": index " + std::to_string(k) +
                             " " + why);
        };
        if (k < 1) fail("is not valid; indexes count from 1");
        const auto index = static_cast<std::size_t>(k);
        if (index > draw_pic_.size()) {
            fail("is past the end of the " + std::to_string(draw_pic_.size()) + " vertices");
        }
        if (index > tex_pos_.size()) {
            fail("is past the end of the " + std::to_string(tex_pos_.size()) +
                 " texture coordinates");
        }
    }
}

void MeshPieces::check() const {
    for (std::size_t i = 0; i < faces_.size(); ++i) check_face(i);
}

std::uint64_t MeshPieces::covered() const {
    std::uint64_t total = 0;
    for (const Face& face : faces_) {
        // A face with an index out of range is piece()'s failure, met when it is cut.
        const auto valid = [&](int k) {
            return k >= 1 && std::size_t(k) <= draw_pic_.size() &&
                   std::size_t(k) <= tex_pos_.size();
        };
        if (!valid(face.a) || !valid(face.b) || !valid(face.c)) continue;
        const Point& pa = tex_pos_[face.a - 1];
        const Point& pb = tex_pos_[face.b - 1];
        const Point& pc = tex_pos_[face.c - 1];
        const auto w = std::uint64_t(std::max({pa.x, pb.x, pc.x}) - std::min({pa.x, pb.x, pc.x}));
        const auto h = std::uint64_t(std::max({pa.y, pb.y, pc.y}) - std::min({pa.y, pb.y, pc.y}));
        total += w * h;
    }
    return total;
}

MeshPiece MeshPieces::piece(std::size_t i) const {
    check_face(i);
    const Face& face = faces_[i];
    const Point& pa = tex_pos_[face.a - 1];
    const Point& pb = tex_pos_[face.b - 1];
    const Point& pc = tex_pos_[face.c - 1];
    const Point& va = draw_pic_[face.a - 1];
    const Point& vb = draw_pic_[face.b - 1];
    const Point& vc = draw_pic_[face.c - 1];
    MeshPiece out;
    out.cut = texture_->crop(std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y}),
                             std::max({pa.x, pb.x, pc.x}), std::max({pa.y, pb.y, pc.y}));
    out.x = std::min({va.x, vb.x, vc.x});
    out.y = std::min({va.y, vb.y, vc.y});
    return out;
}

// ---- restore --------------------------------------------------------------------------------

MeshLists ImageWork::parse_mesh(std::string_view text, int tex_width, int tex_height) {
    return MeshReader("the mesh text", tex_width, tex_height).read(text);
}

MeshLists ImageWork::file_analyze(int tex_width, int tex_height, const fs::path& mesh_path) {
    // A painting's mesh holds a few thousand lines; a far larger file is not one.
    constexpr std::uint64_t mesh_limit = std::uint64_t{64} << 20;
    const std::string text = files::read_file(mesh_path, mesh_limit);
    const std::string what = "the mesh " + path_text(mesh_path);
    return MeshReader(what, tex_width, tex_height).read(text);
}

MeshPieces ImageWork::spilt_texture(const std::vector<Point>& draw_pic,
                                    const std::vector<Point>& tex_pos,
                                    const std::vector<Face>& print_pos, int canvas_height,
                                    std::shared_ptr<const Image> texture) {
    // Mesh y counts up from the bottom, image rows count down from the top.
    std::vector<Point> flipped = draw_pic;
    for (Point& p : flipped) p.y = canvas_height - p.y;
    return MeshPieces(std::move(flipped), tex_pos, print_pos, std::move(texture));
}

CanvasSize ImageWork::canvas_of(const MeshLists& lists, const fs::path& mesh_path) {
    if (lists.draw_pic.empty()) {
        throw ValueError("the mesh " + path_text(mesh_path) + " has no vertices");
    }
    CanvasSize size;
    for (const Point& p : lists.draw_pic) {
        size.width = std::max(size.width, p.x);
        size.height = std::max(size.height, p.y);
    }
    try {
        check_canvas_size(size.width, size.height);
    } catch (const ValueError& e) {
        throw ValueError("the mesh " + path_text(mesh_path) +
                         " needs a canvas too large: " + e.what());
    }
    return size;
}

SpiltOnly ImageWork::spilt_only(const fs::path& mesh_path, const fs::path& tex_path,
                                bool must_able) {
    Image opened = read_png(tex_path);
    if (must_able) return SpiltOnly{{}, std::move(opened)};
    auto texture = std::make_shared<const Image>(std::move(opened));

    MeshLists lists = file_analyze(texture->width(), texture->height(), mesh_path);
    const CanvasSize size = canvas_of(lists, mesh_path);
    MeshPieces pieces = spilt_texture(lists.draw_pic, lists.tex_pos, lists.print_pos, size.height,
                                      std::move(texture));
    check_cover(pieces, size, mesh_path);
    Image canvas = Image::filled(size.width, size.height, Rgba{255, 255, 255, 0});
    return SpiltOnly{std::move(pieces), std::move(canvas)};
}

Image ImageWork::velmora_paint_restore(const fs::path& mesh_path, const fs::path& tex_path,
                                       bool must_able, const StopCheck& stop) {
    if (must_able) return read_png(tex_path);
    auto texture = std::make_shared<const Image>(read_png(tex_path));
    MeshLists lists = file_analyze(texture->width(), texture->height(), mesh_path);
    const CanvasSize size = canvas_of(lists, mesh_path);
    const MeshPieces pieces = spilt_texture(lists.draw_pic, lists.tex_pos, lists.print_pos,
                                            size.height, std::move(texture));
    // A mesh whose faces name vertices it lacks, or cover the canvas many times over, fails
    // before the canvas takes its memory.
    pieces.check();
    check_cover(pieces, size, mesh_path);
    Image canvas = Image::filled(size.width, size.height, Rgba{255, 255, 255, 0});
    // Later faces overwrite earlier ones, transparent pixels included: a plain paste.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A piece is at most the texture: checking between pieces ends even the largest restore
        // soon after the stop.
        if (stop && stop()) throw RestoreStopped();
        const MeshPiece piece = pieces.piece(i);
        canvas.paste(piece.cut, piece.x, piece.y);
    }
    return canvas;
}

void ImageWork::restore_tool_one(const fs::path& mesh_path, const fs::path& tex_path,
                                 const fs::path& target) {
    check_image_target(target);
    RunInputs inputs;
    inputs.add(mesh_path);
    inputs.add(tex_path);
    inputs.check(target);
    // The texture is gone once the restore returns, and the painting once it is filtered.
    Image painting = velmora_paint_restore(mesh_path, tex_path);
    files::write_atomic(target, encode_png(std::move(painting)));
}

void ImageWork::check_image_target(const fs::path& target) {
    const std::string ext = lower_ascii(files::split_ext(files::to_utf8(target.filename())).ext);
    if (ext != ".png") {
        throw ValueError("cannot write " + path_text(target) + ": unknown image extension \"" +
                         ext + "\" (only .png is written)");
    }
}

void ImageWork::save_image(const Image& image, const fs::path& target, PngCompression mode) {
    check_image_target(target);
    write_png(target, image, mode);
}

}  // namespace kestrune
