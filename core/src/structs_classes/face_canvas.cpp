// The face compositing engine.
#include "structs_classes/face_canvas.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

namespace {

Image restore_painting(const PerInfo& item) {
    Image painting = ImageWork::restore_item(item);
    if (painting.format() != PixelFormat::RGBA) painting = painting.to_rgba();
    return painting;
}

// One channel of the blend. The products are taken in double precision and truncated apart:
// for Af = 43 over 255 that gives 211 where exact arithmetic would round to 212.
std::uint8_t blend_channel(std::uint8_t cb, std::uint8_t cf, double s) {
    const double keep = 1.0 - s;
    const double back = std::trunc(static_cast<double>(cb) * keep);
    const double front = std::trunc(static_cast<double>(cf) * s);
    return static_cast<std::uint8_t>(back + front);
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
    target_img_ = std::make_shared<const Image>(restore_painting(*target_));
    target_size_ = {target_img_->width(), target_img_->height()};
    main_view_w_ = view_w;
    main_view_h_ = view_h;
    bg_size_ = target_size_;
    bg_paint_ = Image::filled(bg_size_.width, bg_size_.height, {0, 0, 0, 255});
}

void FaceCanvas::paste_face(Image& target, const Image& face, int x, int y) {
    if (target.format() != PixelFormat::RGBA) throw ValueError("faces are blended onto RGBA");
    const Image converted = face.format() == PixelFormat::RGBA ? Image() : face.to_rgba();
    const Image& front = face.format() == PixelFormat::RGBA ? face : converted;
    // Only the part over the target: the rest would be cut off by the paste anyway.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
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
            back[3] = std::max(back[3], fore[3]);
        }
    }
}

Image FaceCanvas::compose(int width, int height, const Image* painting, int paint_x, int paint_y,
                          const Image& face, int x, int y, bool blend) {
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
    bg_paint_ = compose(bg_size_.width, bg_size_.height, target_img_.get(), target_paint_x_,
                        target_paint_y_, target_face_, pos_x_, pos_y_, is_alpha_paste_);
}

void FaceCanvas::paint_move(int x, int y) {
    if (!view_) return;
    const Image view = bg_paint_.crop(x, y, x + main_view_w_, y + main_view_h_);
    view_(view.data(), view.width(), view.height());
}

void FaceCanvas::add_face() {
    paste_target_face();
    paint_move(target_x_, target_y_);
}

void FaceCanvas::initial() {
    bg_paint_.paste(*target_img_, 0, 0);
    paint_move(0, 0);
}

void FaceCanvas::set_input_values(FaceGroups groups) {
    input_values_ = std::move(groups);
    view_list_.clear();
    for (const auto& [key, paths] : input_values_) view_list_.push_back(key);
}

void FaceCanvas::set_target_face(const std::string& path) {
    Image face = read_png(files::from_utf8(path));
    target_face_ = face.format() == PixelFormat::RGBA ? std::move(face) : face.to_rgba();
    add_face();
}

void FaceCanvas::set_bg_size(CanvasSize size) {
    check_canvas_size(size.width, size.height);
    bg_size_ = size;
    paste_target_face();
}

// ---- extensions ----------------------------------------------------------------------------

CanvasSize FaceCanvas::extended(std::int64_t top, std::int64_t left, std::int64_t right,
                                std::int64_t bottom) const {
    if (top < 0 || left < 0 || right < 0 || bottom < 0)
        throw ValueError("canvas extensions are never negative");
    const std::int64_t width = target_size_.width + left + right;
    const std::int64_t height = target_size_.height + top + bottom;
    check_canvas_size(width, height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

void FaceCanvas::set_top_extend(int t) {
    const CanvasSize size = extended(t, left_extend_, right_extend_, button_extend_);
    target_paint_y_ = t;
    set_bg_size(size);
    top_extend_ = t;
}

void FaceCanvas::set_left_extend(int l) {
    const CanvasSize size = extended(top_extend_, l, right_extend_, button_extend_);
    target_paint_x_ = l;
    set_bg_size(size);
    left_extend_ = l;
}

void FaceCanvas::set_right_extend(int r) {
    set_bg_size(extended(top_extend_, left_extend_, r, button_extend_));
    right_extend_ = r;
}

void FaceCanvas::set_button_extend(int b) {
    set_bg_size(extended(top_extend_, left_extend_, right_extend_, b));
    button_extend_ = b;
}

// ---- face position -------------------------------------------------------------------------

bool FaceCanvas::may_grow_to(std::int64_t width, std::int64_t height) const {
    if (width <= max_image_side && height <= max_image_side) return true;
    status(fill(tr("画布不能超过{side}×{side}像素，未移动"),
                {{"side", std::to_string(max_image_side)}}));
    return false;
}

bool FaceCanvas::set_pos_x(int v) {
    if (v < 0) {
        const std::int64_t left = left_extend_ - std::int64_t{v};
        if (!may_grow_to(target_size_.width + left + right_extend_, bg_size_.height)) return false;
        set_left_extend(static_cast<int>(left));
        v = 0;
        status(fill(tr("画布向左扩展{pixels}像素"), {{"pixels", std::to_string(left_extend_)}}));
    } else if (const std::int64_t over = std::int64_t{v} + target_face_.width() - bg_size_.width;
               over > 0) {
        const std::int64_t right = right_extend_ + over;
        if (!may_grow_to(target_size_.width + left_extend_ + right, bg_size_.height)) return false;
        set_right_extend(static_cast<int>(right));
        status(fill(tr("画布向右扩展{pixels}像素"), {{"pixels", std::to_string(right_extend_)}}));
    }
    pos_x_ = v;
    add_face();
    return true;
}

bool FaceCanvas::set_pos_y(int v) {
    if (v < 0) {
        const std::int64_t top = top_extend_ - std::int64_t{v};
        if (!may_grow_to(bg_size_.width, target_size_.height + top + button_extend_)) return false;
        set_top_extend(static_cast<int>(top));
        v = 0;
        status(fill(tr("画布向上扩展{pixels}像素"), {{"pixels", std::to_string(top_extend_)}}));
    } else if (const std::int64_t over = std::int64_t{v} + target_face_.height() - bg_size_.height;
               over > 0) {
        const std::int64_t bottom = button_extend_ + over;
        if (!may_grow_to(bg_size_.width, target_size_.height + top_extend_ + bottom)) return false;
        set_button_extend(static_cast<int>(bottom));
        status(fill(tr("画布向下扩展{pixels}像素"), {{"pixels", std::to_string(button_extend_)}}));
    }
    pos_y_ = v;
    add_face();
    return true;
}

// ---- view ----------------------------------------------------------------------------------

int FaceCanvas::clamp_view(int v, int view, int canvas) const {
    if (v < 0) v = 0;
    // Negative when the canvas is narrower than the view: the canvas then shows shifted.
    if (std::int64_t{v} + view > canvas) v = canvas - view;
    return v;
}

void FaceCanvas::set_target_x(int v) {
    target_x_ = clamp_view(v, main_view_w_, bg_size_.width);
    paint_move(target_x_, target_y_);
}

void FaceCanvas::set_target_y(int v) {
    target_y_ = clamp_view(v, main_view_h_, bg_size_.height);
    paint_move(target_x_, target_y_);
}

void FaceCanvas::set_is_alpha_paste(bool value) {
    is_alpha_paste_ = value;
    add_face();
}

// ---- exports -------------------------------------------------------------------------------

void FaceCanvas::min_size() {
    const std::int64_t begin_x = std::min(target_paint_x_, pos_x_);
    const std::int64_t begin_y = std::min(target_paint_y_, pos_y_);
    const std::int64_t end_x =
        std::max<std::int64_t>(std::int64_t{target_paint_x_} + target_size_.width,
                               std::int64_t{pos_x_} + target_face_.width());
    const std::int64_t end_y =
        std::max<std::int64_t>(std::int64_t{target_paint_y_} + target_size_.height,
                               std::int64_t{pos_y_} + target_face_.height());
    if (!may_grow_to(end_x - begin_x, end_y - begin_y)) return;
    const CanvasSize size{static_cast<int>(end_x - begin_x), static_cast<int>(end_y - begin_y)};
    pos_x_ -= static_cast<int>(begin_x);
    pos_y_ -= static_cast<int>(begin_y);
    target_paint_x_ -= static_cast<int>(begin_x);
    target_paint_y_ -= static_cast<int>(begin_y);
    // The extensions follow the new margins, so a later widening starts from this canvas.
    left_extend_ = target_paint_x_;
    top_extend_ = target_paint_y_;
    right_extend_ = size.width - target_paint_x_ - target_size_.width;
    button_extend_ = size.height - target_paint_y_ - target_size_.height;
    set_bg_size(size);
    paint_move(target_x_, target_y_);
    status(fill(tr("尺寸修改为：{size}"), {{"size", size.to_string()}}));
}

void FaceCanvas::save_current(const std::filesystem::path& path) const {
    RunInputs inputs;
    inputs.add_item(*target_);
    for (const auto& group : input_values_) {
        for (const auto& face : group.second) inputs.add_utf8(face);
    }
    inputs.check(path);
    write_png(path, bg_paint_);
}

FaceExportJob FaceCanvas::export_job() const {
    FaceExportJob job;
    job.canvas_width = bg_size_.width;
    job.canvas_height = bg_size_.height;
    job.pos_x = pos_x_;
    job.pos_y = pos_y_;
    job.paint_x = target_paint_x_;
    job.paint_y = target_paint_y_;
    job.face_width = target_face_.width();
    job.face_height = target_face_.height();
    job.save_path = save_path_;
    job.cn_name = target_->cn_name();
    job.painting_files = {target_->tex_path(), target_->mesh_path()};
    job.painting = target_img_;
    job.alpha_paste = is_alpha_paste_;
    job.groups = input_values_;
    return job;
}

bool FaceCanvas::export_all(FaceExports& exports, FaceStatus worker_status) {
    if (exports.running()) {
        status(tr("正在导出全部表情组合，请等它完成后再导出"));
        return false;
    }
    return exports.start(export_job(), std::move(worker_status));
}

void FaceCanvas::status(const std::string& text) const {
    if (status_) status_(text);
}

}  // namespace kestrune
