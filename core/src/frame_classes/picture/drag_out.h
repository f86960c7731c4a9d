// Dragging a painting out of the program: the drop target gets a PNG file named as the single
// export names it, in this run's own temporary folder. The file is written on a worker before
// the drag starts: a target asks for the data inside the toolkit's drag handling on the GUI
// thread and must have it at once, and GTK starts a drag only from a mouse event with the
// button down, so the drag begins with a later movement once the file is there.
#pragma once

#include <filesystem>
#include <memory>

#include <wx/window.h>

#include "image/image.h"
#include "platform/process_temp_dir.h"
#include "structs_classes/per_info.h"

namespace kestrune {

// The folder of this run's dragged-out files: made on the first drag, made again when it has
// gone meanwhile, removed when the last owner lets it go (at exit). A start removes the folders
// that crashed runs left.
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

// The file of one drag on its way: the painting is obtained (unless the drag's source had it),
// then encoded and written on a worker; the drag runs once it is ready.
struct DragOutFile {
    enum class State { awaiting_painting, writing, ready, failed };

    std::shared_ptr<const PerInfo> item;
    std::shared_ptr<const Image> painting;  // as the source gave it; nullptr when obtained
    std::filesystem::path file;
    State state = State::awaiting_painting;

    bool preparing() const { return state == State::awaiting_painting || state == State::writing; }
};

// Runs the drag of the written `file` from `source`; call it from a mouse handler while the
// button is down. Gives whether a target took the file.
bool drag_file_out(wxWindow* source, const std::filesystem::path& file);

}  // namespace kestrune
