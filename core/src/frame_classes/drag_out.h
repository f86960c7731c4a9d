// Dragging a painting out of the program: the drop target gets a PNG file named as the single
// export names it, written into this run's own temporary folder only when the target asks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/dataobj.h>
#include <wx/window.h>

#include "platform/image.h"
#include "platform/png_writer.h"
#include "platform/process_temp_dir.h"
#include "structs_classes/per_info.h"

namespace kestrune {

// The folder of this run's dragged-out files: made on the first drag, removed when the last
// owner lets it go (at exit). A start removes the folders that crashed runs left.
class DragOutFolder {
  public:
    static constexpr const char* prefix = "kestrune-drag-";

    DragOutFolder() : dir_(prefix) {}
    // Removes the folders of earlier runs that no running process holds any more.
    static void remove_leftovers();

    // A new, empty subfolder for one drag, so that a target still reading an earlier file of
    // the same name never sees it replaced. IoError when it cannot be made.
    std::filesystem::path next_drag_folder();
    // The folder; empty until the first drag made it.
    const std::filesystem::path& made_path() const { return dir_.made_path(); }

  private:
    files::ProcessTempDir dir_;
    int drags_ = 0;
};

// One painting on its way out: the item names the file and is restored when the painting has
// not arrived by the time a target asks for it.
struct DragOutPainting {
    std::shared_ptr<const PerInfo> item;
    std::shared_ptr<const Image> painting;  // nullptr until it arrives
};

// The file list of one drag. Its one file is written (through write_atomic) the first time a
// target asks for the data, and only then.
class PaintingFileData : public wxFileDataObject {
  public:
    using Failure = std::function<void(const std::string& message)>;

    // IoError when the drag's folder cannot be made.
    PaintingFileData(std::shared_ptr<DragOutFolder> folder,
                     std::shared_ptr<DragOutPainting> painting, PngCompression mode,
                     Failure on_failure);

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    using wxFileDataObject::GetDataHere;
    using wxFileDataObject::GetDataSize;

    // The file the drag hands over, and whether it has been written.
    const std::filesystem::path& file() const { return file_; }
    bool written() const { return written_; }
    // Writes the file now if it is not written yet; false (and the failure reported) when it
    // cannot be.
    bool write() const;

  private:
    std::shared_ptr<DragOutFolder> folder_;  // keeps the folder while the drag lasts
    std::shared_ptr<DragOutPainting> painting_;
    PngCompression mode_;
    Failure on_failure_;
    std::filesystem::path file_;
    mutable bool written_ = false;
    mutable bool failed_ = false;
};

// Runs the drag of `data` from `source`; call it from a mouse handler while the button is down.
// Gives whether a target took the file.
bool drag_file_out(wxWindow* source, PaintingFileData& data);

}  // namespace kestrune
