// The full-size viewer's drawing on a 4096 x 4096 painting (run under an X server, e.g. Xvfb):
// the frames a user waits for when opening, zooming with the wheel, jumping to 100 % and
// panning at 100 % and 400 %, each timed as the canvas's whole drawing (tiles made as needed
// and blitted). Beside them, what drawing without tiles would cost: the whole picture made into
// one bitmap at 100 %. Times are the drawing thread's CPU time, which a busy machine does not
// inflate, with the wall-clock time beside them.
//   viewer_bench [RUNS]
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frame_classes/picture/painting_viewer.h"
#include "frame_classes/widgets/bitmap_util.h"
#include "painting_fixture.h"

namespace {

using namespace kestrune;
using Clock = std::chrono::steady_clock;

constexpr int side = 4096;
const wxSize canvas(1280, 800);
constexpr double frame_goal_ms = 1000.0 / 60;  // a pan frame within one refresh at 60 Hz
constexpr double zoom_goal_ms = 100.0;         // a zoom step feels immediate
// Opening comes after a restore of a second or more: a little more is allowed once.
constexpr double open_goal_ms = 250.0;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A time taken both ways.
struct Took {
    double cpu = 0;
    double wall = 0;
};

template <class Body>
Took timed(Body&& body) {
    const auto wall = Clock::now();
    const double cpu = thread_cpu_ms();
    body();
    return {thread_cpu_ms() - cpu,
            std::chrono::duration<double, std::milli>(Clock::now() - wall).count()};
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
    Took frame() {
        return timed([this] {
            wxMemoryDC dc(target_);
            viewer_->draw(dc, wxRect(canvas));
        });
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
    std::vector<Took> pan(int dx, int dy, int steps) {
        std::vector<Took> times;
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
    Took open, fit_warm;
    std::vector<Took> wheel_steps;  // fit up to 100 % and back, each a fresh zoom
    Took to_100, to_400;
    std::vector<Took> pan_100, pan_400;
    Took whole_bitmap;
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

    f.whole_bitmap = timed([&] { const wxBitmap whole = to_bitmap(*painting); });
    return f;
}

// The median and the worst of a list, each way.
struct Spread {
    Took median, worst;
};

Spread spread(const std::vector<Took>& list) {
    std::vector<double> cpu, wall;
    for (const Took& t : list) {
        cpu.push_back(t.cpu);
        wall.push_back(t.wall);
    }
    return {{median(cpu), median(wall)}, {worst(cpu), worst(wall)}};
}

void report(const std::vector<Figures>& runs) {
    const auto all = [&](auto member) {
        std::vector<Took> v;
        for (const Figures& f : runs) {
            if constexpr (std::is_same_v<std::decay_t<decltype(f.*member)>, Took>) {
                v.push_back(f.*member);
            } else {
                v.insert(v.end(), (f.*member).begin(), (f.*member).end());
            }
        }
        return spread(v);
    };
    const Figures& last = runs.back();
    std::printf("\nviewer: %dx%d painting in a %dx%d canvas, %zu runs, ms of CPU (wall)\n", side,
                side, canvas.GetWidth(), canvas.GetHeight(), runs.size());
    const auto line = [](const char* what, Took value, double goal) {
        std::printf("  %-34s %8.2f (%8.2f)   goal <= %6.2f   %s\n", what, value.cpu, value.wall,
                    goal, value.cpu <= goal ? "ok" : "MISSED");
    };
    line("open, fitted (all tiles new)", all(&Figures::open).median, open_goal_ms);
    line("fitted again (tiles kept)", all(&Figures::fit_warm).median, frame_goal_ms);
    line("wheel step, median (tiles new)", all(&Figures::wheel_steps).median, zoom_goal_ms);
    line("wheel step, worst", all(&Figures::wheel_steps).worst, zoom_goal_ms);
    line("key 1: 100 % (tiles new)", all(&Figures::to_100).median, zoom_goal_ms);
    line("pan frame at 100 %, median", all(&Figures::pan_100).median, frame_goal_ms);
    line("pan frame at 100 %, worst", all(&Figures::pan_100).worst, 2 * frame_goal_ms);
    line("+ to 400 % (tiles new)", all(&Figures::to_400).median, zoom_goal_ms);
    line("pan frame at 400 %, median", all(&Figures::pan_400).median, frame_goal_ms);
    line("pan frame at 400 %, worst", all(&Figures::pan_400).worst, 2 * frame_goal_ms);
    const Took whole = all(&Figures::whole_bitmap).median;
    const Took hundred = all(&Figures::to_100).median;
    std::printf("  %-34s %8.2f (%8.2f)   a 100 %% frame without tiles; tiled: %.3fx of it\n",
                "whole picture as one bitmap", whole.cpu, whole.wall, hundred.cpu / whole.cpu);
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
