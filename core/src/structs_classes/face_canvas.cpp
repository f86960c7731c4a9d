// The face compositing engine.
#include "structs_classes/face_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/errors.h"
#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

namespace {

// Builds one canvas from a work item's restored painting and a face picture, growing it where the
// face reaches past the painting, and shows a scaled crop of it. A new face or position goes
// through layout_for, which can refuse the size before any state changes, then apply, which
// recomposes bg_paint_ and repaints. Scrolling and zooming reuse bg_paint_ and only crop and scale
// it again. Saving works at full canvas size: save_current writes bg_paint_ itself, while
// export_job copies the current layout and settings for FaceExports. Pictures are turned into RGBA
// first, since blending and scaling step four bytes per pixel.
Image restore_painting(const PerInfo& item) {
    Image painting = ImageWork::restore_item(item);
    if (painting.format() != PixelFormat::RGBA) painting = painting.to_rgba();
    return painting;
}

// One channel of the blend. The products are taken in double precision and truncated apart:
// for Af = 43 over 255 that gives 211 where exact arithmetic would round to 212.
std::uint8_t blend_channel(std::uint8_t cb, std::uint8_t cf, double s) {
    // With cb 100, cf 200 and alpha 128, s is about 0.502: back is 49 (from 49.8) and front 100
    // (from 100.4), giving 149 where the exact sum is 150.2. Both parts are cut downwards, so the
    // sum stays within 255 and the cast cannot wrap.
    const double keep = 1.0 - s;
    const double back = std::trunc(static_cast<double>(cb) * keep);
    const double front = std::trunc(static_cast<double>(cf) * s);
    return static_cast<std::uint8_t>(back + front);
}

// Zooming in shows each canvas pixel as a block, so that a face can be placed to the pixel.
Image enlarge_nearest(const Image& source, int width, int height, double scale) {
    Image out(width, height, PixelFormat::RGBA);
    // The source column of each view column is the same in every row, so it is worked out once. At
    // scale 4 a view 10 wide shows 3 canvas pixels: columns 0-3 come from 0, 4-7 from 1, and 8-9
    // from 2, whose block is cut off. The min keeps a rounded quotient inside the source.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] =
            std::min(source.width() - 1, static_cast<int>(x / scale));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from =
            source.row(std::min(source.height() - 1, static_cast<int>(y / scale)));
        std::uint8_t* to = out.row(y);
        for (int x = 0; x < width; ++x, to += 4) {
            const std::uint8_t* p = from + columns[static_cast<std::size_t>(x)] * 4;
            std::copy(p, p + 4, to);
        }
    }
    return out;
}

// Zooming out averages the canvas pixels under each view pixel, weighted by their alpha so that
// transparent ones lend no colour. A box rather than the Lanczos filter of the previews: the view
// is drawn again at every keystroke, and a large painting must not make typing lag.
Image shrink_box(const Image& source, int width, int height) {
    Image out(width, height, PixelFormat::RGBA);
    const std::int64_t source_w = source.width(), source_h = source.height();
    // Box x covers source columns first_column[x] up to, not including, first_column[x + 1]; the
    // extra entry closes the last box. 5 columns shrunk to 2 give 0, 2, 5, so boxes of 2 and 3
    // with no gap or overlap. The source must be at least as large as the view, or some boxes
    // would be empty.
    std::vector<int> first_column(static_cast<std::size_t>(width) + 1);
    for (int x = 0; x <= width; ++x)
        first_column[static_cast<std::size_t>(x)] = static_cast<int>(x * source_w / width);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        const int top = static_cast<int>(y * source_h / height);
        const int bottom = static_cast<int>((y + 1) * source_h / height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = top; row < bottom; ++row) {
            // p is never reset between boxes: they join end to end from column 0 to the last, so
            // it crosses the row exactly once.
            const std::uint8_t* p = source.row(row);
            for (int x = 0; x < width; ++x) {
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
                const int end = first_column[static_cast<std::size_t>(x) + 1];
                for (int column = first_column[static_cast<std::size_t>(x)]; column < end;
                     ++column, p += 4) {
                    const std::uint32_t alpha = p[3];
                    sum[0] += p[0] * alpha;
                    sum[1] += p[1] * alpha;
                    sum[2] += p[2] * alpha;
                    sum[3] += alpha;
                }
            }
        }
        std::uint8_t* to = out.row(y);
        for (int x = 0; x < width; ++x, to += 4) {
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
            const std::uint64_t count =
                static_cast<std::uint64_t>(bottom - top) *
                static_cast<std::uint64_t>(first_column[static_cast<std::size_t>(x) + 1] -
                                           first_column[static_cast<std::size_t>(x)]);
            // A fully transparent box has no colour to average, and dividing by its alpha sum
            // would be a division by zero.
            if (sum[3] == 0) {
                std::fill(to, to + 4, 0);
                continue;
            }
            // Colour is divided by the alpha sum, alpha by the pixel count, both rounded to
            // nearest by adding half the divisor. A pixel of red 200 and alpha 255 beside a
            // transparent one gives red (51000 + 127) / 255 = 200 and alpha (255 + 1) / 2 = 128.
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
            to[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
        }
    }
    return out;
}

// How many canvas pixels `view` view pixels show at `scale`; a hair of rounding error is not a
// pixel more.
int canvas_pixels(int view, double scale) {
    // Rounds up so that a pixel cut by the view's edge is still fetched: 800 view pixels at scale
    // 3 show 267, not 266.
    return std::max(1, static_cast<int>(std::ceil(view / scale - 1e-9)));
}

}  // namespace

FaceCanvas::FaceCanvas(std::shared_ptr<const PerInfo> target, int view_w, int view_h,
                       StatusOutput status, ViewOutput view)
    : target_(std::move(target)), status_(std::move(status)), view_(std::move(view)) {
    if (!target_) throw ValueError("the face canvas needs a work item");
    if (view_w < 1 || view_h < 1 || view_w > max_image_side || view_h > max_image_side) {
        throw ValueError("view size " + CanvasSize{view_w, view_h}.to_string() +
                         " is outside 1 to " + std::to_string(max_image_side));
    }
    // Restored once and kept for the life of the canvas; every recomposition starts from this
    // picture, which is const and so can be shared with an export job.
    target_img_ = std::make_shared<const Image>(restore_painting(*target_));
    target_size_ = {target_img_->width(), target_img_->height()};
    main_view_w_ = view_w;
    main_view_h_ = view_h;
    bg_size_ = target_size_;
    // Opaque black at the painting's size, which stays the background until the first
    // recomposition replaces bg_paint_.
    bg_paint_ = Image::filled(bg_size_.width, bg_size_.height, {0, 0, 0, 255});
}

void FaceCanvas::paste_face(Image& target, const Image& face, int x, int y) {
    if (target.format() != PixelFormat::RGBA) throw ValueError("faces are blended onto RGBA");
    // Holds the converted copy for as long as front refers to it; a face that is already RGBA is
    // used directly without copying.
    const Image converted = face.format() == PixelFormat::RGBA ? Image() : face.to_rgba();
    const Image& front = face.format() == PixelFormat::RGBA ? face : converted;
    // Only the part over the target: the rest would be cut off by the paste anyway.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    // The 64-bit sums keep a far-off position from overflowing. A face 100 wide at x = -30 over a
    // target 500 wide gives left 0 and right 70, and reading starts at the face's column 30.
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{x} + front.width(), target.width());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{y} + front.height(), target.height());
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint8_t* back = target.row(static_cast<int>(row)) + left * 4;
        const std::uint8_t* fore = front.row(static_cast<int>(row - y)) + (left - x) * 4;
        for (std::int64_t col = left; col < right; ++col, back += 4, fore += 4) {
            const double s = static_cast<double>(fore[3]) / 255.0;
            for (int c = 0; c < 3; ++c) back[c] = blend_channel(back[c], fore[c], s);
            // Alpha takes the larger of the two values and is not blended, so a face never makes
            // the painting more transparent. A face pixel of alpha 0 leaves the target pixel as it
            // was.
            back[3] = std::max(back[3], fore[3]);
        }
    }
}

Image FaceCanvas::compose(int width, int height, const Image* painting, int paint_x, int paint_y,
                          const Image& face, int x, int y, bool blend) {
    // The painting goes down first so that the face lands on top of it. A null painting gives a
    // canvas with the face alone.
    Image canvas(width, height, PixelFormat::RGBA);
    if (painting) canvas.paste(*painting, paint_x, paint_y);
    if (blend) {
        paste_face(canvas, face, x, y);
    } else {
        canvas.paste(face, x, y);
    }
    return canvas;
}

void FaceCanvas::paste_target_face() {
    // Composes from the untouched painting each time, not over the old bg_paint_, so a moved face
    // leaves no trace at its former place. The size and painting offset must already be those of
    // the new layout.
    bg_paint_ =
        compose(bg_size_.width, bg_size_.height, target_img_.get(), target_paint_x_,
                target_paint_y_, target_face_, face_canvas_x(), face_canvas_y(), is_alpha_paste_);
}

void FaceCanvas::paint_move(int x, int y) {
    if (!view_) return;
    // x and y are the canvas pixel at the view's top-left corner, and may be negative or reach
    // past the canvas. The crop is cut at canvas resolution first, so the scaling cost follows
    // what is visible and not the size of the painting.
    const int seen_w = visible_w(), seen_h = visible_h();
    Image view = bg_paint_.crop(x, y, x + seen_w, y + seen_h);
    if (seen_w != main_view_w_ || seen_h != main_view_h_) {
        view = view_scale_ < 1.0 ? shrink_box(view, main_view_w_, main_view_h_)
                                 : enlarge_nearest(view, main_view_w_, main_view_h_, view_scale_);
    }
    // The pixels belong to a local image that goes away on return, so the receiver has to copy
    // what it wants to keep.
    view_(view.data(), view.width(), view.height());
}

void FaceCanvas::add_face() {
    paste_target_face();
    paint_move(target_x_, target_y_);
}

void FaceCanvas::initial() {
    // Shows the painting without a face and leaves the layout and the stored view offset alone.
    bg_paint_.paste(*target_img_, 0, 0);
    paint_move(0, 0);
}

void FaceCanvas::set_input_values(FaceGroups groups) {
    input_values_ = std::move(groups);
    view_list_.clear();
    for (const auto& [key, paths] : input_values_) view_list_.push_back(key);
}

bool FaceCanvas::set_target_face(const std::string& path) {
    Image face = read_png(files::from_utf8(path));
    if (face.format() != PixelFormat::RGBA) face = face.to_rgba();
    // The new face is measured before it is stored, so a refusal leaves the old face, layout and
    // view in place. It must be stored before apply, which composes from target_face_.
    const auto layout = layout_for(pos_x_, pos_y_, face.width(), face.height(),
                                   tr("画布不能超过{side}×{side}像素，未换表情"));
    if (!layout) return false;
    target_face_ = std::move(face);
    apply(*layout);
    return true;
}

// ---- layout --------------------------------------------------------------------------------

std::optional<FaceCanvas::Layout> FaceCanvas::layout_for(int x, int y, int face_w, int face_h,
                                                         const std::string& refused) const {
    // Finds the smallest rectangle around painting and face, in coordinates where the painting's
    // corner is (0, 0). A 1000x800 painting with a 200x200 face at (-50, 700) spans -50 to 1000
    // and 0 to 900: a canvas of 1050x900 with the painting at (50, 0). An empty face leaves the
    // painting's own size.
    std::int64_t left = 0, top = 0;
    std::int64_t right = target_size_.width, bottom = target_size_.height;
    if (face_w > 0 && face_h > 0) {
        left = std::min<std::int64_t>(left, x);
        top = std::min<std::int64_t>(top, y);
        right = std::max<std::int64_t>(right, std::int64_t{x} + face_w);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{y} + face_h);
    }
    // Checked in 64 bits before the casts to int below, which are then within range for any
    // position.
    if (right - left > max_image_side || bottom - top > max_image_side) {
        status(fill(refused, {{"side", std::to_string(max_image_side)}}));
        return std::nullopt;
    }
    return Layout{{static_cast<int>(right - left), static_cast<int>(bottom - top)},
                  static_cast<int>(-left),
                  static_cast<int>(-top)};
}

void FaceCanvas::apply(const Layout& layout) {
    bg_size_ = layout.size;
    target_paint_x_ = layout.paint_x;
    target_paint_y_ = layout.paint_y;
    // Needs the new bg_size_, and must come before the offset is clamped, because the visible area
    // depends on the scale. A zoom the user chose is kept.
    if (view_fitted_) view_scale_ = fit_scale();
    paste_target_face();
    clamp_view_offset();
    paint_move(target_x_, target_y_);
}

void FaceCanvas::say_extension(bool horizontal, CanvasSize before) {
    const auto say = [&](const std::string& text, int pixels) {
        status(fill(text, {{"pixels", std::to_string(pixels)}}));
    };
    // Only one message is given, for the axis that moved, with left and top taking precedence. The
    // plain size message covers a face that moved back inside, when the canvas shrinks and nothing
    // extends any more.
    if (horizontal && left_extend() > 0) {
        say(tr("画布向左扩展{pixels}像素"), left_extend());
    } else if (horizontal && right_extend() > 0) {
        say(tr("画布向右扩展{pixels}像素"), right_extend());
    } else if (!horizontal && top_extend() > 0) {
        say(tr("画布向上扩展{pixels}像素"), top_extend());
    } else if (!horizontal && button_extend() > 0) {
        say(tr("画布向下扩展{pixels}像素"), button_extend());
    } else if (bg_size_ != before) {
        status(fill(tr("尺寸修改为：{size}"), {{"size", bg_size_.to_string()}}));
    }
}

// ---- face position -------------------------------------------------------------------------

bool FaceCanvas::set_pos_x(int v) {
    const auto layout = layout_for(v, pos_y_, target_face_.width(), target_face_.height(),
                                   tr("画布不能超过{side}×{side}像素，未移动"));
    if (!layout) return false;
    // Taken before apply overwrites bg_size_, so that say_extension can tell whether the move
    // changed the canvas.
    const CanvasSize before = bg_size_;
    pos_x_ = v;
    apply(*layout);
    say_extension(true, before);
    return true;
}

bool FaceCanvas::set_pos_y(int v) {
    const auto layout = layout_for(pos_x_, v, target_face_.width(), target_face_.height(),
                                   tr("画布不能超过{side}×{side}像素，未移动"));
    if (!layout) return false;
    const CanvasSize before = bg_size_;
    pos_y_ = v;
    apply(*layout);
    say_extension(false, before);
    return true;
}

// ---- view ----------------------------------------------------------------------------------

int FaceCanvas::visible_w() const {
    return canvas_pixels(main_view_w_, view_scale_);
}

int FaceCanvas::visible_h() const {
    return canvas_pixels(main_view_h_, view_scale_);
}

int FaceCanvas::clamp_view(int v, int visible, int canvas) const {
    // With 400 visible of 1000 canvas pixels, 700 becomes 600, the last full view. With 500
    // visible of 300, every v ends at -200, which puts the canvas against the view's far edge.
    if (v < 0) v = 0;
    // Negative when the canvas is narrower than the view: the canvas then shows shifted.
    if (std::int64_t{v} + visible > canvas) v = canvas - visible;
    return v;
}

// After a new layout or zoom the view is kept on the canvas; a canvas smaller than the view
// then shows from its top-left corner, as it does when the dialog opens. Only an offset the
// user sets goes negative to shift a small canvas.
void FaceCanvas::clamp_view_offset() {
    const auto keep_on_canvas = [](int v, int visible, int canvas) {
        // For 500 visible of 300 canvas pixels the inner max gives 0, so the offset is 0 where
        // clamp_view would give -200.
        return std::max(0, std::min<int>(v, std::max(0, canvas - visible)));
    };
    target_x_ = keep_on_canvas(target_x_, visible_w(), bg_size_.width);
    target_y_ = keep_on_canvas(target_y_, visible_h(), bg_size_.height);
}

void FaceCanvas::set_target_x(int v) {
    // Scrolling changes only which part of bg_paint_ is cropped, so nothing is composed again.
    target_x_ = clamp_view(v, visible_w(), bg_size_.width);
    paint_move(target_x_, target_y_);
}

void FaceCanvas::set_target_y(int v) {
    target_y_ = clamp_view(v, visible_h(), bg_size_.height);
    paint_move(target_x_, target_y_);
}

double FaceCanvas::fit_scale() const {
    // The tighter side decides: a 2000x1000 canvas in an 800x600 view gives min(1, 0.4, 0.6) =
    // 0.4. The 1.0 keeps a small canvas from being enlarged to fill the view.
    return std::min({1.0, static_cast<double>(main_view_w_) / bg_size_.width,
                     static_cast<double>(main_view_h_) / bg_size_.height});
}

void FaceCanvas::fit_view() {
    view_scale_ = fit_scale();
    // While this is set, apply refits the scale whenever the layout changes.
    view_fitted_ = true;
    clamp_view_offset();
    paint_move(target_x_, target_y_);
}

void FaceCanvas::zoom_view(double scale, int at_x, int at_y) {
    const double lowest = fit_scale();
    scale = std::clamp(scale, lowest, max_view_scale);
    // The canvas point under the pointer stays under it.
    const double point_x = target_x_ + at_x / view_scale_;
    // Both points must be taken with the old scale, before view_scale_ changes. With offset 100
    // and the pointer at 200, going from scale 1 to 2 fixes point 300 and gives the new offset 300
    // - 100 = 200.
    const double point_y = target_y_ + at_y / view_scale_;
    // Zooming out to the lowest scale, within rounding, counts as fitted again, so later layouts
    // refit the view.
    view_fitted_ = scale <= lowest * (1 + 1e-9);
    view_scale_ = view_fitted_ ? lowest : scale;
    target_x_ = static_cast<int>(std::lround(point_x - at_x / view_scale_));
    target_y_ = static_cast<int>(std::lround(point_y - at_y / view_scale_));
    // Near an edge this wins over keeping the point under the pointer.
    clamp_view_offset();
    paint_move(target_x_, target_y_);
}

void FaceCanvas::set_is_alpha_paste(bool value) {
    is_alpha_paste_ = value;
    // The blend mode does not affect the layout, so composing and painting again is enough.
    add_face();
}

// ---- exports -------------------------------------------------------------------------------

void FaceCanvas::min_size() {
    // bg_size_ is not changed here: each layout is already the smallest canvas that holds painting
    // and face.
    add_face();
    status(fill(tr("尺寸修改为：{size}"), {{"size", bg_size_.to_string()}}));
}

void FaceCanvas::save_current(const std::filesystem::path& path) const {
    RunInputs inputs;
    inputs.add_item(*target_);
    for (const auto& group : input_values_) {
        for (const auto& face : group.second) inputs.add_utf8(face);
    }
    // Has to run before write_png, with the painting's item and every listed face registered. No
    // result is looked at, so only an exception stops the write.
    inputs.check(path);
    write_png(path, bg_paint_);
}

FaceExportJob FaceCanvas::export_job() const {
    FaceExportJob job;
    job.canvas_width = bg_size_.width;
    job.canvas_height = bg_size_.height;
    // These are positions on the canvas, unlike pos_x_ and pos_y_, which count from the painting's
    // corner and can be negative.
    job.pos_x = face_canvas_x();
    job.pos_y = face_canvas_y();
    job.paint_x = target_paint_x_;
    job.paint_y = target_paint_y_;
    job.face_width = target_face_.width();
    job.face_height = target_face_.height();
    job.save_path = save_path_;
    job.cn_name = target_->cn_name();
    job.painting_files = {target_->tex_path(), target_->mesh_path()};
    job.painting = target_img_;
    job.alpha_paste = is_alpha_paste_;
    // The groups are copied and the painting is shared, so changes made on this canvas later do
    // not alter a job already handed over.
    job.groups = input_values_;
    return job;
}

bool FaceCanvas::export_all(FaceExports& exports, FaceStatus worker_status) {
    // Asked before the job is built; a refusal is told through this canvas's own status output,
    // while the started export gets worker_status.
    if (exports.running()) {
        status(tr("正在导出全部表情组合，请等它完成后再导出"));
        return false;
    }
    return exports.start(export_job(), std::move(worker_status));
}

void FaceCanvas::status(const std::string& text) const {
    // The status output is optional; without one the message is dropped.
    if (status_) status_(text);
}

}  // namespace kestrune
