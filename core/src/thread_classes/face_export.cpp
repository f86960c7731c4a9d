// The export of all faces of one size.
#include "thread_classes/face_export.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <new>

#include "base/guard.h"
#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/restore_footprint.h"
#include "structs_classes/face_canvas.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

namespace {

// The painting with one face on it, as the canvas composes it.
Image compose(const FaceExportJob& job, const Image& face) {
    return FaceCanvas::compose(job.canvas_width, job.canvas_height, job.painting.get(), job.paint_x,
                               job.paint_y, face, job.pos_x, job.pos_y, job.alpha_paste);
}

// Gathers the painting's files and each face path of each group, including faces that a run later
// skips for their size. The advance check and the run both build their protected set here, so they
// judge an output by the same inputs.
RunInputs job_inputs(const FaceExportJob& job) {
    RunInputs inputs;
    for (const auto& file : job.painting_files) inputs.add_utf8(file);
    for (const auto& group : job.groups) {
        for (const auto& path : group.second) inputs.add_utf8(path);
    }
    return inputs;
}

std::string finish_text(std::size_t failures) {
    if (failures == 0) return tr("接头完成");
    return fill(tr("接头完成，{count}个文件失败"), {{"count", std::to_string(failures)}});
}

}  // namespace

// The parts are joined before cleaning, so the whole name becomes one component: name "A", key "1"
// and count 3 pass "A-1-3.png" to safe_component.
std::string face_file_name(const std::string& cn_name, const std::string& key, int count) {
    return files::safe_component(cn_name + "-" + key + "-" + std::to_string(count) + ".png");
}

std::optional<std::string> face_export_overwrite(const FaceExportJob& job) {
    const RunInputs inputs = job_inputs(job);
    const std::filesystem::path folder = files::from_utf8(job.save_path);
    for (const auto& group : job.groups) {
        // Goes by position alone and opens no face, so the name of a face that the run would skip
        // for its size is tested too. The numbering from 1 must match the count in
        // run_face_export, or the two would speak of different files.
        for (std::size_t count = 1; count <= group.second.size(); ++count) {
            const std::filesystem::path target =
                folder /
                files::from_utf8(face_file_name(job.cn_name, group.first, static_cast<int>(count)));
            if (inputs.replaced_by(target)) return files::to_utf8(target);
        }
    }
    return std::nullopt;
}

FaceExportSummary run_face_export(const FaceExportJob& job, const FaceStatus& status,
                                  const ReadFace& read_face) {
    FaceExportSummary summary;
    const RunInputs inputs = job_inputs(job);
    // The sink gets a guard of its own, so a status call that throws neither stops the run nor
    // counts as a failed face.
    const auto say = [&](const std::string& text) {
        run_guarded("face export status", [&] { status(text); });
    };
    const std::filesystem::path folder = files::from_utf8(job.save_path);
    const bool made = run_guarded(
        "face export", [&] { files::make_folders(folder); },
        [&](const std::string& message) {
            summary.failures.push_back(message);
            say(fill(tr("接头失败：{reason}"), {{"reason", message}}));
        });
    // Without the folder no face could be written. The run ends with this one failure and without
    // the closing text.
    if (!made) return summary;

    for (const auto& group : job.groups) {
        const std::string& key = group.first;
        const auto& paths = group.second;
        int count = 0;
        for (const auto& path : paths) {
            // Counted before anything can skip or fail: of three faces with the second of another
            // size, the files numbered 1 and 3 are written.
            ++count;
            const std::string label = job.cn_name + "-" + key + "-" + std::to_string(count);
            const auto failed = [&](const std::string& message) {
                summary.failures.push_back(message);
                say(fill(tr("接头失败：{reason}"), {{"reason", message}}));
            };
            run_guarded(
                label,
                [&] {
                    try {
                        const std::filesystem::path file = files::from_utf8(path);
                        const Image face = (read_face ? read_face(file) : read_png(file)).to_rgba();
                        // Leaves only the guarded lambda. A face of another size is neither
                        // written nor a failure, and no status mentions it.
                        if (face.width() != job.face_width || face.height() != job.face_height)
                            return;
                        const Image canvas = compose(job, face);
                        say(fill(tr("正在接头：{name}"), {{"name", label}}));
                        const std::filesystem::path target =
                            folder / files::from_utf8(face_file_name(job.cn_name, key, count));
                        // Must come before write_png, since afterwards the input would already be
                        // replaced. A refusal goes through failed, and the loop moves on to the
                        // next face.
                        inputs.check(target);
                        write_png(target, canvas);
                        summary.written.push_back(files::to_utf8(target));
                    } catch (const std::bad_alloc&) {
                        std::cerr << "Kestrune: " << label << ": out of memory" << std::endl;
                        failed(out_of_memory_text(label));
                    }
                },
                failed);
        }
    }
    say(finish_text(summary.failures.size()));
    return summary;
}

FaceExportWorker::FaceExportWorker(FaceExportJob job, FaceStatus status,
                                   const FaceExportRunner& runner)
    : job_(std::move(job)), status_(std::move(status)), runner_(runner), thread_([this] {
          run_guarded("face export worker", [this] { runner_(job_, status_); });
          // Set after the guarded call, so a runner that throws also ends as not running and a
          // later start is not refused forever.
          running_ = false;
      }) {}

FaceExportWorker::~FaceExportWorker() {
    join();
}

void FaceExportWorker::join() {
    // A thread can be joined once only. The test lets the destructor follow an earlier wait()
    // without harm.
    if (thread_.joinable()) thread_.join();
}

FaceExports::FaceExports(FaceExportRunner runner) : runner_(std::move(runner)) {
    // The default runner drops the summary, so the starter learns of the outcome through the
    // status texts alone.
    if (!runner_) {
        runner_ = [](const FaceExportJob& job, const FaceStatus& status) {
            run_face_export(job, status);
        };
    }
}

FaceExports::~FaceExports() {
    wait();
}

bool FaceExports::start(FaceExportJob job, FaceStatus status) {
    // The list of workers has no lock, so start, running and wait belong on one thread.
    if (running()) return false;
    workers_.clear();  // all have ended: joining them does not wait
    workers_.push_back(
        std::make_unique<FaceExportWorker>(std::move(job), std::move(status), runner_));
    return true;
}

bool FaceExports::running() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const auto& worker) { return worker->running(); });
}

void FaceExports::wait() {
    // Joined workers stay in the list until the next start clears them; running() already gives
    // false for them.
    for (auto& worker : workers_) worker->join();
}

}  // namespace kestrune
