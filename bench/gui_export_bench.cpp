// The window's batch export, timed as a user runs it (under an X server, e.g. Xvfb): the main
// window built on a fresh work path with the default settings, the painting folder dropped on
// it and every ready painting exported with the window's own worker, its reports going to the
// status line and the gauge. The batch benchmark compares the time a painting with the command
// line's export of the same folder.
//   gui_export_bench ASSETS DIR OUT GROUP
//     ASSETS  the shipped core/assets folder (icon and picture; the data files are written anew)
//     DIR     the painting folder (Texture2D and Mesh), OUT the output folder
//     GROUP   the "output_group" setting
// Prints one line: the paintings exported, the ms a painting (from the drop to the final status),
// the GUI thread's CPU ms over that time and the worker's jobs.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <time.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "formats/json_text.h"
#include "frame_classes/desktop.h"
#include "frame_classes/main_frame.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "thread_classes/extract_thread.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// No dialogs and no file browser: the export is started directly and shows nothing outside.
class QuietDesktop : public Desktop {
  public:
    std::optional<wxString> choose_folder(const ChooserRequest&) override { return std::nullopt; }
    std::optional<wxString> choose_open_file(const ChooserRequest&) override {
        return std::nullopt;
    }
    std::optional<wxString> choose_save_file(const ChooserRequest&) override {
        return std::nullopt;
    }
    void open_folder(const wxString&, OpenFailed) override {}
    void end_program() override {}
};

fs::path make_work_path(const fs::path& assets, int group) {
    std::random_device random;
    const fs::path work =
        fs::temp_directory_path() / ("kestrune-gui-bench-" + std::to_string(random()));
    const fs::path own = work / "core" / "assets";
    fs::create_directories(own);
    for (const char* name : {"sf_icon.ico", "img.png"}) fs::copy_file(assets / name, own / name);
    // As the command line's export from a folder without data files: default settings, no names.
    json::Json settings = default_settings();
    settings["output_group"] = group;
    settings["open_dir"] = false;
    settings["finish_exit"] = false;
    json::write_indented(own / "setting.json", settings);
    files::write_atomic(own / "names.json", std::string_view("{}\n"));
    return work;
}

int run(const fs::path& assets, const fs::path& dir, const fs::path& out, int group) {
    const fs::path work = make_work_path(assets, group);
    QuietDesktop desktop;
    MainFrame* frame = MainFrame::create(nullptr, work, desktop);
    if (!frame) throw std::runtime_error("the main window could not be made");
    frame->Show();
    auto* status =
        dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("m_staticText_info", frame));

    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (loop.Pending()) loop.Dispatch();  // the window is up before the clock starts

    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_ms();
    frame->drop_files({files::to_utf8(dir)});
    const std::size_t count = frame->painting_work().build_able().size();
    const std::string done = "完成，共" + std::to_string(count);
    fs::create_directories(out);
    frame->export_all(files::to_utf8(out), frame->painting_work());
    const unsigned jobs = frame->thread_main()->jobs();

    // The real event loop, as in the program; a timer looks at the status line now and then.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (status->GetLabelText().utf8_string() == done) loop.Exit();
    });
    timer.Start(50);
    loop.Run();
    timer.Stop();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = thread_cpu_ms() - cpu_start;

    frame->Destroy();
    while (loop.Pending()) loop.Dispatch();
    std::error_code ignored;
    fs::remove_all(work, ignored);
    std::printf("%zu %.1f %.1f %u\n", count, ms / static_cast<double>(count), cpu, jobs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int group = 0;
    if (argc == 5)
        std::from_chars(argv[4], argv[4] + std::char_traits<char>::length(argv[4]), group);
    if (argc != 5) {
        std::fputs("usage: gui_export_bench ASSETS DIR OUT GROUP\n", stderr);
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char name[] = "gui_export_bench";
    char* wx_argv[] = {name, nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fputs("gui_export_bench: no display (run it under xvfb-run)\n", stderr);
        return 1;
    }
    int status = 1;
    try {
        status = run(files::from_utf8(argv[1]), files::from_utf8(argv[2]),
                     files::from_utf8(argv[3]), group);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gui_export_bench: %s\n", e.what());
    }
    wxEntryCleanup();
    return status;
}
