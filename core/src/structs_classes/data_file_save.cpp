// Saving a data file: lock, read what is there now, apply this window's changes, write, let go.
#include "structs_classes/data_file_save.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"

namespace kestrune {

namespace {

using json::Json;

// Applies to `target` the members that `current` added, changed or dropped against `saved`,
// all but `skipped`. Added members go to the end, in the order `current` has them.
void apply_changes(Json& target, const Json& saved, const Json& current,
                   const std::string& skipped = {}) {
    for (const auto& [key, value] : current.items()) {
        if (key == skipped) continue;
        const auto was = saved.find(key);
        if (was == saved.end() || *was != value) target[key] = value;
    }
    for (const auto& [key, value] : saved.items()) {
        if (key != skipped && !current.contains(key)) target.erase(key);
    }
}

Json member_object(const Json& map, const std::string& key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : Json::object();
}

Json merged_settings(const Json& saved, const Json& current, Json merged) {
    const std::string sources(GlobalData().sk_local_data());
    apply_changes(merged, saved, current, sources);
    // Two windows that each add a source keep both.
    if (!merged.contains(sources) || !merged[sources].is_object()) merged[sources] = Json::object();
    apply_changes(merged[sources], member_object(saved, sources), member_object(current, sources));
    return merged;
}

NamesTable merged_names(const NamesTable& saved, const NamesTable& current, NamesTable merged) {
    for (const auto& [key, value] : current) {
        const auto was = saved.find(key);
        if (!was || *was != value) merged.set(key, value);
    }
    std::unordered_set<std::string> dropped;
    for (const auto& [key, value] : saved)
        if (!current.contains(key)) dropped.insert(key);
    if (dropped.empty()) return merged;
    // One pass rather than an erase each: erasing shifts every later entry.
    NamesTable kept;
    for (const auto& [key, value] : merged)
        if (dropped.count(key) == 0) kept.set(key, value);
    return kept;
}

bool is_missing(const fs::path& file) {
    std::error_code error;
    return fs::status(file, error).type() == fs::file_type::not_found;
}

// Runs `read` on the file as it is now, turning a failure into one that says nothing was saved.
template <class Read>
auto read_for_save(const fs::path& file, Read&& read) {
    try {
        return read();
    } catch (const DataFileError& e) {
        throw DataFileError(
            file, "nothing was saved, since the file as it is now cannot be read: " + e.reason(),
            e.refused());
    }
}

}  // namespace

fs::path data_file_lock(const fs::path& file) {
    const fs::path destination = files::link_destination(file);
    return destination.parent_path() /
           files::from_utf8("." + files::to_utf8(destination.filename()) + ".lock");
}

Json save_settings(const fs::path& file, const Json& saved, const Json& current, LockWait wait) {
    const files::FileLock lock(data_file_lock(file), wait);
    Json on_disk = is_missing(files::link_destination(file)) ? saved : read_for_save(file, [&] {
        std::vector<std::string> warnings;
        return load_settings(file, warnings);
    });
    Json merged = merged_settings(saved, current, std::move(on_disk));
    json::write_indented(file, merged, files::Links::follow);
    return merged;
}

NamesTable save_names(const fs::path& file, const NamesTable& saved, const NamesTable& current,
                      NamesForm form, LockWait wait) {
    const files::FileLock lock(data_file_lock(file), wait);
    NamesTable on_disk = is_missing(files::link_destination(file))
                             ? saved
                             : read_for_save(file, [&] { return load_names(file); });
    NamesTable merged = merged_names(saved, current, std::move(on_disk));
    const Json text = merged.to_json();
    if (form == NamesForm::indented) {
        json::write_indented(file, text, files::Links::follow);
    } else {
        json::write_compact(file, text, files::Links::follow);
    }
    return merged;
}

}  // namespace kestrune
