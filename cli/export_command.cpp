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

// Carries a batch export from its arguments to an exit status. parse_export fills an ExportRequest
// in which options not given stay unset, and run_export lays the given ones over the stored or
// built-in settings. The merged settings then steer the import, the output folder, the skipping
// and the RestoreThread, so they must be complete before import_dropped is called. Messages and
// progress go to `err`, while `out` receives just the folder, at the end.
constexpr unsigned max_jobs = 256;

// Translates the word into the number GlobalData uses, so the request can be written into the
// settings unchanged. The match is exact: "Name" is refused.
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
    // Reading into an unsigned makes from_chars reject a minus sign, so "-1" is an error and does
    // not wrap to a huge count. "256" passes, "257" fails the cap and "4x" fails because `ptr`
    // stops at the "x".
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > max_jobs) {
        throw UsageError("--jobs takes a whole number from 1 to " + std::to_string(max_jobs) +
                         ", not \"" + text + "\"");
    }
    return value;
}

// An unknown name yields an empty optional, which must be turned into the error before the
// dereference.
PngCompression compression_value(const std::string& text) {
    const auto mode = png_compression_from_name(text);
    if (!mode) throw UsageError("--compression takes small or fast, not \"" + text + "\"");
    return *mode;
}

// The data file the export reads: the one given, else the window's when it exists; empty for
// none.
fs::path data_file(const std::string& given, const std::optional<fs::path>& work_path,
                   fs::path (*in_work_path)(const fs::path&)) {
    // A file named by the user is returned without a look at the disk, so a mistyped path reaches
    // the loader and is not quietly replaced by the defaults.
    if (!given.empty()) return files::from_utf8(given);
    if (!work_path) return {};
    fs::path file = in_work_path(*work_path);
    // With the error_code overload a folder that cannot be examined counts as having no file,
    // where the other overload would throw.
    std::error_code error;
    return fs::exists(file, error) ? file : fs::path();
}

std::string described(const fs::path& file, const char* otherwise) {
    return file.empty() ? std::string(otherwise) : "\"" + files::to_utf8(file) + "\"";
}

// Warnings from the loader are printed and the export goes on; what the loader throws is left to
// the caller.
json::Json read_settings(const fs::path& file, std::ostream& err) {
    if (file.empty()) return default_settings();
    std::vector<std::string> warnings;
    json::Json setting = load_settings(file, warnings);
    for (const auto& warning : warnings) err << "kestrune-cli: " << warning << "\n";
    return setting;
}

NamesTable read_names(const fs::path& file) {
    if (file.empty()) return {};
    return load_names(file);
}

}  // namespace

ExportRequest parse_export(const std::vector<std::string>& args) {
    ExportRequest request;
    // `value` consumes the next argument, so a branch calls it once, and only for an option that
    // takes a value. In "out --jobs 4 in" the 4 goes to --jobs, leaving "out" and "in" as
    // positional. A repeated option overwrites the earlier one.
    const auto positional =
        split_options(args, [&](const std::string& arg, const OptionValue& value) {
            if (arg == "--group") {
                request.group = group_value(value());
            } else if (arg == "--cn") {
                request.use_cn = true;
            } else if (arg == "--no-cn") {
                request.use_cn = false;
            } else if (arg == "--skip-exist" || arg == "--no-skip-exist") {
                // One branch serves both spellings: the comparison gives true for "--skip-exist"
                // and false for "--no-skip-exist". Both set the optional, so both override the
                // stored switch.
                request.skip_exist = arg == "--skip-exist";
            } else if (arg == "--copy-unable" || arg == "--no-copy-unable") {
                request.copy_unable = arg == "--copy-unable";
            } else if (arg == "--new-dir" || arg == "--no-new-dir") {
                request.new_dir = arg == "--new-dir";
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
    // Guards the two uses of `positional` below: element 0 is OUTDIR, and at least one input must
    // follow it.
    if (positional.size() < 2) throw UsageError("export takes OUTDIR and at least one INPUT");
    request.out_dir = positional[0];
    request.inputs.assign(positional.begin() + 1, positional.end());
    return request;
}

int run_export(const ExportRequest& request, std::ostream& out, std::ostream& err, bool terminal) {
    const GlobalData data;
    // The window's data files when they exist; the user's folder is never made from here.
    const std::optional<fs::path> work_path = existing_work_path(work_places(std::nullopt));
    // Settings and names are looked up separately, so one may come from an option and the other
    // from the window's folder.
    const fs::path settings_from = data_file(request.settings_file, work_path, &setting_file);
    const fs::path names_from = data_file(request.names_file, work_path, &names_file);
    // Stored switches apply unless the command line says otherwise: which files they come from
    // is worth a line. Standard output stays for OUTDIR alone.
    err << "kestrune-cli: settings " << described(settings_from, "built in (no setting.json)")
        << ", names " << described(names_from, "none (no names.json)") << "\n";
    json::Json setting = read_settings(settings_from, err);
    const NamesTable names = read_names(names_from);
    // Tests whether a group was given, not its number, so a group whose number is 0 would still be
    // applied.
    if (request.group) setting[std::string(data.sk_output_group())] = *request.group;
    // A switch given as false is written too; just an absent one leaves the stored value alone.
    const auto apply = [&](const std::optional<bool>& value, std::string_view key) {
        if (value) setting[std::string(key)] = *value;
    };
    apply(request.use_cn, data.sk_use_cn_name());
    apply(request.skip_exist, data.sk_skip_exist());
    apply(request.copy_unable, data.sk_export_all_while_copy());
    apply(request.new_dir, data.sk_make_new_dir());
    if (request.compression) {
        setting[std::string(sk_png_compression)] = png_compression_name(*request.compression);
    }

    PerWorkList work;
    // Unreadable inputs do not stop the export, but they make the final status 1.
    const DropImport imported = import_dropped(request.inputs, work, setting, names);
    for (const auto& path : imported.unreadable)
        err << "kestrune-cli: cannot read \"" << path << "\"\n";

    // The settings have a say in the folder, so from here on use `destination`, not
    // request.out_dir.
    const fs::path destination = output_folder(files::from_utf8(request.out_dir), setting);
    files::make_folders(destination);
    const std::string folder = files::to_utf8(destination);
    PerWorkList able = work.build_able();
    // Reads the merged setting, so --no-skip-exist already counts here. This runs before the
    // worker is given `able`.
    const std::size_t skipped = prepare_output(
        destination, able, setting.at(std::string(data.sk_skip_exist())).get<bool>());
    if (skipped > 0)
        err << "kestrune-cli: " << skipped << " already in \"" << folder << "\", skipped\n";

    TerminalReporter reporter(err, terminal, terminal ? kestrune::terminal::stderr_columns() : 80);
    // The worker and its log callback refer to `reporter`, which is declared first so that it
    // outlives them.
    RestoreThread worker(1, "restore", able, work.build_unable(), reporter, setting, names, folder);
    worker.set_log([&](const std::string& line) { reporter.log(line); });
    worker.add_skipped(skipped);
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
    // Printed even when some items failed; the exit status tells the two cases apart.
    out << folder << "\n";
    out.flush();
    // Skipped paintings do not count against success, but one unreadable input gives 1 even when
    // every painting was restored.
    const bool all_done =
        summary.finished && summary.failures.empty() && imported.unreadable.empty();
    return all_done ? 0 : 1;
}

}  // namespace kestrune::cli
