// Dragging a painting out of the window into another Windows program: a real OLE drag, started
// by the mouse on the picture, taken by a drop target in a process of its own
// (tools/drop_target_windows.cpp) the way Explorer takes files. The mouse is driven through the
// system's input queue from a thread of its own, since the drag runs its own loop on the GUI
// thread.
#ifdef _WIN32

#include <windows.h>

#include <wx/treectrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/main_frame.h"
#include "gui_test_support.h"
#include "platform/files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void send_mouse(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // The queue maps 0…65535 onto the screen, rounding down.
        const LONG width = GetSystemMetrics(SM_CXSCREEN);
        const LONG height = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = (at.x * 65536 + width - 1) / width;
        input.mi.dy = (at.y * 65536 + height - 1) / height;
    }
    SendInput(1, &input, sizeof input);
}

void move_to(POINT at) {
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at);
}

POINT centre_of(const wxRect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Whether `thread` has handed the mouse to a drag's own loop (it takes the capture).
bool dragging(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) && info.hwndCapture != nullptr;
}

// Checks `done` every few milliseconds for a while; whether it held.
template <class Condition>
bool wait_for(Condition done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class DragOutToAnotherProgram : public ::testing::Test {
  protected:
    void TearDown() override {
        if (target_.started()) {
            target_.kill();
            target_.wait();
        }
        if (frame_) frame_->Destroy();
        pump_events();
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    wxWeakRef<MainFrame> frame_;
    fixtures::ChildProcess target_;
};

TEST_F(DragOutToAnotherProgram, TheTargetGetsTheFileKestruneCliRestores) {
    frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
    ASSERT_NE(frame_, nullptr);
    frame_->SetPosition({0, 0});
    frame_->Show();
    pump_events();
    ASSERT_TRUE(frame_->drop_files({files::to_utf8(source_dir() / "demo")}));
    const std::shared_ptr<PerInfo> item = frame_->painting_work()["aurelia"];
    ASSERT_NE(item, nullptr);
    auto* tree = dynamic_cast<wxTreeCtrl*>(wxWindow::FindWindowByName("m_treeCtrl_info", frame_));
    tree->SelectItem(to_item(item->tree_ID));
    auto* status = wxWindow::FindWindowByName("m_staticText_info", frame_);
    ASSERT_TRUE(pump_until([&] {
        return status->GetLabel().utf8_string().find("预览：") != std::string::npos;
    })) << status->GetLabel().utf8_string();

    // What the command line restores of the same item.
    const fs::path restored = work_.path() / "restored.png";
    fixtures::ChildProcess cli = fixtures::start_child(
        {KESTRUNE_CLI, "restore", item->mesh_path(), item->tex_path(), files::to_utf8(restored)},
        fixtures::null_device(), fixtures::null_device());
    ASSERT_EQ(cli.wait().exit_code, 0);

    // The target, clear of the picture, in the screen's far corner.
    const wxRect picture = wxWindow::FindWindowByName("m_bitmap_show", frame_)->GetScreenRect();
    const wxRect target_rect(GetSystemMetrics(SM_CXSCREEN) - 200,
                             GetSystemMetrics(SM_CYSCREEN) - 200, 160, 160);
    ASSERT_FALSE(picture.Intersects(target_rect));
    const fs::path received = work_.path() / "received";
    fs::create_directories(received);
    const fs::path said = work_.path() / "target.out";
    target_ = fixtures::start_child({KESTRUNE_DROP_TARGET, std::to_string(target_rect.x),
                                     std::to_string(target_rect.y), files::to_utf8(received)},
                                    said, fixtures::null_device());
    ASSERT_TRUE(target_.started());
    const auto target_said = [&](const std::string& line) {
        const auto lines = lines_of(files::read_file(said));
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(pump_until([&] { return target_said("ready"); }, 60s));

    // Press on the picture and move on it until the file is written and the drag has begun,
    // then over the target, and let go once it has seen the drag come.
    const DWORD gui_thread = GetCurrentThreadId();
    std::atomic<bool> driven = false, began = false, entered = false;
    std::thread driver([&] {
        const POINT press = centre_of(picture);
        move_to(press);
        send_mouse(MOUSEEVENTF_LEFTDOWN);
        int step = 0;
        began = wait_for([&] {
            move_to({press.x + (++step % 2 ? 12 : -12), press.y});
            return dragging(gui_thread);
        });
        const POINT over = centre_of(target_rect);
        for (int i = 1; i <= 4; ++i)
            move_to({press.x + (over.x - press.x) * i / 4, press.y + (over.y - press.y) * i / 4});
        entered = wait_for([&] {
            move_to({over.x + (++step % 2 ? 3 : -3), over.y});
            return target_said("enter");
        });
        send_mouse(MOUSEEVENTF_LEFTUP);
        driven = true;
    });
    const bool dropped = pump_until([&] { return driven && target_said("done"); }, 60s);
    driver.join();
    EXPECT_TRUE(began) << "the drag never began";
    EXPECT_TRUE(entered) << "the target never saw the drag";
    ASSERT_TRUE(dropped) << files::read_file(said);

    // One file, named as the single export names it, byte for byte what the command line wrote.
    const std::string name = PerInfo::export_file_name(item->cn_name());
    std::vector<std::string> dropped_paths;
    for (const std::string& line : lines_of(files::read_file(said)))
        if (line.starts_with("dropped ")) dropped_paths.push_back(line.substr(8));
    ASSERT_EQ(dropped_paths.size(), 1u) << files::read_file(said);
    EXPECT_EQ(files::to_utf8(files::from_utf8(dropped_paths[0]).filename()), name);
    EXPECT_EQ(files::read_file(received / files::from_utf8(name)), files::read_file(restored));
}

}  // namespace
}  // namespace kestrune::testing

#endif  // _WIN32
