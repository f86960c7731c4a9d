// The full-size viewer's drawing on a 4096 x 4096 painting (run under an X server, e.g. Xvfb):
// the frames a user waits for when opening, zooming with the wheel, jumping to 100 % and
// panning at 100 % and 400 %, each timed as the canvas's whole drawing (tiles made as needed
// and blitted). Beside them, what drawing without tiles would cost: the whole picture made into
// one bitmap at 100 %.
//   viewer_bench [RUNS]
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame_classes/bitmap_util.h"
#include "frame_classes/painting_viewer.h"
#include "painting_fixture.h"

namespace {

using namespace kestrune;
using Clock = std::chrono::steady_clock;

constexpr int side = 4096;
const wxSize canvas(1280, 800);
constexpr double frame_goal_ms = 1000.0 / 60;  // a pan frame within one refresh at 60 Hz
constexpr double zoom_goal_ms = 100.0;         // a zoom step feels immediate

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double worst(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

class Bench {
  public:
    explicit Bench(std::shared_ptr<const Image> painting)
        : viewer_(new PaintingViewer(nullptr, std::move(painting), "bench", {})),
          target_(canvas.GetWidth(), canvas.GetHeight(), 24) {
        viewer_->Show();
        viewer_->SetClientSize(canvas);
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (viewer_->canvas()->GetClientSize() != canvas && Clock::now() < until) wxYield();
        // The size event may come later than the size: make the canvas take it now.
        wxSizeEvent resized(viewer_->GetSize());
        viewer_->canvas()->GetEventHandler()->ProcessEvent(resized);
    }
    ~Bench() {
        viewer_->Destroy();
        wxTheApp->ProcessIdle();  // the window and its tiles go now, not at the end
    }

    // One frame: the whole canvas drawn as a paint draws it.
    double frame() {
        const auto start = Clock::now();
        {
            wxMemoryDC dc(target_);
            viewer_->draw(dc, wxRect(canvas));
        }
        return ms_since(start);
    }
    void type(wxChar c) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c;
        event.m_uniChar = c;
        send(event);
    }
    void wheel(wxPoint at, int notches) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetPosition(at);
        event.m_wheelRotation = 120 * notches;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        send(event);
    }
    // Drags by (dx, dy) in `steps` frames, timing each.
    std::vector<double> pan(int dx, int dy, int steps) {
        std::vector<double> times;
        mouse(wxEVT_LEFT_DOWN, {0, 0}, true);
        for (int i = 1; i <= steps; ++i) {
            mouse(wxEVT_MOTION, {dx * i / steps, dy * i / steps}, true);
            times.push_back(frame());
        }
        mouse(wxEVT_LEFT_UP, {dx, dy}, false);
        return times;
    }
    PaintingViewer& viewer() { return *viewer_; }

  private:
    void mouse(wxEventType type, wxPoint at, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        send(event);
    }
    void send(wxEvent& event) {
        event.SetEventObject(viewer_->canvas());
        viewer_->canvas()->GetEventHandler()->ProcessEvent(event);
    }

    PaintingViewer* viewer_;
    wxBitmap target_;
};

struct Figures {
    double open = 0, fit_warm = 0;
    std::vector<double> wheel_steps;  // fit up to 400 % and back, each a fresh zoom
    double to_100 = 0, to_400 = 0;
    std::vector<double> pan_100, pan_400;
    double whole_bitmap = 0;
    std::size_t tiles = 0, capacity = 0;
};

Figures run_once(const std::shared_ptr<const Image>& painting) {
    Figures f;
    Bench bench(painting);
    f.open = bench.frame();
    f.fit_warm = bench.frame();
    const wxPoint middle(canvas.GetWidth() / 2, canvas.GetHeight() / 2);
    for (int i = 0; i < 5; ++i) {  // 20 % -> 25 -> 33 -> 50 -> 67 -> 100
        bench.wheel(middle, 1);
        f.wheel_steps.push_back(bench.frame());
    }
    for (int i = 0; i < 5; ++i) {
        bench.wheel(middle, -1);
        f.wheel_steps.push_back(bench.frame());
    }
    bench.type('1');
    f.to_100 = bench.frame();
    f.pan_100 = bench.pan(-1200, -900, 60);
    for (int i = 0; i < 4; ++i) bench.type('+');  // 150, 200, 300, 400 %
    f.to_400 = bench.frame();
    f.pan_400 = bench.pan(1500, 1000, 60);
    f.tiles = bench.viewer().cached_tiles();
    f.capacity = bench.viewer().tile_capacity();

    const auto start = Clock::now();
    const wxBitmap whole = to_bitmap(*painting);
    f.whole_bitmap = ms_since(start);
    return f;
}

void report(const std::vector<Figures>& runs) {
    const auto pick = [&](auto member) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*member);
        return median(v);
    };
    std::vector<double> wheel, pan_100, pan_400;
    for (const Figures& f : runs) {
        wheel.insert(wheel.end(), f.wheel_steps.begin(), f.wheel_steps.end());
        pan_100.insert(pan_100.end(), f.pan_100.begin(), f.pan_100.end());
        pan_400.insert(pan_400.end(), f.pan_400.begin(), f.pan_400.end());
    }
    const Figures& last = runs.back();
    std::printf("\nviewer: %dx%d painting in a %dx%d canvas, medians of %zu runs, ms\n", side, side,
                canvas.GetWidth(), canvas.GetHeight(), runs.size());
    const auto line = [](const char* what, double value, double goal) {
        std::printf("  %-36s %8.2f   goal <= %6.2f   %s\n", what, value, goal,
                    value <= goal ? "ok" : "MISSED");
    };
    line("open, fitted (all tiles new)", pick(&Figures::open), zoom_goal_ms);
    line("fitted again (tiles kept)", pick(&Figures::fit_warm), frame_goal_ms);
    line("wheel step, median (tiles new)", median(wheel), zoom_goal_ms);
    line("wheel step, worst", worst(wheel), zoom_goal_ms);
    line("key 1: 100 % (tiles new)", pick(&Figures::to_100), zoom_goal_ms);
    line("pan frame at 100 %, median", median(pan_100), frame_goal_ms);
    line("pan frame at 100 %, worst", worst(pan_100), 2 * frame_goal_ms);
    line("+ to 400 % (tiles new)", pick(&Figures::to_400), zoom_goal_ms);
    line("pan frame at 400 %, median", median(pan_400), frame_goal_ms);
    line("pan frame at 400 %, worst", worst(pan_400), 2 * frame_goal_ms);
    const double whole = pick(&Figures::whole_bitmap);
    std::printf("  %-36s %8.2f   (a 100 %% frame without tiles; tiled: %.2fx of it)\n",
                "whole picture as one bitmap", whole, pick(&Figures::to_100) / whole);
    std::printf("  tile cache after panning: %zu of at most %zu tiles (%.0f MiB at most)\n",
                last.tiles, last.capacity,
                last.capacity * viewer_tile_size * viewer_tile_size * 4.0 / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    if (argc > 1) std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), runs);
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char name[] = "viewer_bench";
    char* wx_argv[] = {name, nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "viewer_bench: no display (run it under xvfb-run)\n");
        return 1;
    }
    std::printf("viewer: making a %dx%d painting\n", side, side);
    const auto painting =
        std::make_shared<const Image>(fixtures::make_picture(side, side, /*seed=*/7));
    std::vector<Figures> figures;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        for (int i = 0; i < std::max(1, runs); ++i) figures.push_back(run_once(painting));
    }
    report(figures);
    wxEntryCleanup();
    return 0;
}
