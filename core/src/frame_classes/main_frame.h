// The main window: loads the data files, holds the work list and drives the tree, the picture
// area and the status line.
#pragma once

#include <filesystem>
#include <string>

#include "frame_classes/design_frame.h"
#include "frame_classes/desktop.h"
#include "platform/json_text.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"
#include "structs_classes/names_table.h"

namespace kestrune {

class MainFrame : public design::MainFrame {
  public:
    // Creates the application and the window, runs the event loop; returns the exit status.
    static int run();

    // Reads the data files under `work_path` and builds the window. When a data file is
    // missing or broken, says so in a message box and on standard error and gives nullptr.
    static MainFrame* create(wxWindow* parent, const std::filesystem::path& work_path,
                             Desktop& desktop);

    MainFrame(wxWindow* parent, std::filesystem::path work_path, StartData data, Desktop& desktop);

    // Clears the tree and closes the window, then ends the program.
    void exit(wxCloseEvent& event) override;
    void exit();

    const NamesTable& names() const { return names_; }
    const json::Json& setting_info() const { return setting_info_; }
    const std::filesystem::path& work_path() const { return work_path_; }
    wxTreeItemId root() const { return root_; }
    bool enter_exit() const { return enter_exit_; }

    // Replaces the status line's text.
    void set_status(const std::string& text);

  protected:
    void resize(wxMoveEvent& event) override;
    void filter_work(wxCommandEvent& event) override;
    void search(wxCommandEvent& event) override;
    void on_info_select(wxTreeEvent& event) override;
    void work(wxCommandEvent& event) override;
    void choice_file(wxCommandEvent& event) override;
    void setting(wxCommandEvent& event) override;

    // Runs a handler's logic; a failure is reported on the status line and standard error.
    template <class Body>
    void guarded(const char* where, Body&& body);

  private:
    Desktop& desktop_;
    GlobalData data_;
    NamesTable names_;
    json::Json setting_info_;
    wxTreeItemId root_;
    bool enter_exit_ = false;
    std::filesystem::path work_path_;
    bool search_type_ = false;
    bool filter_type_ = false;
    wxSize frame_size_;
};

}  // namespace kestrune
