// The names editor: edits a copy of the names table, imports entries from JSON files and, when
// the user agrees on closing, writes the result to names.json.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame_classes/desktop.h"
#include "frame_classes/dialogs/design_names_edit.h"
#include "frame_classes/widgets/lock_retry.h"
#include "structs_classes/names_table.h"

namespace kestrune {

class NamesEditFrame : public design::MyDialogKetValueSetting {
  public:
    NamesEditFrame(wxWindow* parent, NamesTable names, std::filesystem::path path,
                   Desktop& desktop);

    // The row text of an entry: "key"->"value".
    static std::string string_format(const std::string& key, const std::string& value);

    // The table passed in, or once the user saved on closing the file's table as saved: the
    // edits over what other windows saved meanwhile.
    const NamesTable& get_names() const { return names_; }
    // The working table: every accepted change so far.
    const NamesTable& edit_group() const { return edit_group_; }
    bool is_changed() const { return is_changed_; }
    LockRetry& lock_retry() { return lock_retry_; }

    void clear_data();

  protected:
    void close_save(wxCloseEvent& event) override;
    void editor_init(wxInitDialogEvent& event) override;
    void edit_exist_item(wxCommandEvent& event) override;
    void view_item(wxCommandEvent& event) override;
    void import_names(wxCommandEvent& event) override;
    void clear_item(wxCommandEvent& event) override;
    void add_item(wxCommandEvent& event) override;

  private:
    // Stores the value in the working table and shows it: a held key keeps its row, whose text
    // is replaced; a new key gets a row at the end. True when the key was new.
    bool put(const std::string& key, const std::string& value);
    // Saves to names.json what the working table changed against the table as last saved; says
    // so and gives false when that fails, files::LockBusy while another program saves.
    bool save();

    NamesTable names_;
    NamesTable edit_group_;
    std::vector<std::string> key_group_;                 // row i shows key_group_[i]
    std::unordered_map<std::string, std::size_t> rows_;  // key -> row
    std::vector<std::string> show_list_;
    std::filesystem::path path_;
    bool is_changed_ = false;
    Desktop& desktop_;
    LockRetry lock_retry_{this};
};

}  // namespace kestrune
