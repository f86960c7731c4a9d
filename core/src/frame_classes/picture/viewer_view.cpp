// The full-size viewer's zoom and position.
#include "frame_classes/picture/viewer_view.h"

#include <algorithm>
#include <iterator>

#include "base/numbers.h"

namespace kestrune {

namespace {

// Zooms this close to a step count as that step (a fit may land a hair away from one).
constexpr double step_tolerance = 1e-9;

int rounded(double v) {
    return static_cast<int>(round_half_even(v));
}

// A side of `view` pixels in a canvas side of `canvas`: centred when it fits, otherwise it
// covers the canvas from edge to edge.
int place(int origin, int view, int canvas) {
    if (view <= canvas) return (canvas - view) / 2;
    return std::clamp(origin, canvas - view, 0);
}

}  // namespace

ViewerView::ViewerView(int image_width, int image_height)
    : image_width_(std::max(1, image_width)),
      image_height_(std::max(1, image_height)),
      view_width_(image_width_),
      view_height_(image_height_) {}

void ViewerView::set_canvas(int width, int height) {
    const double middle_x = (canvas_width_ / 2.0 - origin_x_) / scale_;
    const double middle_y = (canvas_height_ / 2.0 - origin_y_) / scale_;
    canvas_width_ = std::max(0, width);
    canvas_height_ = std::max(0, height);
    if (fitted_) {
        fit();
        return;
    }
    origin_x_ = rounded(canvas_width_ / 2.0 - middle_x * scale_);
    origin_y_ = rounded(canvas_height_ / 2.0 - middle_y * scale_);
    clamp();
}

double ViewerView::fit_scale() const {
    if (canvas_width_ <= 0 || canvas_height_ <= 0) return 1.0;
    return std::min({1.0, static_cast<double>(canvas_width_) / image_width_,
                     static_cast<double>(canvas_height_) / image_height_});
}

void ViewerView::fit() {
    set_scale(fit_scale());
    fitted_ = true;
    clamp();
}

void ViewerView::zoom_to(double scale, double x, double y) {
    const double lowest = std::min(zoom_steps[0], fit_scale());
    const double highest = zoom_steps[std::size(zoom_steps) - 1];
    const double u = (x - origin_x_) / scale_;
    const double v = (y - origin_y_) / scale_;
    set_scale(std::clamp(scale, lowest, highest));
    fitted_ = false;
    origin_x_ = rounded(x - u * scale_);
    origin_y_ = rounded(y - v * scale_);
    clamp();
}

void ViewerView::zoom_in(double x, double y) {
    for (const double step : zoom_steps) {
        if (step > scale_ * (1 + step_tolerance)) {
            zoom_to(step, x, y);
            return;
        }
    }
}

void ViewerView::zoom_out(double x, double y) {
    for (auto it = std::rbegin(zoom_steps); it != std::rend(zoom_steps); ++it) {
        if (*it < scale_ * (1 - step_tolerance)) {
            zoom_to(*it, x, y);
            return;
        }
    }
    // Below the smallest step only the fit of a very large picture remains.
    if (fit_scale() < scale_ * (1 - step_tolerance)) zoom_to(fit_scale(), x, y);
}

void ViewerView::move_to(int x, int y) {
    origin_x_ = x;
    origin_y_ = y;
    clamp();
}

int ViewerView::percent() const {
    return rounded(scale_ * 100.0);
}

void ViewerView::set_scale(double scale) {
    scale_ = scale;
    view_width_ = std::max(1, rounded(image_width_ * scale));
    view_height_ = std::max(1, rounded(image_height_ * scale));
}

void ViewerView::clamp() {
    origin_x_ = place(origin_x_, view_width_, canvas_width_);
    origin_y_ = place(origin_y_, view_height_, canvas_height_);
}

}  // namespace kestrune
