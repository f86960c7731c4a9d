// The batch export of kestrune-cli.
#include "export_command.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/errors.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "static_classes/drop_import.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"
#include "structs_classes/work_path.h"
#include "terminal_reporter.h"
#include "thread_classes/extract_thread.h"

namespace kestrune::cli {

namespace {

namespace fs = std::filesystem;

constexpr unsigned max_jobs = 256;

int group_value(const std::string& text) {
    const GlobalData data;
    if (text == "none") return data.feg_do_no_group();
    if (text == "name") return data.feg_by_name();
    if (text == "type") return data.feg_by_type();
    if (text == "able") return data.feg_by_is_able();
    throw UsageError("--group takes none, name, type or able, not \"" + text + "\"");
}

// Past the number of cores more jobs only hold more paintings in memory, hence the cap.
unsigned jobs_value(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > max_jobs) {
        throw UsageError("--jobs takes a whole number from 1 to " + std::to_string(max_jobs) +
                         ", not \"" + text + "\"");
    }
    return value;
}

PngCompression compression_value(const std::string& text) {
    const auto mode = png_compression_from_name(text);
    if (!mode) throw UsageError("--compression takes small or fast, not \"" + text + "\"");
    return *mode;
}

json::Json read_settings(const ExportRequest& request, const std::optional<fs::path>& work_path,
                         std::ostream& err) {
    fs::path file = files::from_utf8(request.settings_file);
    if (file.empty()) {
        if (!work_path) return default_settings();
        file = setting_file(*work_path);
        if (!fs::exists(file)) return default_settings();
    }
    std::vector<std::string> warnings;
    json::Json setting = load_settings(file, warnings);
    for (const auto& warning : warnings) err << "kestrune-cli: " << warning << "\n";
    return setting;
}

NamesTable read_names(const ExportRequest& request, const std::optional<fs::path>& work_path) {
    fs::path file = files::from_utf8(request.names_file);
    if (file.empty()) {
        if (!work_path) return {};
        file = names_file(*work_path);
        if (!fs::exists(file)) return {};
    }
    return load_names(file);
}

}  // namespace

ExportRequest parse_export(const std::vector<std::string>& args) {
    ExportRequest request;
    const auto positional =
        split_options(args, [&](const std::string& arg, const OptionValue& value) {
            if (arg == "--group") {
                request.group = group_value(value());
            } else if (arg == "--cn") {
                request.use_cn = true;
            } else if (arg == "--no-cn") {
                request.use_cn = false;
            } else if (arg == "--skip-exist") {
                request.skip_exist = true;
            } else if (arg == "--copy-unable") {
                request.copy_unable = true;
            } else if (arg == "--new-dir") {
                request.new_dir = true;
            } else if (arg == "--jobs") {
                request.jobs = jobs_value(value());
            } else if (arg == "--compression") {
                request.compression = compression_value(value());
            } else if (arg == "--settings") {
                request.settings_file = value();
            } else if (arg == "--names") {
                request.names_file = value();
            } else {
                throw UsageError("unknown option \"" + arg + "\"");
            }
        });
    if (positional.size() < 2) throw UsageError("export takes OUTDIR and at least one INPUT");
    request.out_dir = positional[0];
    request.inputs.assign(positional.begin() + 1, positional.end());
    return request;
}

int run_export(const ExportRequest& request, std::ostream& out, std::ostream& err, bool terminal) {
    const GlobalData data;
    // The window's data files when they exist; the user's folder is never made from here.
    const std::optional<fs::path> work_path = existing_work_path(work_places(std::nullopt));
    json::Json setting = read_settings(request, work_path, err);
    const NamesTable names = read_names(request, work_path);
    if (request.group) setting[std::string(data.sk_output_group())] = *request.group;
    if (request.use_cn) setting[std::string(data.sk_use_cn_name())] = *request.use_cn;
    if (request.skip_exist) setting[std::string(data.sk_skip_exist())] = true;
    if (request.copy_unable) setting[std::string(data.sk_export_all_while_copy())] = true;
    if (request.new_dir) setting[std::string(data.sk_make_new_dir())] = true;
    if (request.compression) {
        setting[std::string(sk_png_compression)] = png_compression_name(*request.compression);
    }

    PerWorkList work;
    const DropImport imported = import_dropped(request.inputs, work, setting, names);
    for (const auto& path : imported.unreadable)
        err << "kestrune-cli: cannot read \"" << path << "\"\n";

    const fs::path destination = output_folder(files::from_utf8(request.out_dir), setting);
    files::make_folders(destination);
    const std::string folder = files::to_utf8(destination);
    PerWorkList able = work.build_able();
    const std::size_t skipped = prepare_output(
        destination, able, setting.at(std::string(data.sk_skip_exist())).get<bool>());
    if (skipped > 0)
        err << "kestrune-cli: " << skipped << " already in \"" << folder << "\", skipped\n";

    TerminalReporter reporter(err, terminal, terminal ? kestrune::terminal::stderr_columns() : 80);
    RestoreThread worker(1, "restore", able, work.build_unable(), reporter, setting, names, folder);
    worker.set_log([&](const std::string& line) { reporter.log(line); });
    if (request.jobs) worker.set_jobs(*request.jobs);
    // An export that would replace one of its own inputs (say, into the texture folder) writes
    // nothing at all.
    if (const auto clash = worker.first_input_overwrite()) {
        err << "kestrune-cli: " << clash->name << ": " << clash->message << "; nothing written\n";
        return 1;
    }
    worker.run();
    reporter.finish();

    // Each failure was described as it happened; the names again at the end, together.
    const RestoreSummary summary = worker.summary();
    if (!summary.failures.empty()) {
        err << "kestrune-cli: " << summary.failures.size() << " failed:";
        for (const auto& failure : summary.failures) err << " " << failure.name;
        err << "\n";
    }
    out << folder << "\n";
    out.flush();
    const bool all_done =
        summary.finished && summary.failures.empty() && imported.unreadable.empty();
    return all_done ? 0 : 1;
}

}  // namespace kestrune::cli
