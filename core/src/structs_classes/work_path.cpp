// The work path: an explicit folder, a folder that already holds the data, or the user's own
// folder filled from the installed defaults.
#include "structs_classes/work_path.h"

#include <algorithm>
#include <system_error>

#include "base/errors.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune {

namespace {

std::string quoted(const fs::path& path) {
    return "\"" + files::to_utf8(path) + "\"";
}

// The regular files of the defaults folder, by name; none when it is missing or unreadable.
std::vector<fs::path> default_files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Copies each default file that the user's assets folder lacks; a file there, even a broken
// one or a dangling link, is the user's and stays.
std::vector<fs::path> copy_missing_defaults(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error)
        throw DataFileError(to, "cannot create the folder " + quoted(to) + ": " + error.message());
    std::vector<fs::path> copied;
    for (const fs::path& file : default_files(from)) {
        const fs::path target = to / file.filename();
        if (fs::exists(fs::symlink_status(target, error))) continue;
        try {
            files::copy_atomic(file, target);
        } catch (const Error& e) {
            throw DataFileError(target, e.what());
        }
        copied.push_back(target);
    }
    return copied;
}

}  // namespace

bool holds_assets(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(assets_dir(folder), error);
}

WorkPlaces work_places(std::optional<fs::path> option) {
    WorkPlaces places;
    // Absolute from the start: file dialogs move the current folder later.
    if (option) places.option = fs::absolute(*option);
    places.current = fs::current_path();
    if (const auto exe = app_dirs::executable_folder()) {
        places.portable = app_dirs::portable_folder(*exe);
        places.defaults = app_dirs::installed_defaults(*exe);
    }
    places.user = app_dirs::user_data_folder();
    return places;
}

std::optional<fs::path> existing_work_path(const WorkPlaces& places) {
    if (places.option) return places.option;
    if (holds_assets(places.current)) return places.current;
    if (places.portable && holds_assets(*places.portable)) return places.portable;
    if (places.user && holds_assets(*places.user)) return places.user;
    return std::nullopt;
}

WorkPath choose_work_path(const WorkPlaces& places) {
    if (places.option) return {*places.option, WorkPath::Source::option, {}};
    if (holds_assets(places.current)) return {places.current, WorkPath::Source::current, {}};
    if (places.portable && holds_assets(*places.portable))
        return {*places.portable, WorkPath::Source::portable, {}};
    if (!places.user) {
        throw DataFileError("~/.local/share/kestrune",
                            "no folder for the user's data: neither XDG_DATA_HOME nor HOME names "
                            "an absolute folder");
    }
    WorkPath chosen{*places.user, WorkPath::Source::user, {}};
    const fs::path defaults = places.defaults ? assets_dir(*places.defaults) : fs::path();
    chosen.copied = copy_missing_defaults(defaults, assets_dir(chosen.path));
    for (const fs::path& file : {names_file(chosen.path), setting_file(chosen.path)}) {
        std::error_code error;
        if (fs::exists(file, error)) continue;
        std::string reason = files::to_utf8(file) + " is missing";
        if (defaults.empty()) {
            reason += ", and the installed defaults cannot be found";
        } else if (!fs::exists(defaults / file.filename(), error)) {
            reason += ", and the installed defaults are not in " + quoted(defaults);
        }
        throw DataFileError(file, reason);
    }
    return chosen;
}

}  // namespace kestrune
