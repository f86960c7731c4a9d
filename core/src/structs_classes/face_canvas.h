// FaceCanvas: the face compositing engine behind "接头器" — a face laid over the restored
// painting on a canvas that widens when the face is moved past an edge, the view cut from it,
// and the exports of one or all combinations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
    // Reads the face file and composes; IoError (nothing changes) when it cannot be read. The
    // face position stays, so a larger face may overhang until it is moved again.
    void set_target_face(const std::string& path);

    int main_view_w() const { return main_view_w_; }
    int main_view_h() const { return main_view_h_; }

    CanvasSize bg_size() const { return bg_size_; }
    // Stores the size and composes; does not redraw the view. ValueError beyond the limit.
    void set_bg_size(CanvasSize size);
    const Image& bg_paint() const { return bg_paint_; }

    int target_paint_x() const { return target_paint_x_; }
    int target_paint_y() const { return target_paint_y_; }

    // The canvas extensions; each setter resizes the canvas from the painting and the four
    // amounts. ValueError, before any change, for a negative amount or a canvas beyond the limit.
    int top_extend() const { return top_extend_; }
    int left_extend() const { return left_extend_; }
    int right_extend() const { return right_extend_; }
    int button_extend() const { return button_extend_; }
    void set_top_extend(int t);
    void set_left_extend(int l);
    void set_right_extend(int r);
    void set_button_extend(int b);

    // The face position. Past the left or top edge the canvas widens there and the position
    // becomes 0; past the right or bottom edge it widens just enough. A move that would make
    // the canvas larger than max_image_side is refused with a status text (false).
    int pos_x() const { return pos_x_; }
    int pos_y() const { return pos_y_; }
    bool set_pos_x(int v);
    bool set_pos_y(int v);

    // The view offset, as the decimal text the fields show, and as a number. The setters clamp
    // it into the canvas (negative when the canvas is narrower than the view) and redraw the
    // view without composing.
    std::string target_x() const { return std::to_string(target_x_); }
    std::string target_y() const { return std::to_string(target_y_); }
    int view_x() const { return target_x_; }
    int view_y() const { return target_y_; }
    void set_target_x(int v);
    void set_target_y(int v);

    const std::string& save_path() const { return save_path_; }
    void set_save_path(std::string path) { save_path_ = std::move(path); }

    bool is_alpha_paste() const { return is_alpha_paste_; }
    // Switches the blend mode and composes.
    void set_is_alpha_paste(bool value);

    // ---- exports ----------------------------------------------------------------------------

    // Shrinks the canvas to the painting and the face together, moving both by the same
    // amount; the extensions become the new margins. Status "尺寸修改为：(w, h)".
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
    // The canvas the four amounts give; ValueError beyond the limit.
    CanvasSize extended(std::int64_t top, std::int64_t left, std::int64_t right,
                        std::int64_t bottom) const;
    // Whether the canvas may grow to that size; says so when it may not.
    bool may_grow_to(std::int64_t width, std::int64_t height) const;
    int clamp_view(int v, int view, int canvas) const;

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
    int top_extend_ = 0;
    int left_extend_ = 0;
    int right_extend_ = 0;
    int button_extend_ = 0;
    int pos_x_ = 0;
    int pos_y_ = 0;
    int target_x_ = 0;
    int target_y_ = 0;
    std::string save_path_;
    bool is_alpha_paste_ = false;

    StatusOutput status_;
    ViewOutput view_;
};

}  // namespace kestrune
