// Reading the data files at start, with defaults for what a hand-edited settings file lacks.
#include "structs_classes/data_files.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/files.h"
#include "static_classes/static_data.h"

namespace kestrune {

namespace {

using json::Json;

bool is_bool(const Json& v) {
    return v.is_boolean();
}
bool is_string(const Json& v) {
    return v.is_string();
}

std::function<bool(const Json&)> integer_in(int low, int high) {
    return [=](const Json& v) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<unsigned>(high);
        const auto n = v.get<std::int64_t>();
        return n >= low && n <= high;
    };
}

bool is_source_list(const Json& v) {
    return v.is_object();
}

// A source whose address is not a text cannot be fetched: it alone is dropped, so one bad
// entry written by hand does not cost the user every other source.
void drop_bad_sources(Json& sources, std::string_view key, std::vector<std::string>& warnings) {
    for (auto it = sources.begin(); it != sources.end();) {
        if (it.value().is_string()) {
            ++it;
            continue;
        }
        warnings.push_back("setting \"" + std::string(key) + "\": the source \"" + it.key() +
                           "\" has no text address and is dropped");
        it = sources.erase(it);
    }
}

struct KeyRule {
    std::string_view key;
    std::function<bool(const Json&)> valid;
};

const std::vector<KeyRule>& key_rules() {
    const GlobalData data;
    static const std::vector<KeyRule> rules = {
        {data.sk_clear_when_input(), is_bool},
        {data.sk_input_filter(), integer_in(0, 7)},
        {data.sk_input_filter_tex(), is_string},
        {data.sk_input_filter_mesh(), is_string},
        {data.sk_output_group(), integer_in(0, 3)},
        {data.sk_use_cn_name(), is_bool},
        {data.sk_skip_exist(), is_bool},
        {data.sk_open_output_dir(), is_bool},
        {data.sk_finish_exit(), is_bool},
        {data.sk_make_new_dir(), is_bool},
        {data.sk_export_all_while_copy(), is_bool},
        {data.sk_local_data(), is_source_list},
    };
    return rules;
}

// The default of a key; the import filters follow the given import position.
Json default_for(std::string_view key, int input_filter) {
    const GlobalData data;
    if (key == data.sk_input_filter_tex()) return GlobalData::tex_import_pattern(input_filter);
    if (key == data.sk_input_filter_mesh()) return GlobalData::mesh_import_pattern(input_filter);
    if (key == data.sk_input_filter() || key == data.sk_output_group()) return 0;
    if (key == data.sk_local_data()) return Json::object();
    return key == data.sk_open_output_dir();  // every check box is clear but "open the folder"
}

}  // namespace

fs::path assets_dir(const fs::path& work_path) {
    return work_path / "core" / "assets";
}
fs::path names_file(const fs::path& work_path) {
    return assets_dir(work_path) / "names.json";
}
fs::path setting_file(const fs::path& work_path) {
    return assets_dir(work_path) / "setting.json";
}

DataFileError::DataFileError(fs::path file, std::string reason, bool refused)
    : IoError(reason), file_(std::move(file)), reason_(std::move(reason)), refused_(refused) {}

Json default_settings() {
    Json map = Json::object();
    for (const auto& rule : key_rules()) map[std::string(rule.key)] = default_for(rule.key, 0);
    return map;
}

Json normalise_settings(Json map, std::vector<std::string>& warnings) {
    const GlobalData data;
    auto repair = [&](const KeyRule& rule, int input_filter) {
        const std::string key(rule.key);
        auto it = map.find(key);
        if (it == map.end()) {
            map[key] = default_for(rule.key, input_filter);
            warnings.push_back("setting \"" + key + "\" is missing; using the default " +
                               json::to_compact(map[key]));
        } else if (!rule.valid(*it)) {
            *it = default_for(rule.key, input_filter);
            warnings.push_back("setting \"" + key + "\" has a value of the wrong type or range; " +
                               "using the default " + json::to_compact(*it));
        }
    };
    // The import filter position first: the derived filters follow it.
    const std::string filter_key(data.sk_input_filter());
    const auto& rules = key_rules();
    const auto filter_rule = std::find_if(rules.begin(), rules.end(),
                                          [&](const KeyRule& r) { return r.key == filter_key; });
    const bool had_filter = map.contains(filter_key);
    if (had_filter) repair(*filter_rule, 0);
    const int input_filter = had_filter ? map[filter_key].get<int>() : 0;
    for (const auto& rule : rules) repair(rule, input_filter);
    const std::string sources_key(data.sk_local_data());
    drop_bad_sources(map[sources_key], sources_key, warnings);
    return map;
}

NamesTable load_names(const fs::path& file) {
    try {
        const std::string name = files::to_utf8(file);
        return json::out_of_memory_told(
            name, [&] { return NamesTable::from_text(json::read_text_file(file), name); });
    } catch (const ValueError& e) {
        throw DataFileError(file, e.what(), true);
    } catch (const Error& e) {
        throw DataFileError(file, e.what());
    }
}

Json load_settings(const fs::path& file, std::vector<std::string>& warnings) {
    Json map;
    try {
        map = json::read_file(file, json::Top::object);
    } catch (const ValueError& e) {
        throw DataFileError(file, e.what(), true);
    } catch (const Error& e) {
        throw DataFileError(file, e.what());
    }
    return normalise_settings(std::move(map), warnings);
}

StartData load_start_data(const fs::path& work_path) {
    // A save cut short leaves its temporary beside the data file; one that another window is
    // writing right now stays.
    files::remove_stale_temporaries(assets_dir(work_path), files::Subfolders::left_alone);
    for (const fs::path& file : {names_file(work_path), setting_file(work_path)}) {
        // A data file that is a link is saved beside the file it ends at.
        try {
            const fs::path target = files::link_destination(file);
            if (target != file) files::remove_stale_temporaries_of(target);
        } catch (const IoError&) {
            // A broken chain of links: reading the file says so.
        }
    }
    StartData data;
    data.names = load_names(names_file(work_path));
    data.setting_info = load_settings(setting_file(work_path), data.warnings);
    return data;
}

}  // namespace kestrune
