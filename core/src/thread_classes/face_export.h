// Writing every face of one size onto the painting: the job (copies of the face canvas's state),
// the run itself, and the worker thread that runs it while the dialog stays usable.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "image/image.h"
#include "structs_classes/face_groups.h"

namespace kestrune {

// Everything a run needs, copied when it starts; the painting is shared, never changed.
struct FaceExportJob {
    int canvas_width = 0;
    int canvas_height = 0;
    int pos_x = 0;
    int pos_y = 0;
    int paint_x = 0;
    int paint_y = 0;
    int face_width = 0;
    int face_height = 0;
    std::string save_path;
    std::string cn_name;
    std::vector<std::string> painting_files;  // the painting's texture and mesh, never replaced
    std::shared_ptr<const Image> painting;
    bool alpha_paste = false;
    FaceGroups groups;
};

struct FaceExportSummary {
    std::vector<std::string> written;   // paths (UTF-8) in the order written
    std::vector<std::string> failures;  // one message per file that could not be read or written
};

using FaceStatus = std::function<void(const std::string& text)>;

// The output file of a face: "{cn_name}-{key}-{count}.png" as one safe path component.
std::string face_file_name(const std::string& cn_name, const std::string& key, int count);

// The first output file of the job that would replace one of its inputs (a face file, the
// painting's texture or mesh); none when no output would. The run itself fails such files one
// by one; this is for refusing the whole job before it starts.
std::optional<std::string> face_export_overwrite(const FaceExportJob& job);

// Reads a face file; read_png unless a test replaces it.
using ReadFace = std::function<Image(const std::filesystem::path& path)>;

// Writes "{cn_name}-{key}-{count}.png" into save_path for every face of the job's face size,
// counting every file of a group, so skipped ones leave gaps. A file that cannot be read or
// written is reported and passed over (a failed allocation as "内存不足：" and the file's
// label); the run ends with "接头完成", and the number of failures when there were any. Runs on
// the calling thread; no exception leaves it.
FaceExportSummary run_face_export(const FaceExportJob& job, const FaceStatus& status,
                                  const ReadFace& read_face = {});

// How a run is carried out on its worker: run_face_export, unless a test holds it.
using FaceExportRunner = std::function<void(const FaceExportJob&, const FaceStatus&)>;

// One run on a thread of its own. The status sink is called on that thread.
class FaceExportWorker {
  public:
    FaceExportWorker(FaceExportJob job, FaceStatus status, const FaceExportRunner& runner);
    // Lets the run finish: it works on copies, so nothing it needs goes away meanwhile.
    ~FaceExportWorker();
    FaceExportWorker(const FaceExportWorker&) = delete;
    FaceExportWorker& operator=(const FaceExportWorker&) = delete;

    bool running() const { return running_.load(); }
    // Waits for the end of the run.
    void join();

  private:
    FaceExportJob job_;
    FaceStatus status_;
    FaceExportRunner runner_;
    std::atomic<bool> running_{true};
    std::thread thread_;  // last: starts once everything above exists
};

// Every export of all faces, whichever face dialog started it, owned until it has ended. The
// owner outlives the dialogs (the main window holds it), so closing a dialog never waits for its
// export; only the owner's end does. One runs at a time, so no file is written by two at once.
class FaceExports {
  public:
    explicit FaceExports(FaceExportRunner runner = {});
    // Waits for every run still going.
    ~FaceExports();
    FaceExports(const FaceExports&) = delete;
    FaceExports& operator=(const FaceExports&) = delete;

    // Starts the run on a worker of its own; refused (false) while an earlier one runs.
    bool start(FaceExportJob job, FaceStatus status);
    bool running() const;
    // Waits for every run.
    void wait();

  private:
    FaceExportRunner runner_;
    std::vector<std::unique_ptr<FaceExportWorker>> workers_;
};

}  // namespace kestrune
