// The face compositing dialog's exports: the current combination through the save chooser, a
// write that fails, every face of the size on the worker, a second export while one runs, and
// closing the dialog while it runs without waiting for it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/timer.h>

#include "test_face_match_fixture.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

using FaceMatchExport = FaceMatchTest;

TEST_F(FaceMatchExport, CurrentCombinationBeforeAnyFaceIsThePaintingAlone) {
    open(flat_item(30, 20, {1, 2, 3, 255}));
    const fs::path out = dir() / "out.png";
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(0));
    ASSERT_EQ(desktop_.requests.size(), 1u);
    const ChooserRequest& request = desktop_.requests[0];
    EXPECT_EQ(request.message.utf8_string(), "导出甲--1表情组合");
    EXPECT_EQ(request.default_name.utf8_string(), "甲--1.png");
    EXPECT_EQ(request.default_dir, wxS("./"));
    EXPECT_EQ(request.wildcard, wxS("*.png"));
    EXPECT_EQ(request.style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(read_png(out), Image::filled(30, 20, {1, 2, 3, 255}));
}

TEST_F(FaceMatchExport, SmallestSizeRunsBeforeTheChoiceIsCarriedOut) {
    open(flat_item(30, 20));
    drop({face("f/1.png", 10, 10)});
    double_click(0);
    field("m_textCtrl_x_value")->SetValue(wxS("-8"));
    control<wxCheckBox>("m_checkBox_minosity_size")->SetValue(true);
    desktop_.save_file_answers.push_back(std::nullopt);  // the save is cancelled
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(0));
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{38, 20}));
    EXPECT_EQ(status(), "尺寸修改为：(38, 20)");
    EXPECT_EQ(desktop_.requests.at(0).default_name.utf8_string(), "甲-0.png");
    // A cancelled chooser asks for nothing more.
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(-1));
    EXPECT_EQ(desktop_.requests.size(), 1u);
}

TEST_F(FaceMatchExport, AFailedWriteIsShownInAMessageBox) {
    open(flat_item(30, 20));
    fs::create_directories(dir() / "taken.png");
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(dir() / "taken.png")));
    wxString caption, message;
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(0),
                  ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(caption.utf8_string(), "错误");
    EXPECT_NE(message.utf8_string().find("taken.png"), std::string::npos) << message;
    EXPECT_TRUE(fs::is_directory(dir() / "taken.png"));
}

TEST_F(FaceMatchExport, EveryFaceOfTheSizeOnTheWorker) {
    open(flat_item(30, 20));
    drop({face("f/3.png", 10, 10), face("f/3 #1.png", 11, 10), face("f/3 #2.png", 10, 10)});
    double_click(0);
    const fs::path out = dir() / "faces";
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(1));
    EXPECT_EQ(desktop_.requests.at(0).message.utf8_string(), "导出文件夹");
    EXPECT_EQ(desktop_.requests.at(0).style,
              wxDD_NEW_DIR_BUTTON | wxDD_CHANGE_DIR | wxDD_DEFAULT_STYLE);
    ASSERT_TRUE(pump_until([&] { return status() == "接头完成"; })) << status();
    EXPECT_TRUE(fs::is_regular_file(out / files::from_utf8("甲-3-1.png")));
    EXPECT_FALSE(fs::exists(out / files::from_utf8("甲-3-2.png")));
    Image expected = Image::filled(30, 20, {90, 120, 150, 255});
    expected.paste(Image::filled(10, 10, {200, 30, 30, 255}), 0, 0);
    EXPECT_EQ(read_png(out / files::from_utf8("甲-3-3.png")), expected);
}

// An export of all faces held on a latch until the test releases it; a watchdog releases it
// after a long while so that a GUI thread blocked on the worker fails the test instead of
// hanging it.
class HeldExport {
  public:
    HeldExport()
        : exports_([this](const FaceExportJob& job, const FaceStatus& status) {
              {
                  std::unique_lock lock(m_);
                  changed_.wait(lock, [&] { return released_; });
              }
              run_face_export(job, status);
          }),
          watchdog_([this] {
              std::unique_lock lock(m_);
              if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_; }))
                  released_ = true;
              changed_.notify_all();
          }) {}
    ~HeldExport() {
        release();
        watchdog_.join();
    }
    void release() {
        std::lock_guard lock(m_);
        released_ = true;
        changed_.notify_all();
    }
    bool released() {
        std::lock_guard lock(m_);
        return released_;
    }
    FaceExports& exports() { return exports_; }

  private:
    std::mutex m_;
    std::condition_variable changed_;
    bool released_ = false;
    FaceExports exports_;  // after the latch: its runs wait on it
    std::thread watchdog_;
};

TEST_F(FaceMatchExport, ASecondExportIsRefusedAndClosingDoesNotWaitForTheFirst) {
    HeldExport held;
    open(flat_item(30, 20), &held.exports());
    drop({face("f/7.png", 10, 10), face("f/7 #1.png", 10, 10)});
    double_click(0);
    const fs::path out = dir() / "faces";
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(1));
    ASSERT_TRUE(held.exports().running());

    wxTEST_DIALOG(press(dialog_, "m_button_export"), choose_export(1));
    EXPECT_EQ(status(), "正在导出全部表情组合，请等它完成后再导出");
    EXPECT_EQ(desktop_.requests.size(), 1u);  // no folder was asked for

    // The close box, then the dialog goes as the main window lets it go after its modal run;
    // neither waits for the held export, and the event loop goes on: a timer fires meanwhile.
    dialog_->Close();
    delete dialog_.get();
    EXPECT_FALSE(dialog_);
    bool fired = false;
    bool released_when_fired = true;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        fired = true;
        released_when_fired = held.released();
    });
    timer.StartOnce(10);
    ASSERT_TRUE(pump_until([&] { return fired; }, std::chrono::seconds(90)));
    EXPECT_FALSE(released_when_fired);
    EXPECT_TRUE(held.exports().running());

    // Released, the export writes everything; its late status texts find no dialog.
    held.release();
    ASSERT_TRUE(pump_until([&] { return !held.exports().running(); }, std::chrono::seconds(30)));
    pump_events();
    for (const char* name : {"甲-7-1.png", "甲-7-2.png"})
        EXPECT_TRUE(fs::is_regular_file(out / files::from_utf8(name))) << name;
}

}  // namespace
}  // namespace kestrune::testing
