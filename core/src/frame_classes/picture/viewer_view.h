// Where a picture lies in the full-size viewer's canvas: its zoom and the canvas position of its
// top-left corner, with the viewer's zoom steps, fitting and panning. No toolkit here.
#pragma once

namespace kestrune {

class ViewerView {
  public:
    // The zoom steps of + and -, from 1/32 to 32 times.
    static constexpr double zoom_steps[] = {
        1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4,
        1.0 / 3,  1.0 / 2,  2.0 / 3,  1.0,      1.5,     2.0,     3.0,
        4.0,      6.0,      8.0,      12.0,     16.0,    24.0,    32.0};

    // A picture of image_width x image_height pixels (both at least 1) in an empty canvas.
    ViewerView(int image_width, int image_height);

    // The canvas changed size: a fitted picture is fitted again, otherwise the picture point in
    // the middle of the canvas stays there.
    void set_canvas(int width, int height);

    // The whole picture in the canvas, centred, never enlarged beyond 100 %.
    void fit();
    // The zoom that fit() chooses for the current canvas.
    double fit_scale() const;
    // Zooms to `scale` (kept within the steps' range, or down to the fit when that is smaller),
    // keeping the picture point under canvas point (x, y) where it is.
    void zoom_to(double scale, double x, double y);
    // The next step up or down from the current zoom, around canvas point (x, y).
    void zoom_in(double x, double y);
    void zoom_out(double x, double y);
    // Places the picture's top-left corner at canvas point (x, y), as far as the picture may go:
    // a side that fits in the canvas is centred, a larger side always covers the canvas.
    void move_to(int x, int y);

    double scale() const { return scale_; }
    // The zoom as a whole percentage, rounded half to even.
    int percent() const;
    bool fitted() const { return fitted_; }
    int origin_x() const { return origin_x_; }
    int origin_y() const { return origin_y_; }
    // The picture's size on the canvas at the current zoom.
    int view_width() const { return view_width_; }
    int view_height() const { return view_height_; }
    int canvas_width() const { return canvas_width_; }
    int canvas_height() const { return canvas_height_; }
    int image_width() const { return image_width_; }
    int image_height() const { return image_height_; }

  private:
    void set_scale(double scale);
    void clamp();

    int image_width_;
    int image_height_;
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    double scale_ = 1.0;
    int view_width_;
    int view_height_;
    int origin_x_ = 0;
    int origin_y_ = 0;
    bool fitted_ = true;
};

}  // namespace kestrune
