// Finding the work path at start: the folder whose core/assets holds the data files.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrune {

namespace fs = std::filesystem;

// The folders a work path may come from, in the order they are tried.
struct WorkPlaces {
    std::optional<fs::path> option;    // given on the command line
    fs::path current;                  // the current folder at start
    std::optional<fs::path> portable;  // the executable's folder where the platform has one
    std::optional<fs::path> user;      // the user's own data folder
    std::optional<fs::path> defaults;  // the installed defaults (core/assets under it)
};

// The places of this process: its current folder, its executable and its environment.
WorkPlaces work_places(std::optional<fs::path> option);

struct WorkPath {
    enum class Source { option, current, portable, user };
    fs::path path;  // absolute
    Source source = Source::current;
    std::vector<fs::path> copied;  // default files copied into the user's folder by this start
};

// Whether the folder holds core/assets.
bool holds_assets(const fs::path& folder);

// The work path of the window: the option's folder as given, else the current or the portable
// folder when it holds core/assets, else the user's folder, into which every default data file
// it lacks is copied (none that it has is touched). DataFileError naming the folder when the
// user's folder cannot be made or filled, or still lacks names.json or setting.json.
WorkPath choose_work_path(const WorkPlaces& places);

// The same choice for readers that must not create anything: the option's, the current, the
// portable or the user's folder, the first that holds core/assets; no value when none does.
std::optional<fs::path> existing_work_path(const WorkPlaces& places);

}  // namespace kestrune
