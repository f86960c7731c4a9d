// The localisation update dialog "更新本地化文件": fetches or loads a names table, compares it
// with the current one and merges all, the new or the changed names into it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "formats/json_text.h"
#include "frame_classes/desktop.h"
#include "frame_classes/dialogs/design_location_update.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/widgets/lock_retry.h"
#include "static_classes/names_fetch.h"
#include "structs_classes/location_group.h"
#include "structs_classes/names_table.h"

namespace kestrune {

class LocationUpdate : public design::MyDialogUpdateLocation {
  public:
    // Merges into `names` and edits `available_list` (label -> address) in place; both must
    // outlive the dialog. Shown with ShowModal: an apply ends the modal run with wxID_OK,
    // "取消" and the close box with wxID_CANCEL.
    LocationUpdate(wxWindow* parent, NamesTable& names, std::filesystem::path path,
                   json::Json& available_list, Desktop& desktop);
    // Cancels a fetch that is still running; its result is dropped.
    ~LocationUpdate() override;

    // The source list as this dialog left it.
    const json::Json& get_local_data() const { return available_list_; }

    // Compares the names table with the table loaded last and shows the result.
    void compare();
    // Merges `data` (key -> string) into the names table, saves it to names.json over what
    // other windows saved meanwhile (the table then holds the file's) and closes the dialog.
    // When the file cannot be written the user is told and the dialog stays open with the
    // table as it was, so that the merge can be applied again; while another program saves,
    // the save waits for it a little (LockRetry).
    void update(const json::Json& data);
    LockRetry& lock_retry() { return lock_retry_; }

    const LocationList& local_work() const { return *local_work_; }
    const json::Json& load_data() const { return load_data_; }
    int exist_size() const { return exist_size_; }
    // A fetch runs: the source list is disabled until it ends, and "加载文件" reads "停止加载"
    // and stops it.
    bool fetching() const { return fetch_ != nullptr; }

  protected:
    void MyDialogUpdateLocationOnInitDialog(wxInitDialogEvent& event) override;
    void remove_data(wxCommandEvent& event) override;
    void add_local(wxCommandEvent& event) override;
    void request_info(wxCommandEvent& event) override;
    void load_file(wxCommandEvent& event) override;
    void apply_all(wxCommandEvent& event) override;
    void apply_new(wxCommandEvent& event) override;
    void apply_cover(wxCommandEvent& event) override;
    void cancel(wxCommandEvent& event) override;

  private:
    struct FetchLink;

    void set_status(const std::string& text);
    // Saves the merged table, once; files::LockBusy while another program saves.
    void save_merged(const NamesTable& merged);
    void fill_sources();
    // The fetch runs on a worker; its outcome comes back here on the GUI thread.
    void start_fetch(const std::string& label, const std::string& address);
    void fetched(const std::shared_ptr<FetchLink>& link, const std::string& label,
                 FetchedTable outcome);
    // Cancels the running fetch, if any, and gives the controls back.
    void end_fetch();
    // The user stopped the fetch: it ends and the status says so.
    void stop_fetch();
    template <class Body>
    void guarded(const char* where, Body&& body);

    std::filesystem::path path_;
    NamesTable& names_;
    json::Json load_data_ = json::Json::object();
    wxTreeItemId root_;
    WxTreeView tree_view_;
    // A list's entries point back at it, so a new comparison gets a new list.
    std::unique_ptr<LocationList> local_work_;
    json::Json& available_list_;
    int exist_size_ = 0;
    Desktop& desktop_;
    std::shared_ptr<FetchLink> fetch_;  // the running fetch
    LockRetry lock_retry_{this};
};

}  // namespace kestrune
