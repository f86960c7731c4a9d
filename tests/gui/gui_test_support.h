// Shared pieces of the GUI tests: modal-dialog expectations reported to GoogleTest, a bounded
// event pump, scripted desktop services and temporary work paths.
#pragma once

#include <gtest/gtest.h>

// wx's modal-dialog expectations report through this hook class (defined below), so a dialog
// that is missing or unexpected fails the running test.
#define wxTEST_DIALOG_HOOK_CLASS kestrune::testing::GTestModalHook
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame_classes/desktop.h"

namespace kestrune::testing {

class GTestModalHook : public wxTestingModalHook {
  public:
    GTestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func) {}

  protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

// Answers a message box with a wxID_ code and keeps what it showed.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
  public:
    explicit ExpectMessageBox(int answer, wxString* caption = nullptr, wxString* message = nullptr)
        : answer_(answer), caption_(caption), message_(message) {}

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (caption_) *caption_ = dialog->GetTitle();
        if (message_) *message_ = dialog->GetMessage();
        return answer_;
    }

  private:
    int answer_;
    wxString* caption_;
    wxString* message_;
};

// Runs the event loop until `done` holds or the deadline passes; returns whether it held.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Runs pending events and idle work (deferred window deletion) for a short while.
void pump_events(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Desktop services with scripted answers; every call is recorded.
class ScriptedDesktop : public Desktop {
  public:
    std::deque<std::optional<wxString>> folder_answers, open_file_answers, save_file_answers;
    std::deque<std::optional<std::vector<wxString>>> open_files_answers;
    std::vector<ChooserRequest> requests;
    std::vector<wxString> opened_folders;
    // When set, opening a folder fails with this reason.
    std::optional<std::string> open_failure;
    int end_requests = 0;

    std::optional<wxString> choose_folder(const ChooserRequest& r) override {
        return answer(folder_answers, r);
    }
    std::optional<wxString> choose_open_file(const ChooserRequest& r) override {
        return answer(open_file_answers, r);
    }
    std::optional<wxString> choose_save_file(const ChooserRequest& r) override {
        return answer(save_file_answers, r);
    }
    std::optional<std::vector<wxString>> choose_open_files(const ChooserRequest& r) override {
        return answer(open_files_answers, r);
    }
    void open_folder(const wxString& path, OpenFailed failed) override {
        opened_folders.push_back(path);
        if (open_failure && failed) failed(*open_failure);
    }
    void end_program() override { ++end_requests; }

  private:
    template <class Answer>
    Answer answer(std::deque<Answer>& answers, const ChooserRequest& r) {
        requests.push_back(r);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected chooser: " << r.message.utf8_string();
            return {};
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A temporary work path with core/assets holding copies of the shipped data files; removed
// at the end of the test.
class TempWorkPath {
  public:
    TempWorkPath();
    ~TempWorkPath();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path assets() const { return path_ / "core" / "assets"; }
    void write_asset(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

// The repository's folder (the tests read the shipped assets from it).
std::filesystem::path source_dir();

}  // namespace kestrune::testing
