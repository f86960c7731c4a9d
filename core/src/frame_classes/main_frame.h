// The main window: loads the data files, holds the work list and drives the tree, the picture
// area and the status line.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "base/guard.h"
#include "base/translation.h"
#include "formats/json_text.h"
#include "frame_classes/design_frame.h"
#include "frame_classes/desktop.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/keyboard_reach.h"
#include "frame_classes/main_menu.h"
#include "frame_classes/picture/picture_actions.h"
#include "frame_classes/preview_busy_sign.h"
#include "frame_classes/quick_restore.h"
#include "frame_classes/start_hint.h"
#include "frame_classes/widgets/modal_dialogs.h"
#include "frame_classes/widgets/task_bar_progress.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"
#include "structs_classes/names_table.h"
#include "structs_classes/per_work_list.h"
#include "structs_classes/remembered_folders.h"
#include "thread_classes/background_threads.h"
#include "thread_classes/extract_thread.h"
#include "thread_classes/face_export.h"

namespace kestrune {

class MainFrame : public design::MainFrame {
    // The menu and keys of the tree and the picture area reach the item actions and exports.
    friend class KeyboardReach;
    friend class TreeContextMenu;

  public:
    // Answers --help and --version, or finds the work path, creates the application and the
    // window and runs the event loop; returns the exit status.
    static int run(int argc, char** argv);

    // Reads the data files under `work_path` and builds the window. When a data file is
    // missing or broken, says so in a message box and on standard error and gives nullptr.
    static MainFrame* create(wxWindow* parent, const std::filesystem::path& work_path,
                             Desktop& desktop);

    MainFrame(wxWindow* parent, std::filesystem::path work_path, StartData data, Desktop& desktop);
    ~MainFrame() override;

    // Clears the tree and closes the window, then ends the program.
    void exit(wxCloseEvent& event) override;
    void exit();

    const NamesTable& names() const { return names_; }
    // Takes a names table that was just saved: every listed item and its nodes show the new
    // names at once, and a preview whose name changed is drawn again.
    void apply_names(NamesTable names);
    const json::Json& setting_info() const { return setting_info_; }
    const std::filesystem::path& work_path() const { return work_path_; }
    wxTreeItemId root() const { return root_; }

    // ---- lists ------------------------------------------------------------------------------

    // The work list: one object for the whole run.
    PerWorkList& painting_work() { return painting_work_; }
    const PerWorkList& view_work() const { return view_work_; }
    // What the tree shows: the view list while a filter or search is in force.
    PerWorkList& shown_list() { return filter_type_ || search_type_ ? view_work_ : painting_work_; }
    // Takes the view list back after a drop (the work list is always the same object).
    void get_input_data(PerWorkList view);

    // Imports dropped files and folders and redraws the whole work list.
    bool drop_files(const std::vector<std::string>& paths);
    // Whether files may be dropped now: not while a modal dialog is open.
    bool takes_drops() { return !modal_dialogs_.any_open(); }

    // ---- the menu ---------------------------------------------------------------------------

    // "打开文件夹…" and "打开文件…": the system's chooser, then the chosen paths are imported as
    // a drop of them is.
    void open_folder_command();
    void open_files_command();
    const MainMenuIds& menu_ids() const { return menu_ids_; }
    // The folders the choosers start in.
    RememberedFolders& remembered_folders() { return remembered_folders_; }
    // Whether the picture area says how to start.
    bool start_hint_shown() const { return start_hint_ && start_hint_->shown(); }

    // ---- status and preview -----------------------------------------------------------------

    // Shows `text` on the one-line status line; its line breaks become spaces.
    void set_status(const std::string& text);
    void set_gauge(int value) { m_gauge_state->SetValue(value); }
    PreviewTarget& preview_target() { return *preview_; }
    // The room the picture has: the picture area within the picture's border, so that a
    // picture fitted to it needs no scroll bars. (The area's whole size: its client size
    // shrinks while the bars of the picture before are still shown.)
    wxSize preview_size() const {
        const wxSize room =
            m_scrolledWindow2->GetSize() - wxSize(2 * picture_border, 2 * picture_border);
        return {std::max(room.GetWidth(), 1), std::max(room.GetHeight(), 1)};
    }
    // What the picture area shows: an item, or the sub-item of a file node.
    const std::shared_ptr<PerInfo>& select_data() const { return select_data_; }
    PictureActions& picture_actions() { return *picture_actions_; }

    // ---- item actions -----------------------------------------------------------------------

    bool change_path(std::optional<bool> is_single, std::optional<bool> type_is,
                     const std::shared_ptr<PerInfo>& target, std::ptrdiff_t index);
    void independent_target(const std::shared_ptr<PerInfo>& item);
    void face_match_target(const std::shared_ptr<PerInfo>& item);
    void atlas_split_target(const std::shared_ptr<PerInfo>& item);
    void set_able_target(const std::shared_ptr<PerInfo>& item);
    void remove_target(const std::shared_ptr<PerInfo>& item);
    void split_target_only(const std::shared_ptr<PerInfo>& item);

    // The window stopped changing size: the picture is fitted again when the picture area's size
    // differs from the one it was fitted to.
    void resize_ended();

    // ---- exports ----------------------------------------------------------------------------

    // Restores the ready items of `for_work` into the folder on a new batch worker. Earlier
    // batch exports are asked to stop; the new worker starts once they have all ended, and
    // the window goes on meanwhile.
    void export_all(const std::string& path, const PerWorkList& for_work);
    // Replaces thread_main by a new, unstarted batch worker.
    void restart();
    void copy_file();
    // Exports the selected item into a file the user picks, on a worker of its own.
    void export_choice();
    // Whether a single export is being written.
    bool single_exporting() const { return singles_written_ > 0; }
    RestoreThread* thread_main() const { return thread_main_; }
    // The batch worker that starts once the earlier ones have ended, if one waits.
    RestoreThread* waiting_worker() const { return waiting_; }
    // What the last batch export could not write, once it has ended.
    std::vector<RestoreFailure> last_export_failures() const;
    // The paths the last drop could not read, each in full, with why.
    const std::vector<RestoreFailure>& last_import_failures() const { return import_failures_; }
    // Whether a batch export runs or waits to start.
    bool exporting() const { return waiting_ || (exported_ && exported_->running()); }
    // Stops the batch export: the paintings being written are completed, nothing else starts,
    // no folder opens and the program goes on; the status says how far it came.
    void stop_export();

    // What to do when the desktop could not show `path`: say so on the status line after what
    // it shows now (an export's result stays readable), if the window is still there.
    Desktop::OpenFailed folder_not_opened(const std::string& path);
    // A batch export's progress, on the gauge and the task bar button; and its end.
    void export_progress(int value);
    void export_ended();

  protected:
    void resize(wxMoveEvent& event) override;
    void filter_work(wxCommandEvent& event) override;
    void search(wxCommandEvent& event) override;
    void on_info_select(wxTreeEvent& event) override;
    void on_tree_click(wxMouseEvent& event) override;
    void on_tree_key(wxTreeEvent& event) override;
    void work(wxCommandEvent& event) override;
    void choice_file(wxCommandEvent& event) override;
    void setting(wxCommandEvent& event) override;

    // Runs a handler's logic; a failure is reported on the status line and standard error.
    template <class Body>
    void guarded(const char* where, Body&& body) {
        run_guarded(where, std::forward<Body>(body), [this](const std::string& message) {
            set_status(fill(tr("出错了：{message}"), {{"message", message}}));
        });
    }

    // Runs `body` with the selection guard up, so the tree changes it makes select nothing.
    template <class Body>
    void with_selection_guard(Body&& body) {
        const bool before = enter_exit_;
        enter_exit_ = true;
        try {
            body();
        } catch (...) {
            enter_exit_ = before;
            throw;
        }
        enter_exit_ = before;
    }

  private:
    void add_menu();
    // Where the export choosers start, and remembering where an export went.
    wxString export_start_folder() const;
    void remember_export_folder(const wxString& folder);

    // Rebuilds the view list from the filter position and search text in force, and shows it.
    void refresh_view();
    void show_list(PerWorkList& list);
    void select_file_node(wxTreeItemId node, const PerWorkList::FindEach& found);
    void dispatch_action(int action, const std::shared_ptr<PerInfo>& item);
    // Runs the action of an action node, once the tree is done with the click or key.
    void run_action_node(wxTreeItemId node);
    bool setting_flag(std::string_view key) const;
    // Asks every batch worker but `keep` to stop and drops their later reports; gives whether
    // any of them still runs.
    bool stop_workers(const RestoreThread* keep);
    // The waiting batch worker starts if no other one runs any more.
    void start_waiting_worker();
    // Once the stopped export has ended: says how far it came (and closes the window when the
    // stop was the answer to closing it).
    void say_export_stopped();
    // Asks, when the window is closed during a batch export, whether to stop it; gives whether
    // the window stays for now.
    bool keep_open_for_export(wxCloseEvent& event);
    // A single export has ended; `failure` is empty when it was written.
    void single_export_ended(const std::string& failure, const std::string& path);
    // Joins and forgets the batch workers that have ended, but the current and waiting ones.
    void forget_ended_workers();
    void start_preview(const std::shared_ptr<PerInfo>& item);
    // Keeps the item's node and children open as before, and selects its forced-ready node.
    void rebuild_item_children(const std::shared_ptr<PerInfo>& item);

    Desktop& desktop_;
    GlobalData data_;
    NamesTable names_;
    json::Json setting_info_;
    json::Json setting_saved_;  // as last read from or written to setting.json
    wxTreeItemId root_;
    bool enter_exit_ = false;
    std::filesystem::path work_path_;
    bool search_type_ = false;
    bool filter_type_ = false;
    int filter_position_ = 0;
    std::string search_text_;

    PerWorkList painting_work_;
    PerWorkList view_work_;
    WxTreeView tree_view_;

    std::optional<bool> is_single_;
    std::optional<bool> type_is_;
    std::shared_ptr<PerInfo> name_;
    std::ptrdiff_t index_ = -1;
    std::shared_ptr<PerInfo> select_data_;

    std::unique_ptr<PreviewTarget> preview_;
    std::unique_ptr<PictureActions> picture_actions_;
    ModalDialogs modal_dialogs_;
    // The size of the picture area that the picture shown (or on its way) was fitted to.
    wxSize fitted_size_;

    // A batch worker with the reporter that carries its reports here.
    struct BatchWorker {
        std::unique_ptr<WxReporter> reporter;
        std::unique_ptr<RestoreThread> worker;  // destroyed first: it may still report
    };
    std::vector<BatchWorker> workers_;  // every batch worker until it has ended
    RestoreThread* thread_main_ = nullptr;
    RestoreThread* waiting_ = nullptr;
    std::string save_path_;
    wxTimer resize_timer_;
    wxTimer stop_wait_timer_;  // looks in on the stopping workers while a new export waits
    wxTimer stopped_timer_;    // looks in on an export the user stopped until it has ended
    RestoreThread* exported_ = nullptr;  // the batch export started last
    std::vector<RestoreFailure> import_failures_;
    // Single exports; reset (which waits for a painting being written) when the window closes.
    std::unique_ptr<BackgroundThreads> single_exports_ = std::make_unique<BackgroundThreads>();
    std::unique_ptr<PreviewBusySign> export_sign_;
    int singles_written_ = 0;  // single exports started and not yet ended
    // Handed to workers: they reach the window only through it, on the GUI thread.
    std::shared_ptr<wxWeakRef<MainFrame>> self_ = std::make_shared<wxWeakRef<MainFrame>>(this);
    std::size_t export_total_ = 0;   // the items it was given to write
    bool close_after_stop_ = false;  // the user chose to stop the export and close
    TaskBarProgress task_bar_{this};
    // Every face dialog's export of all faces, kept going after its dialog has closed. Waits,
    // when the window goes at the end of the program, for those still running; they work on
    // copies and report only to dialogs that still exist.
    FaceExports face_exports_;
    std::unique_ptr<KeyboardReach> keyboard_reach_;
    RememberedFolders remembered_folders_;
    std::unique_ptr<StartHint> start_hint_;
};

}  // namespace kestrune
