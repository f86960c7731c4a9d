// ImageWork: the stateless image operations — restoring a painting from its mesh and texture,
// fitting a picture into a view, and cutting sprites out with an atlas text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "image/image.h"
#include "image/png_writer.h"

namespace kestrune {

namespace fs = std::filesystem;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// One face: three 1-based indexes, each selecting a vertex and a texture coordinate alike.
struct Face {
    int a = 0, b = 0, c = 0;
    bool operator==(const Face&) const = default;
};

// The three lists read from a mesh.
struct MeshLists {
    std::vector<Point> draw_pic;  // vertices (x, y), minus signs dropped
    std::vector<Point> tex_pos;   // texture coordinates as texture pixels
    std::vector<Face> print_pos;  // faces
};

// One face's cut-out and where its top-left corner goes on the canvas.
struct MeshPiece {
    Image cut;
    int x = 0;
    int y = 0;
};

// The mesh pieces of a painting, each cut from the texture only when it is asked for, so no
// list of all cut-outs is ever held. Holds the (flipped) lists and shares the texture.
class MeshPieces {
  public:
    MeshPieces() = default;
    MeshPieces(std::vector<Point> flipped_draw_pic, std::vector<Point> tex_pos,
               std::vector<Face> print_pos, std::shared_ptr<const Image> texture);

    std::size_t size() const { return faces_.size(); }
    // The piece of face i (0-based, in file order); a face index of 0 or past the end of either
    // list is an IndexError naming the face.
    MeshPiece piece(std::size_t i) const;
    // The IndexError that piece() would meet first, raised without cutting anything.
    void check() const;
    // The pixels all the pieces hold together (faces with an index out of range count for
    // nothing): what cutting and pasting them costs.
    std::uint64_t covered() const;

  private:
    void check_face(std::size_t i) const;
    std::vector<Point> draw_pic_;
    std::vector<Point> tex_pos_;
    std::vector<Face> faces_;
    std::shared_ptr<const Image> texture_;
};

// The result of spilt_only: the pieces and the empty canvas, or, when forced, the texture
// itself in `image` and no pieces.
struct SpiltOnly {
    MeshPieces pieces;
    Image image;
};

// Asked between the pieces of a restore whether to give it up (the window closing, the export
// stopped); an empty one never does.
using StopCheck = std::function<bool()>;

// The failure of a restore that a StopCheck gave up.
class RestoreStopped : public RuntimeFailure {
  public:
    RestoreStopped() : RuntimeFailure("the restore was stopped") {}
};

// The faces of a painting's mesh cover its canvas about once; more than this many times over is
// not a painting's mesh, and would cost far more time and memory than its small file suggests.
inline constexpr std::uint64_t mesh_max_cover = 16;

// A fitted picture and the picture's size before fitting.
struct Fitted {
    Image image;
    int width = 0;
    int height = 0;
};

class PerInfo;

// What restoring one work item came to: success and the message to show.
struct RestoreOutcome {
    bool is_ok = false;
    std::string message;
};

// A restored painting encoded as PNG but not yet written, or what went wrong on the way.
struct EncodedPainting {
    std::vector<std::uint8_t> png;
    std::exception_ptr restore_error;  // the restore failed; nothing was encoded
    std::exception_ptr encode_error;
};

// Atlas pieces in the order their names first occur.
using AtlasPieces = std::vector<std::pair<std::string, Image>>;

// One piece an atlas text describes: its name and the region of the texture it is cut from.
struct AtlasRegion {
    std::string name;
    bool rotate = false;
    int x = 0, y = 0, w = 0, h = 0;
};

// The pieces of an atlas cut may hold this many pixels together, or twice the texture's area
// when that is more: a real atlas packs its pieces side by side on the texture, while a few
// bytes of text can ask for gigabytes.
inline constexpr std::int64_t atlas_min_total_pixels = std::int64_t{8192} * 8192;

class ImageWork {
  public:
    // ---- restore ----------------------------------------------------------------------------

    // The restored painting; with must_able the texture itself (the mesh is not read).
    // ValueError naming the mesh when its faces cover the canvas more than mesh_max_cover times
    // over; RestoreStopped when `stop` says so between pieces.
    static Image velmora_paint_restore(const fs::path& mesh_path, const fs::path& tex_path,
                                       bool must_able = false, const StopCheck& stop = {});
    static SpiltOnly spilt_only(const fs::path& mesh_path, const fs::path& tex_path,
                                bool must_able = false);
    static MeshLists file_analyze(int tex_width, int tex_height, const fs::path& mesh_path);
    // The same from mesh text in memory. ValueError when the text is not valid UTF-8.
    static MeshLists parse_mesh(std::string_view text, int tex_width, int tex_height);
    // The canvas of the mesh's lists: the largest vertex x and y. ValueError naming the mesh when
    // it has no vertices or the canvas would be larger than max_image_side either way.
    static CanvasSize canvas_of(const MeshLists& lists, const fs::path& mesh_path);
    static MeshPieces spilt_texture(const std::vector<Point>& draw_pic,
                                    const std::vector<Point>& tex_pos,
                                    const std::vector<Face>& print_pos, int canvas_height,
                                    std::shared_ptr<const Image> texture);
    // Restores and writes the painting to `target` (which must end in .png, any case).
    static void restore_tool_one(const fs::path& mesh_path, const fs::path& tex_path,
                                 const fs::path& target);

    // Writes an image in the format its extension names; only ".png" (any case) is known,
    // anything else is a ValueError and nothing is written.
    static void save_image(const Image& image, const fs::path& target,
                           PngCompression mode = PngCompression::small);

    // ---- fitting ----------------------------------------------------------------------------

    static Fitted pic_size_transform(const Image& pic, int width, int height,
                                     bool is_resize = true);
    static Fitted pic_transform(const fs::path& path, int width, int height);

    // ---- work items -------------------------------------------------------------------------

    // Restores the item into its save_path. A forced-ready item that is not really ready is
    // exported as its texture. Value and runtime failures become an unsuccessful outcome (value
    // failures prefixed "math"); every other failure reaches the caller.
    static RestoreOutcome restore_tool(const PerInfo& now_info,
                                       PngCompression mode = PngCompression::small);
    // The item's painting, not written anywhere; a forced-ready item that is not really ready
    // gives its texture, as in restore_tool.
    static Image restore_item(const PerInfo& now_info, const StopCheck& stop = {});
    // restore_tool in its two steps, for a batch worker that restores several items at once
    // and writes them in list order. The first only reads the item's files and never throws;
    // the second writes to the item's save_path and reports as restore_tool does.
    static EncodedPainting restore_encoded(const PerInfo& now_info, PngCompression mode,
                                           const StopCheck& stop = {});
    static RestoreOutcome save_encoded(const PerInfo& now_info, const EncodedPainting& painting);
    // Restores without writing and fits the painting into width x height.
    static Fitted restore_tool_no_save(const fs::path& mesh_path, const fs::path& pic_path,
                                       int width, int height);
    // Writes the cut-out of every other face ("{cn_name}-{count}.png") into the folder, or the
    // texture alone ("{cn_name}.png") for a forced item. What was written before a failure stays.
    static void split_only_one(const PerInfo& target, const fs::path& save_path);

    // ---- atlas ------------------------------------------------------------------------------

    // Every piece cut at once. ValueError, before any piece is cut, when the pieces together
    // would hold more pixels than atlas_min_total_pixels and twice the texture's area.
    static AtlasPieces atlas_split_main(const Image& img, const fs::path& atlas_file);
    // The same from atlas text in memory. ValueError when the text is not valid UTF-8.
    static AtlasPieces atlas_split_text(const Image& img, std::string_view text);
    // The regions of atlas_split_main, checked against the texture the same way, for a caller
    // that cuts and writes one piece at a time.
    static std::vector<AtlasRegion> atlas_regions(const Image& img, const fs::path& atlas_file);
    // One region cut out of the texture and turned upright.
    static Image atlas_piece(const Image& img, const AtlasRegion& region);

  private:
    // The ValueError of save_image for a target that is not a .png file.
    static void check_image_target(const fs::path& target);
};

}  // namespace kestrune
