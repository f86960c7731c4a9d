// kestrune-cli export: the window's batch export from the command line — the same import as a
// drop, the same worker and folder layout, reported on the terminal.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "image/png_writer.h"
#include "options.h"

namespace kestrune::cli {

struct ExportRequest {
    std::string out_dir;
    std::vector<std::string> inputs;  // files and folders, as dropped on the window
    std::optional<int> group;         // "output_group"
    // Each stored switch: set, cleared, or as the settings hold it when absent.
    std::optional<bool> use_cn;
    std::optional<bool> skip_exist;
    std::optional<bool> copy_unable;
    std::optional<bool> new_dir;
    std::string settings_file;                  // empty: core/assets/setting.json when it exists
    std::string names_file;                     // empty: core/assets/names.json when it exists
    std::optional<unsigned> jobs;               // paintings at a time; the cores when absent
    std::optional<PngCompression> compression;  // "png_compression"
};

// The arguments after "export"; UsageError when they are wrong.
ExportRequest parse_export(const std::vector<std::string>& args);

// Runs the export: which data files it uses and its progress on `err` (a bar when `terminal`),
// the output folder on `out`.
// Gives 0 when every item was exported and 1 when any failed, each failure named on `err`.
// Data files that cannot be read throw.
int run_export(const ExportRequest& request, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace kestrune::cli
