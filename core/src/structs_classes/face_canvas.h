// FaceCanvas: the face compositing engine behind "接头器" — a face laid over the restored
// painting on a canvas that is always the bounding box of the two, the view cut from it (and
// zoomed to the view's size), and the exports of one or all combinations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/image.h"
#include "structs_classes/face_groups.h"
#include "structs_classes/per_info.h"
#include "thread_classes/face_export.h"

namespace kestrune {

class FaceCanvas {
  public:
    // Both outputs are called on the thread that drives the canvas (the GUI thread).
    using StatusOutput = std::function<void(const std::string& text)>;
    // The visible part of the canvas: w x h pixels of R, G, B, A, rows from the top.
    using ViewOutput = std::function<void(const std::uint8_t* rgba, int w, int h)>;

    // Restores the item's painting (its texture as it is when the item is only forced ready).
    // The view size must be 1 to max_image_side each way (ValueError otherwise); a failed
    // restore throws and nothing is made.
    FaceCanvas(std::shared_ptr<const PerInfo> target, int view_w, int view_h, StatusOutput status,
               ViewOutput view);
    FaceCanvas(const FaceCanvas&) = delete;
    FaceCanvas& operator=(const FaceCanvas&) = delete;

    // Blends `face` onto the RGBA image `target` with its top-left at (x, y): each colour channel
    // is trunc(cb * (1 - s)) + trunc(cf * s) with s = Af / 255 in double precision, the alpha is
    // max(Af, Ab). A face of another format is read as RGBA (opaque where it has no alpha).
    static void paste_face(Image& target, const Image& face, int x, int y);

    // A transparent RGBA canvas of width x height with the painting (when there is one) at
    // (paint_x, paint_y) and the face at (x, y) on it: blended with paste_face when `blend`,
    // pasted plainly otherwise.
    static Image compose(int width, int height, const Image* painting, int paint_x, int paint_y,
                         const Image& face, int x, int y, bool blend);

    // Composes bg_paint afresh: transparent canvas, painting, face.
    void paste_target_face();
    // Crops the view at (x, y) out of the canvas and hands it to the view output.
    void paint_move(int x, int y);
    // Composes and shows the view at the stored view offset.
    void add_face();
    // The first drawing: the painting on the black canvas, the view at (0, 0).
    void initial();

    // ---- state ------------------------------------------------------------------------------

    const PerInfo& target() const { return *target_; }
    const FaceGroups& input_values() const { return input_values_; }
    const std::vector<std::string>& view_list() const { return view_list_; }
    // Replaces the face groups (a drop); view_list follows their keys.
    void set_input_values(FaceGroups groups);

    const Image& target_img() const { return *target_img_; }
    CanvasSize target_size() const { return target_size_; }
    // The current face, RGBA; 0 x 0 until one is chosen.
    const Image& target_face() const { return target_face_; }
    // Reads the face file and lays the canvas out afresh for it; IoError (nothing changes) when
    // it cannot be read, and a status text (false, nothing changes) when the canvas it would need
    // passes the size limit.
    bool set_target_face(const std::string& path);

    int main_view_w() const { return main_view_w_; }
    int main_view_h() const { return main_view_h_; }

    // The canvas: the bounding box of the painting and the face, the painting's top-left at
    // (target_paint_x, target_paint_y) on it. A face not yet chosen takes no room.
    CanvasSize bg_size() const { return bg_size_; }
    const Image& bg_paint() const { return bg_paint_; }
    int target_paint_x() const { return target_paint_x_; }
    int target_paint_y() const { return target_paint_y_; }

    // By how much the canvas reaches past the painting above, left of, right of and below it.
    int top_extend() const { return target_paint_y_; }
    int left_extend() const { return target_paint_x_; }
    int right_extend() const { return bg_size_.width - target_paint_x_ - target_size_.width; }
    int button_extend() const { return bg_size_.height - target_paint_y_ - target_size_.height; }

    // The face's top-left relative to the painting's, as the fields show it; any whole number
    // (left of or above the painting is negative). Each move lays the canvas out afresh from the
    // painting and the face alone, so the values reached decide it, never the way there. A value
    // that would make the canvas larger than max_image_side is refused with a status text
    // (false) and the canvas keeps the last one taken.
    int pos_x() const { return pos_x_; }
    int pos_y() const { return pos_y_; }
    bool set_pos_x(int v);
    bool set_pos_y(int v);
    // Where the face's top-left lies on the canvas.
    int face_canvas_x() const { return pos_x_ + target_paint_x_; }
    int face_canvas_y() const { return pos_y_ + target_paint_y_; }

    // The view offset: the canvas point at the view's top-left, as the decimal text the fields
    // show, and as a number. The setters clamp it into the canvas (negative when the canvas is
    // narrower than the part the view shows) and redraw the view without composing; a canvas
    // laid out afresh clamps it again.
    std::string target_x() const { return std::to_string(target_x_); }
    std::string target_y() const { return std::to_string(target_y_); }
    int view_x() const { return target_x_; }
    int view_y() const { return target_y_; }
    void set_target_x(int v);
    void set_target_y(int v);

    // The view's zoom: view pixels per canvas pixel, 1 at first. A fitted view shows the whole
    // canvas (never enlarged) and stays fitted when the canvas changes.
    double view_scale() const { return view_scale_; }
    bool view_fitted() const { return view_fitted_; }
    // The zoom that shows the whole canvas in the view, at most 1.
    double fit_scale() const;
    void fit_view();
    // Zooms to `scale` (from the fit up to max_view_scale) keeping the canvas point under view
    // pixel (at_x, at_y) where it is; reaching the fit makes the view fitted again.
    void zoom_view(double scale, int at_x, int at_y);
    static constexpr double max_view_scale = 32.0;
    // How many canvas pixels the view shows across and down at the current zoom.
    int visible_w() const;
    int visible_h() const;

    const std::string& save_path() const { return save_path_; }
    void set_save_path(std::string path) { save_path_ = std::move(path); }

    bool is_alpha_paste() const { return is_alpha_paste_; }
    // Switches the blend mode and composes.
    void set_is_alpha_paste(bool value);

    // ---- exports ----------------------------------------------------------------------------

    // Crops the canvas to the painting and the face together. The canvas is always laid out
    // that way, so this only composes it afresh and says its size: "尺寸修改为：(w, h)".
    void min_size();
    // Writes the canvas as a PNG file; IoError (nothing written) when that fails.
    void save_current(const std::filesystem::path& path) const;
    // The state an export of all faces works on.
    FaceExportJob export_job() const;
    // Starts the export of all faces into save_path on a worker that `exports` owns;
    // `worker_status` is called on that worker. Refused with a status text (false) while an
    // earlier export of `exports` still runs. The canvas may go before the export ends.
    bool export_all(FaceExports& exports, FaceStatus worker_status);

  private:
    void status(const std::string& text) const;
    // The canvas a face of face_w x face_h at (x, y) from the painting needs; no value, with a
    // status text, when it would pass the size limit.
    struct Layout {
        CanvasSize size;
        int paint_x = 0;
        int paint_y = 0;
    };
    std::optional<Layout> layout_for(int x, int y, int face_w, int face_h,
                                     const std::string& refused) const;
    // Takes the layout, composes, clamps the view again and redraws it.
    void apply(const Layout& layout);
    // Says how the canvas reaches past the painting along the axis just moved.
    void say_extension(bool horizontal, CanvasSize before);
    int clamp_view(int v, int visible, int canvas) const;
    void clamp_view_offset();

    std::shared_ptr<const PerInfo> target_;
    FaceGroups input_values_;
    std::vector<std::string> view_list_;
    std::shared_ptr<const Image> target_img_;  // shared with export workers
    CanvasSize target_size_;
    Image target_face_;
    int main_view_w_ = 0;
    int main_view_h_ = 0;
    CanvasSize bg_size_;
    Image bg_paint_;
    int target_paint_x_ = 0;
    int target_paint_y_ = 0;
    int pos_x_ = 0;
    int pos_y_ = 0;
    int target_x_ = 0;
    int target_y_ = 0;
    double view_scale_ = 1.0;
    bool view_fitted_ = false;
    std::string save_path_;
    bool is_alpha_paste_ = false;

    StatusOutput status_;
    ViewOutput view_;
};

}  // namespace kestrune
