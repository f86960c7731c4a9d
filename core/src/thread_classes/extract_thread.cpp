// The batch restore worker and its output folder layout.
#include "thread_classes/extract_thread.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/errors.h"
#include "base/guard.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/translation.h"
#include "formats/regex.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "static_classes/file_read.h"
#include "static_classes/image_deal.h"
#include "static_classes/static_data.h"
#include "structs_classes/run_inputs.h"
#include "thread_classes/extract_thread_ahead.h"

namespace kestrune {

namespace {

// Runs one batch export on a worker thread: it restores the paintings of able_ and then, if asked,
// copies the textures of unable_, in folders chosen by the grouping setting. start() launches
// run(), which guards export_all(); that reads the options, records the inputs and goes through
// the two phases item by item. An item gets its path from aim_into, is checked against inputs_
// before anything is written there, and has its result noted in summary_. mutex_ guards the lists,
// save path, summary and made folders, while stop_requested_ is polled between steps.
const json::Json& setting_at(const json::Json& setting, std::string_view key) {
    const auto it = setting.find(std::string(key));
    if (it == setting.end()) throw KeyError(std::string(key));
    return *it;
}

// Without a variant ending the folder is the item's own name, or its cn_name when localised. With
// one, "abc_g" becomes "abc", and the localised form looks "abc" up in the table instead of using
// the variant's own cn_name.
std::string character_folder(const PerInfo& item, bool use_cn, const NamesTable& names) {
    // A variant ends in _h, _g or _<digit>; its character is the name before that ending.
    static const rx::Regex variant(R"(^(.+)(_[hg\d])$)");
    const bool localised = item.has_cn && use_cn;
    const auto match = variant.match(item.name);
    if (!match) return localised ? item.cn_name : item.name;
    std::string base(match->str(1));
    if (!localised) return base;
    // The table keeps the hdn characters under their first variant only.
    if (lower_ascii(base).starts_with("hdn")) base += "_1";
    const auto value = names.find(base);
    // A missing entry is an error for this item, but an entry with an empty name falls back to the
    // key. For hdn names that key includes the added "_1".
    if (!value) throw KeyError(base);
    return value->empty() ? base : *value;
}

std::string joined(const std::string& folder, const std::string& sub) {
    // Appending an empty path would leave a trailing separator on the folder.
    if (sub.empty()) return folder;
    return files::to_utf8(files::from_utf8(folder) / files::from_utf8(sub));
}

// Makes the folder with its missing parents; gives the folders it made, outermost first.
std::vector<std::filesystem::path> make_folder(const std::string& folder) {
    namespace fs = std::filesystem;
    // Collected before anything is made, since afterwards there is no telling which folders are
    // new. For "out/a/b" with only "out" present, the walk upwards finds "out/a/b" and then
    // "out/a".
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = files::from_utf8(folder);
         !at.empty() && files::kind_of(at, error) == files::Kind::missing && !error;
         at = at.parent_path()) {
        missing.push_back(at);
        // A root is its own parent, so a missing root would keep the loop going for ever.
        if (at == at.parent_path()) break;
    }
    files::make_folders(files::from_utf8(folder));
    return {missing.rbegin(), missing.rend()};
}

// The item's file in `folder`, numbered when the run already wrote one of its name.
void aim_into(PerInfo& item, const std::string& folder, TakenNames& taken) {
    item.add_save(folder);
    // The path add_save has set is only a wish: take() may number it, and the result is put back
    // into the item, where the later check and write read it.
    item.set_single_path(files::to_utf8(taken.take(files::from_utf8(item.save_path()))));
}

// total must not be zero; both phases call this only with an item in hand. Halves go to the even
// neighbour: 1 of 8 is 12.5 and gives 12.
int percent(std::size_t done, std::size_t total) {
    return static_cast<int>(
        round_half_even(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

}  // namespace

// ---- layout ----------------------------------------------------------------------------------

std::string group_folder(const PerInfo& item, const json::Json& setting, const NamesTable& names) {
    const GlobalData data;
    const int group = setting_at(setting, data.sk_output_group()).get<int>();
    if (group == data.feg_by_type()) return type_folder(item.name);
    if (group == data.feg_by_is_able()) return "还原";
    // Any other grouping means no subfolder: joined() turns the empty text into the output folder
    // itself.
    if (group != data.feg_by_name()) return "";
    const bool use_cn = setting_at(setting, data.sk_use_cn_name()).get<bool>();
    return files::safe_component(character_folder(item, use_cn, names));
}

std::string type_folder(const std::string& name) {
    struct TypeRule {
        const rx::Regex& (*pattern)();
        const char* folder;
    };
    // A name often fits several types (abc_younv_1 is a skin and young); the first one wins.
    static const TypeRule rules[] = {
        {&GlobalData::fp_skin, "皮肤"},     {&GlobalData::fp_wedding, "婚纱"},
        {&GlobalData::fp_build_up, "改造"}, {&GlobalData::fp_default_skin, "原皮"},
        {&GlobalData::fp_young, "幼女化"},  {&GlobalData::fp_u_skin, "μ兵装"},
    };
    for (const auto& rule : rules) {
        if (rule.pattern().matches(name)) return rule.folder;
    }
    return "其他";
}

std::string copy_folder(const json::Json& setting) {
    const GlobalData data;
    const int group = setting_at(setting, data.sk_output_group()).get<int>();
    // Only this grouping separates copies from restored paintings, which group_folder then puts
    // into "还原". Otherwise the copies go straight into the output folder.
    return group == data.feg_by_is_able() ? "拷贝" : "";
}

std::filesystem::path output_folder(const std::filesystem::path& chosen,
                                    const json::Json& setting) {
    const GlobalData data;
    if (!setting_at(setting, data.sk_make_new_dir()).get<bool>()) return chosen;
    return chosen / files::from_utf8("Velmora-导出");
}

std::size_t prepare_output(const std::filesystem::path& folder, PerWorkList& able,
                           bool skip_exist) {
    // Temporary files left by an export that was killed are not paintings.
    files::remove_stale_temporaries(folder);
    if (!skip_exist) return 0;
    const PerWorkList done = able.build_skip(FileFilter::all_file(files::to_utf8(folder)));
    // The caller's list is narrowed in place to the paintings still to do; the count returned is
    // of those dropped.
    able = able.remove(done.items());
    return done.size();
}

// An empty result means that nothing was unreadable; fail_unreadable relies on that to tell
// failures from other items.
std::string unreadable_reason(const PerInfo& item) {
    std::string paths;
    // TRANSLATORS: between the names of the files in a list.
    const std::string comma = tr("，");
    for (const auto& path : item.unreadable()) paths += (paths.empty() ? "" : comma) + path;
    return paths.empty() ? paths : fill(tr("无法读取：{files}"), {{"files", paths}});
}

PngCompression png_compression_setting(const json::Json& setting) {
    const auto it = setting.find(std::string(sk_png_compression));
    // Unlike the settings read through setting_at, this one may be absent or hold an unknown name;
    // either way small is used.
    if (it == setting.end() || !it->is_string()) return PngCompression::small;
    return png_compression_from_name(it->get<std::string>()).value_or(PngCompression::small);
}

// ---- worker ----------------------------------------------------------------------------------

struct RestoreThread::Options {
    bool use_cn = false;
    bool skip_exist = false;
    bool export_copy = false;
    bool open_dir = false;
    bool finish_exit = false;
    PngCompression compression = PngCompression::small;
    std::string folder;  // the output folder
};

RestoreThread::RestoreThread(int id_thread, std::string name, PerWorkList able, PerWorkList unable,
                             Reporter& format, json::Json setting, NamesTable names,
                             std::string save_path)
    : thread_id_(id_thread),
      name_(std::move(name)),
      format_(format),
      setting_(std::move(setting)),
      names_(std::move(names)),
      able_(std::move(able)),
      unable_(std::move(unable)),
      save_path_(std::move(save_path)),
      jobs_(std::max(1u, std::thread::hardware_concurrency())) {}

RestoreThread::~RestoreThread() {
    // The flag comes first, or join would wait for the whole export. The join itself is needed
    // because run() uses the members, and destroying a std::thread that is still joinable ends the
    // program.
    stop_requested_ = true;
    join();
}

void RestoreThread::start() {
    // The flag is never reset, so a second start is refused even after the first run has ended.
    if (started_.exchange(true)) throw RuntimeFailure("a restore worker starts only once");
    // Set before the thread exists, so that a caller who looks right after start() does not take
    // the worker for finished.
    running_ = true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        // No run() will come to clear the flag when the thread could not be made.
        running_ = false;
        throw;
    }
}

void RestoreThread::join() {
    if (thread_.joinable()) thread_.join();
}

void RestoreThread::run() {
    running_ = true;
    run_guarded(
        "restore worker", [this] { export_all(); },
        [this](const std::string& message) { format_.status(message); });
    running_ = false;
}

// Only sets the flag: the phases notice it between items, so a painting being written is still
// completed.
void RestoreThread::stop_(bool stop) {
    stop_requested_ = stop;
}

void RestoreThread::set_jobs(unsigned jobs) {
    jobs_ = std::max(1u, jobs);
}

// An export copies the path once, in read_options, so a change made later does not move a run that
// is under way.
void RestoreThread::add_save_path(const std::string& save_path) {
    std::lock_guard lock(mutex_);
    save_path_ = save_path;
}

// Both lists change under one lock, so gather_inputs, which copies both under one lock, gets a
// matching pair.
void RestoreThread::update_value(PerWorkList able, PerWorkList unable) {
    std::lock_guard lock(mutex_);
    able_ = std::move(able);
    unable_ = std::move(unable);
}

std::string RestoreThread::save_path() const {
    std::lock_guard lock(mutex_);
    return save_path_;
}

RestoreSummary RestoreThread::summary() const {
    std::lock_guard lock(mutex_);
    return summary_;
}

std::size_t RestoreThread::able_size() const {
    std::lock_guard lock(mutex_);
    return able_.size();
}

// Item and size come from the same locked look at the list, so that the progress is computed
// against the list the item is from. Past the end the item is null.
std::pair<PerWorkList::Item, std::size_t> RestoreThread::able_at(std::size_t i) const {
    std::lock_guard lock(mutex_);
    if (i >= able_.size()) return {nullptr, able_.size()};
    return {able_.at(static_cast<std::ptrdiff_t>(i)), able_.size()};
}

// Gives a copy, so that callers can go through the items without holding the lock during slow file
// work.
PerWorkList RestoreThread::able_list() const {
    std::lock_guard lock(mutex_);
    return able_;
}

PerWorkList RestoreThread::unable_list() const {
    std::lock_guard lock(mutex_);
    return unable_;
}

void RestoreThread::log(const std::string& line) const {
    if (log_) {
        log_(line);
    } else {
        std::cerr << line << std::endl;
    }
}

void RestoreThread::note_failure(const PerInfo& item, std::string_view what,
                                 const std::string& reason) {
    // Logged before the lock is taken: log_ is a supplied function, and one that asked for
    // summary() would need the same mutex.
    log("Kestrune: " + std::string(what) + " of " + item.name + ": " + reason);
    std::lock_guard lock(mutex_);
    summary_.failures.push_back({item.name, reason});
}

void RestoreThread::keep_made(const std::vector<std::filesystem::path>& folders) {
    if (folders.empty()) return;
    std::lock_guard lock(mutex_);
    made_folders_.insert(made_folders_.end(), folders.begin(), folders.end());
}

void RestoreThread::remove_empty_made_folders() {
    std::vector<std::filesystem::path> made;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list leaves the member empty and lets the disk work below run without
        // the lock.
        made.swap(made_folders_);
    }
    // Innermost first: a folder that held only empty folders is empty once they are gone.
    std::sort(made.begin(), made.end(),
              [](const auto& a, const auto& b) { return a.native().size() > b.native().size(); });
    // Length is enough for the order, as a folder's path is longer than its parent's: "out/a/b"
    // comes before "out/a".
    for (const auto& folder : made) {
        std::error_code ignored;
        // A listing that failed proves nothing about the contents, so such a folder stays.
        if (files::list_folder(folder, ignored).empty() && !ignored)
            files::remove_entry(folder, ignored);
    }
}

void RestoreThread::export_all() {
    // Folders this export made and left empty go, however it ends; others are never touched.
    struct Tidy {
        RestoreThread& worker;
        ~Tidy() { worker.remove_empty_made_folders(); }
    } tidy{*this};
    Options options;
    try {
        // Read before any file is touched: a missing setting ends the run here, with the summary
        // not marked finished.
        options = read_options();
    } catch (const KeyError& e) {
        const std::string status = fill(tr("处理出错！，为{reason}"), {{"reason", e.what()}});
        log(std::string("Kestrune: restore worker: no setting ") + e.what());
        format_.status(status);
        return;
    }
    // Every item of the run, also those the copy phase passes over: none of their files is
    // ever replaced by what the run writes.
    inputs_ = std::make_unique<RunInputs>(gather_inputs());
    // Has to follow gather_inputs: it can drop finished paintings from able_, and their source
    // files must stay guarded all the same.
    if (prepare_) prepare(options);
    // The flag is tested again because restore_phase also returns true when a stop arrives during
    // its last item.
    if (!restore_phase(options) || stop_requested_) return;
    // Comes before the count below and does not depend on export_copy, so unreadable items are
    // failures even when nothing is copied.
    fail_unreadable();
    if (options.export_copy && !copy_phase(options)) return;

    std::size_t count = 0, failed = 0;
    {
        std::lock_guard lock(mutex_);
        // Counts the items of both lists, whatever became of them: 8 able and 2 unable with one
        // failure give a total of 10 and 1 failed.
        count = able_.size() + unable_.size();
        failed = summary_.failures.size();
        summary_.finished = true;
    }
    format_.status(
        failed == 0 ? fill(tr("完成，共{count}"), {{"count", std::to_string(count)}})
                    : fill(tr("完成，共{count}，失败{failed}个"),
                           {{"count", std::to_string(count)}, {"failed", std::to_string(failed)}}));

    // A stop this late leaves the summary finished and only holds back the closing steps.
    if (stop_requested_) return;
    format_.progress(100);
    if (options.open_dir) format_.open_folder(options.folder);
    // With failures the window stays, so that the count can be read.
    if (options.finish_exit && failed == 0) format_.request_exit();
}

RestoreThread::Options RestoreThread::read_options() const {
    const GlobalData data;
    Options options;
    options.use_cn = setting_at(setting_, data.sk_use_cn_name()).get<bool>();
    options.export_copy = setting_at(setting_, data.sk_export_all_while_copy()).get<bool>();
    options.open_dir = setting_at(setting_, data.sk_open_output_dir()).get<bool>();
    options.finish_exit = setting_at(setting_, data.sk_finish_exit()).get<bool>();
    // The value is dropped on purpose: the call throws KeyError when the grouping is missing, so
    // the run ends at once instead of failing at every painting.
    setting_at(setting_, data.sk_output_group());
    // Looked up only when prepare() will run, since nothing else uses it; without prepare_ the
    // setting may be absent.
    if (prepare_) options.skip_exist = setting_at(setting_, data.sk_skip_exist()).get<bool>();
    options.compression = png_compression_setting(setting_);
    options.folder = save_path();
    return options;
}

RunInputs RestoreThread::gather_inputs() const {
    PerWorkList able, unable;
    {
        std::lock_guard lock(mutex_);
        able = able_;
        unable = unable_;
    }
    // The files are looked at without the lock: thousands take a moment.
    RunInputs inputs;
    inputs.add_items(able);
    inputs.add_items(unable);
    return inputs;
}

std::string RestoreThread::aim_restore(PerInfo& item, const Options& options,
                                       TakenNames& taken) const {
    item.set_is_save_as_cn(options.use_cn);
    const std::string folder = joined(options.folder, group_folder(item, setting_, names_));
    // group_folder has already thrown by now if the item has no names-table entry, so such an item
    // uses up no name or number.
    aim_into(item, folder, taken);
    return folder;
}

// Rehearses the naming of the run without writing anything and gives the first item whose target
// is an input. It goes through the same aim_restore and aim_into in the same order, so clashing
// names get the same numbers. The items' save paths are changed on the way, and a missing setting
// throws KeyError.
std::optional<RestoreFailure> RestoreThread::first_input_overwrite() {
    const Options options = read_options();
    const RunInputs inputs = gather_inputs();
    // Not written_: names taken there would make the real run number its files from " #2".
    TakenNames taken;  // as the run will give them out
    const auto replaces_input = [&](const PerInfo& item) -> std::optional<RestoreFailure> {
        const auto target = files::from_utf8(item.save_path());
        if (!inputs.replaced_by(target)) return std::nullopt;
        return RestoreFailure{item.name, InputOverwriteError(target).what()};
    };
    for (const auto& item : able_list().items()) {
        try {
            aim_restore(*item, options, taken);
        } catch (const Error&) {
            continue;  // the run reports it when it comes to the item
        }
        if (auto failure = replaces_input(*item)) return failure;
    }
    if (!options.export_copy) return std::nullopt;
    const std::string folder = joined(options.folder, copy_folder(setting_));
    for (const auto& item : unable_list().items()) {
        // Matches copy_one, which writes nothing for such an item and takes no name for it.
        if (item->tex_path() == empty_path) continue;
        // Uses the same set as the paintings above, because a copy can land in the same folder as
        // a painting of the same name.
        aim_into(*item, folder, taken);
        if (auto failure = replaces_input(*item)) return failure;
    }
    return std::nullopt;
}

void RestoreThread::prepare(const Options& options) {
    PerWorkList able;
    {
        std::lock_guard lock(mutex_);
        able = able_;
    }
    // The folder is read without the lock: a large one takes a while.
    prepare_output(files::from_utf8(options.folder), able, options.skip_exist);
    std::lock_guard lock(mutex_);
    able_ = std::move(able);
}

bool RestoreThread::restore_phase(const Options& options) {
    // Fixed for the whole phase: items that a longer replacement list holds beyond this number are
    // not visited.
    const std::size_t n = able_size();
    // Paintings after the current one are restored meanwhile, but each is written, and
    // reported, only in its turn; a stop drops those that are not.
    const std::uint64_t budget =
        memory_budget_ != 0 ? memory_budget_.load() : memory::work_budget();
    // The helpers fetch items through able_at, so they too see the list as it is at that moment. A
    // memory_budget_ of zero leaves the amount to memory::work_budget().
    RestoreAhead ahead(
        n, jobs_, options.compression, [this](std::size_t i) { return able_at(i).first; }, budget);
    for (std::size_t i = 0; i < n; ++i) {
        index_ = i;
        if (stop_requested_) return false;
        // The list may have been replaced by a shorter one meanwhile.
        const auto [item, size] = able_at(i);
        // A stop is not answered here but by the test at the top of the next round; after the last
        // item, export_all tests it.
        if (!item || stop_requested_) continue;
        format_.status(fill(tr("当前第{index}个！为：{name} 类型-直接还原"),
                            {{"index", std::to_string(i + 1)}, {"name", item->cn_name}}));
        RestoreAhead::Done done = ahead.take(i);
        if (done.item != item) {  // the list changed under the helpers
            // The painting prepared ahead belongs to another item, so this one is restored here
            // and now instead of being written with the wrong image.
            done.painting = ImageWork::restore_encoded(*item, options.compression);
        }
        restore_one(*item, done.painting, options);
        // i counts from zero, so four paintings report 0, 25, 50 and 75; the 100 comes from
        // export_all.
        format_.progress(percent(i, size));
    }
    return true;
}

void RestoreThread::restore_one(PerInfo& item, const EncodedPainting& painting,
                                const Options& options) {
    try {
        const std::string folder = aim_restore(item, options, written_);
        // Checked before the folder is made, so that a refused painting leaves no new folder and
        // no file behind.
        inputs_->check(files::from_utf8(item.save_path()));
        // Noted even though the save may still fail: remove_empty_made_folders then clears the
        // folder away if nothing else went into it.
        keep_made(make_folder(folder));
        const RestoreOutcome outcome = ImageWork::save_encoded(item, painting);
        // A painting that could not be restored comes back as an outcome, not as an exception, and
        // has to be noted here.
        if (!outcome.is_ok) {
            note_failure(item, "restore", outcome.message);
            format_.status(outcome.message);
            return;
        }
        std::lock_guard lock(mutex_);
        ++summary_.restored;
    } catch (const KeyError& e) {
        // Caught apart from the rest because the text of a KeyError from the names lookup is just
        // the key, which says little by itself. No handler rethrows, so the next painting still
        // gets its turn.
        note_failure(item, "restore", std::string("no names-table entry ") + e.what());
        format_.status(fill(tr("处理出错！，为{reason}"), {{"reason", e.what()}}));
    } catch (const std::exception& e) {
        note_failure(item, "restore", e.what());
        format_.status(fill(tr("{name}:还原失败（{reason}）"),
                            {{"name", item.cn_name}, {"reason", e.what()}}));
    }
}

void RestoreThread::fail_unreadable() {
    for (const auto& item : unable_list().items()) {
        const std::string reason = unreadable_reason(*item);
        if (!reason.empty()) note_failure(*item, "read", reason);
    }
}

bool RestoreThread::copy_phase(const Options& options) {
    const std::string folder = joined(options.folder, copy_folder(setting_));
    std::string folder_error;
    try {
        keep_made(make_folder(folder));
    } catch (const std::exception& e) {
        folder_error = e.what();  // each copy below fails with it
    }
    const auto items = unable_list().items();
    std::size_t k = 0;
    for (const auto& item : items) {
        // Counted before the work, unlike the index in restore_phase, so the last item reports
        // 100.
        ++k;
        // The false makes export_all return before it marks the summary finished.
        if (stop_requested_) return false;
        const std::string status = copy_one(*item, folder, folder_error);
        format_.progress(percent(k, items.size()));
        format_.status(status);
    }
    return true;
}

std::string RestoreThread::copy_one(PerInfo& item, const std::string& folder,
                                    const std::string& folder_error) {
    // An item made only of a mesh has no texture to copy: said, counted and listed.
    if (item.tex_path() == empty_path) {
        // One whose texture could not be read is a failure already.
        if (!item.unreadable().empty())
            return fill(tr("当前：{name},无法读取，跳过"), {{"name", item.cn_name}});
        // Counted as passed, not as failed, so it does not keep finish_exit from closing the
        // window.
        std::lock_guard lock(mutex_);
        ++summary_.passed;
        summary_.passed_over.push_back({item.name, tr("无贴图，无法拷贝")});
        return fill(tr("当前：{name},无贴图，跳过"), {{"name", item.cn_name}});
    }
    try {
        // Thrown once for each item, so that every texture is listed as a failure with the
        // folder's reason: five textures give five failures.
        if (!folder_error.empty()) throw IoError(folder_error);
        // written_ already holds the names of the restored paintings, so a texture whose name
        // clashes with one is numbered instead of replacing it.
        aim_into(item, folder, written_);
        // Has to come before the copy, which would otherwise already have replaced the input.
        inputs_->check(files::from_utf8(item.save_path()));
        files::copy_atomic(files::from_utf8(item.tex_path()), files::from_utf8(item.save_path()));
    } catch (const std::exception& e) {
        note_failure(item, "copy", e.what());
        return fill(tr("{name}:拷贝失败（{reason}）"),
                    {{"name", item.cn_name}, {"reason", e.what()}});
    }
    std::lock_guard lock(mutex_);
    ++summary_.copied;
    return fill(tr("当前：{name},仅拷贝"), {{"name", item.cn_name}});
}

}  // namespace kestrune
