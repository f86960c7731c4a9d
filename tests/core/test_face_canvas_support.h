// Shared pieces of the face canvas tests: a painting item made from one flat texture, face files,
// and a canvas whose status texts and view are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/face_canvas.h"
#include "temp_dir.h"

namespace kestrune::testing {

// A forced-ready item whose texture (w x h of `colour`) is the painting.
inline std::shared_ptr<PerInfo> flat_painting(const TempDir& dir, int w, int h,
                                              Rgba colour = {90, 120, 150, 255},
                                              const std::string& cn_name = "甲") {
    const std::string tex = dir.touch("painting.png");
    write_png(files::from_utf8(tex), Image::filled(w, h, colour));
    auto item = std::make_shared<PerInfo>("painting", cn_name);
    item->set_tex_path(tex);
    item->set_must_able(true);
    return item;
}

// Writes a face image under the folder and gives its path.
inline std::string face_file(const TempDir& dir, const std::string& name, const Image& image) {
    const std::string path = dir.touch(name);
    write_png(files::from_utf8(path), image);
    return path;
}

struct RecordedCanvas {
    std::vector<std::string> statuses;
    int view_w = 0, view_h = 0;
    std::vector<std::uint8_t> view;
    std::unique_ptr<FaceCanvas> canvas;

    RecordedCanvas(std::shared_ptr<const PerInfo> item, int view_w_, int view_h_) {
        canvas = std::make_unique<FaceCanvas>(
            std::move(item), view_w_, view_h_,
            [this](const std::string& text) { statuses.push_back(text); },
            [this](const std::uint8_t* rgba, int w, int h) {
                view_w = w;
                view_h = h;
                view.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
            });
        canvas->initial();
    }
    FaceCanvas* operator->() { return canvas.get(); }
    std::string last_status() const { return statuses.empty() ? "" : statuses.back(); }
};

}  // namespace kestrune::testing
