// The batch restore worker: restores every ready item into the output folder, grouped as the
// settings say, copies the textures of the others when asked, and reports through a Reporter.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/guard.h"
#include "formats/json_text.h"
#include "image/png_writer.h"
#include "static_classes/image_deal.h"
#include "structs_classes/names_table.h"
#include "structs_classes/per_work_list.h"
#include "structs_classes/taken_names.h"
#include "thread_classes/export_texts.h"
#include "thread_classes/reporter.h"

namespace kestrune {

class RunInputs;

// The subfolder of the output folder that the restored painting of `item` goes into, by the
// "output_group" and "use_cn" settings; empty for the output folder itself. Grouping by name
// needs the names-table entry of the character's base when the localised name is used: a
// missing one is a KeyError with the base in single quotes. Names from data pass through
// files::safe_component (ValueError for one that cannot be a folder name).
std::string group_folder(const PerInfo& item, const json::Json& setting, const NamesTable& names);

// The type subfolder of an index name: the first painting type, in a fixed order, it matches.
std::string type_folder(const std::string& name);

// The subfolder of the output folder that copied textures go into; empty for the folder itself.
std::string copy_folder(const json::Json& setting);

// The folder that exports into the folder the user chose write to: that folder, or its
// subfolder "Velmora-导出" when the "make_new_dir" setting is on. Makes nothing.
std::filesystem::path output_folder(const std::filesystem::path& chosen, const json::Json& setting);

// Readies the output folder of a batch export before anything is written into it: removes the
// temporaries that a killed export left there and, with `skip_exist`, takes out of `able` the
// items whose paintings the folder already holds. Gives how many were taken out.
std::size_t prepare_output(const std::filesystem::path& folder, PerWorkList& able, bool skip_exist);

// Why files of the item could not be read: "无法读取：" and their paths, separated by "，"; empty
// when there is none (PerInfo::unreadable).
std::string unreadable_reason(const PerInfo& item);

// The settings key that chooses how hard exported paintings are compressed: "small" or "fast".
inline constexpr std::string_view sk_png_compression = "png_compression";
// Its value in the settings; "small" when the key is absent or holds anything else.
PngCompression png_compression_setting(const json::Json& setting);

// One painting or texture that could not be written, and why.
struct RestoreFailure {
    std::string name;  // the item's index name
    std::string message;
};

// What a run came to. Read it once the run has ended.
struct RestoreSummary {
    std::size_t restored = 0;  // paintings written
    std::size_t copied = 0;    // textures copied
    std::size_t passed = 0;    // items without a texture, passed over in the copy phase
    std::vector<RestoreFailure> passed_over;  // those items, with why
    std::vector<RestoreFailure> failures;
    std::size_t skipped = 0;  // paintings the output folder already held, left out
    std::size_t unable = 0;   // not-restorable items neither copied nor failed; once finished
    bool finished = false;    // the run reached its final status

    ExportCounts counts() const { return {restored + copied, unable, skipped, failures.size()}; }
};

class RestoreThread {
  public:
    // `format` receives every status, progress value and request; it must outlive the run.
    // The lists are the caller's; the run copies their items as it starts. Settings and names
    // are copied.
    RestoreThread(int id_thread, std::string name, PerWorkList able, PerWorkList unable,
                  Reporter& format, json::Json setting, NamesTable names, std::string save_path);
    // Asks a started worker to stop and waits for it: the painting being written is completed,
    // nothing after it is written (paintings restored ahead of it are dropped).
    ~RestoreThread();
    RestoreThread(const RestoreThread&) = delete;
    RestoreThread& operator=(const RestoreThread&) = delete;

    // Runs run() on a thread of its own. A worker starts once: a second call is a RuntimeFailure.
    void start();
    // The export, on the calling thread. No exception leaves it.
    void run();
    // Waits for the thread that start() made, if any. Only the owner calls it.
    void join();

    void stop_(bool stop);
    // How many paintings are restored at the same time (at least one; by default as many as the
    // machine has cores). Whatever the number, files are written and reported in list order.
    // Meant for before the start.
    void set_jobs(unsigned jobs);
    unsigned jobs() const { return jobs_.load(); }
    // The memory the paintings restored at the same time may take together (see RestoreAhead);
    // by default memory::work_budget() as the run starts. Meant for before the start.
    void set_memory_budget(std::uint64_t bytes) { memory_budget_ = bytes; }
    // Where the description of each failure goes ("Kestrune: restore of NAME: reason");
    // standard error unless set. Set it before the start.
    void set_log(FailureSink log) { log_ = std::move(log); }
    // Where the run reads the time from, for its estimate of the time left; the steady clock
    // unless set. Set it before the start.
    void set_clock(std::function<TimeLeft::Clock::time_point()> clock) {
        clock_ = std::move(clock);
    }
    // Paintings that whoever filled the lists left out because the folder already held them:
    // counted as skipped in the result. Meant for before the start.
    void add_skipped(std::size_t skipped);
    // Makes the run ready its output folder first (prepare_output, with the "skip_exist"
    // setting), on its own thread. Meant for before the start.
    void set_prepare(bool prepare) { prepare_ = prepare; }
    // The first item whose painting (or copied texture) would replace a file of the run's
    // items, with why; none when no write of the run replaces one. Readies each item's save
    // path as the run does. For refusing a whole run before it starts: the run itself fails
    // such items one by one and writes the rest.
    std::optional<RestoreFailure> first_input_overwrite();
    // Both replace what the constructor was given; meant for before the start.
    void add_save_path(const std::string& save_path);
    void update_value(PerWorkList able, PerWorkList unable);

    // From start() (or the call of run()) until the run has ended.
    bool running() const { return running_.load(); }
    // The position of the item being restored.
    std::size_t index() const { return index_.load(); }
    int thread_id() const { return thread_id_; }
    const std::string& name() const { return name_; }
    std::string save_path() const;
    RestoreSummary summary() const;

  private:
    struct Options;
    void export_all();
    // The run works on copies of its items taken as it starts: names saved in the window
    // meanwhile, or files chosen there, reach the next run, and the window's items are never
    // written by the run.
    void take_snapshot();
    Options read_options() const;  // KeyError for a missing setting
    RunInputs gather_inputs() const;
    // Records in `item` where its painting goes and gives the folder, which is not made yet.
    // A name the run already wrote to gets its numbered form.
    std::string aim_restore(PerInfo& item, const Options& options, TakenNames& taken) const;
    void prepare(const Options& options);
    bool restore_phase(const Options& options);  // false when a stop ended the run
    TimeLeft::Clock::time_point now() const;
    void restore_one(PerInfo& item, const EncodedPainting& painting, const Options& options);
    // The items that files which could not be read left unrestorable are failures, each with
    // the files.
    void fail_unreadable();
    bool copy_phase(const Options& options);
    // Gives the status of its failure; empty when copied or passed over.
    std::string copy_one(PerInfo& item, const std::string& folder, const std::string& folder_error);
    // Standard error and the summary; the caller shows the status.
    void note_failure(const PerInfo& item, std::string_view what, const std::string& reason);
    void log(const std::string& line) const;
    void keep_made(const std::vector<std::filesystem::path>& folders);  // for the tidying below
    void remove_empty_made_folders();
    std::size_t able_size() const;
    std::pair<PerWorkList::Item, std::size_t> able_at(std::size_t i) const;  // item, list size
    PerWorkList able_list() const;
    PerWorkList unable_list() const;

    int thread_id_;
    std::string name_;
    Reporter& format_;
    FailureSink log_;
    std::function<TimeLeft::Clock::time_point()> clock_;
    const json::Json setting_;
    const NamesTable names_;

    mutable std::mutex mutex_;  // guards the lists, the folder and the summary
    PerWorkList able_;
    PerWorkList unable_;
    std::vector<std::filesystem::path> made_folders_;  // folders this run made
    std::string save_path_;
    RestoreSummary summary_;
    std::size_t unable_failed_ = 0;            // not-restorable items whose read or copy failed
    std::unique_ptr<const RunInputs> inputs_;  // the worker's own, from the start of export_all
    TakenNames written_;                       // the files of the run, on the worker only

    std::atomic<std::size_t> index_{0};
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> started_{false};
    std::atomic<unsigned> jobs_;
    std::atomic<bool> prepare_{false};
    std::atomic<std::uint64_t> memory_budget_{0};  // 0: the machine's
    std::thread thread_;
};

}  // namespace kestrune
