// A save in the settings dialog while another process holds the data file's lock: the window
// keeps running, the dialog waits a little with its controls disabled, then says so and keeps
// its changes for another try. (The holder is a forked process, which Windows lacks.)
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "gui_test_support.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Another process that holds the flock of a lock file until released.
class HeldByAnotherProcess {
  public:
    explicit HeldByAnotherProcess(const fs::path& lock_file) {
        const std::string path = lock_file.string();
        if (pipe(held_) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only system calls after the fork: the parent runs other threads.
            const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            char byte = 0;
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(held_[1], "h", 1) != 1) _exit(2);
            if (read(release_[0], &byte, 1) < 0) _exit(3);
            _exit(0);
        }
        char byte = 0;
        holds_ = pid_ > 0 && read(held_[0], &byte, 1) == 1;
    }
    ~HeldByAnotherProcess() {
        release();
        for (int fd : {held_[0], held_[1], release_[0], release_[1]}) close(fd);
    }
    bool holds() const { return holds_; }
    void release() {
        if (pid_ <= 0) return;
        if (write(release_[1], "r", 1) != 1) kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    int held_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool holds_ = false;
};

class SaveLock : public ::testing::Test {
  protected:
    void SetUp() override {
        no_dialogs_.emplace();
        settings_ = json::read_file(setting_file(work_.path()));
        dialog_ = new kestrune::Setting(nullptr, settings_, work_.path(), NamesTable(), desktop_);
        dialog_->Show();
        dialog_->InitDialog();
        // Short, so that the test does not idle; the program waits a few seconds.
        dialog_->lock_retry().set_patience(std::chrono::milliseconds(500));
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump_events();
    }
    wxWindow* control(const char* name) { return wxWindow::FindWindowByName(name, dialog_); }
    json::Json on_disk() { return json::read_file(setting_file(work_.path())); }
    bool waits() { return dialog_->lock_retry().waiting(); }

    std::optional<ForbidDialogs> no_dialogs_;
    TempWorkPath work_;
    ScriptedDesktop desktop_;
    json::Json settings_;
    wxWeakRef<kestrune::Setting> dialog_;
};

TEST_F(SaveLock, ASaveWaitsForAnotherProcessThenSaysSoAndKeepsTheChanges) {
    HeldByAnotherProcess other(work_.assets() / ".setting.json.lock");
    ASSERT_TRUE(other.holds());
    static_cast<wxCheckBox*>(control("m_checkBox_new_dir"))->SetValue(true);
    wxString caption, message;
    wxTEST_DIALOG(
        {
            press(dialog_, "m_sdbSizer1OK");
            // The handler has returned, and the dialog waits with its controls disabled.
            EXPECT_TRUE(waits());
            EXPECT_FALSE(control("m_sdbSizer1OK")->IsEnabled());
            EXPECT_FALSE(control("m_checkBox_new_dir")->IsEnabled());
            EXPECT_TRUE(wxIsBusy());
            EXPECT_TRUE(pump_until([&] { return !waits(); }));
        },
        ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "另一个程序正在保存该文件，请稍后再试");
    EXPECT_TRUE(dialog_->IsShown());
    EXPECT_TRUE(control("m_sdbSizer1OK")->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(static_cast<wxCheckBox*>(control("m_checkBox_new_dir"))->GetValue());
    EXPECT_EQ(on_disk().at("make_new_dir"), false);

    // Tried again, the save waits until the other process lets go, and then goes through.
    press(dialog_, "m_sdbSizer1Apply");
    EXPECT_TRUE(waits());
    other.release();
    EXPECT_TRUE(pump_until([&] { return !waits(); }));
    EXPECT_EQ(on_disk().at("make_new_dir"), true);
    EXPECT_EQ(dialog_->saved_setting(), dialog_->get_setting());
    EXPECT_TRUE(control("m_sdbSizer1OK")->IsEnabled());
}

}  // namespace
}  // namespace kestrune::testing

#endif
