// Dragging a painting out as a PNG file.
#include "frame_classes/drag_out.h"

#include <string>
#include <utility>

#include <wx/dnd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/png_codec.h"
#include "thread_classes/quick_view.h"

namespace kestrune {

namespace fs = std::filesystem;

// Offers a painting to other programs as a PNG file whose path is fixed at the start of the drag
// and whose content is made on demand. The constructor makes a numbered folder and announces the
// path; requests for size or data during drag_file_out both lead to write. That restores the
// picture if it has not arrived, encodes it and keeps the outcome, so one drag writes or reports a
// failure only once.
void DragOutFolder::remove_leftovers() {
    files::ProcessTempDir::remove_abandoned(prefix);
}

fs::path DragOutFolder::next_drag_folder() {
    const fs::path folder = dir_.path() / std::to_string(++drags_);
    std::error_code error;
    // An existing folder gives false without an error code. It is refused too, because each drag
    // needs a folder of its own.
    if (!fs::create_directory(folder, error) || error) {
        throw IoError("cannot make the folder " + files::to_utf8(folder) + ": " +
                      (error ? error.message() : std::string("it exists already")));
    }
    return folder;
}

PaintingFileData::PaintingFileData(std::shared_ptr<DragOutFolder> folder,
                                   std::shared_ptr<DragOutPainting> painting, PngCompression mode,
                                   Failure on_failure)
    : folder_(std::move(folder)),
      painting_(std::move(painting)),
      mode_(mode),
      on_failure_(std::move(on_failure)) {
    // The name the single export proposes for the item.
    file_ = folder_->next_drag_folder() /
            files::from_utf8(PerInfo::export_file_name(painting_->item->cn_name));
    AddFile(wxString::FromUTF8(files::to_utf8(file_)));
}

bool PaintingFileData::write() const {
    if (written_ || failed_) return written_;
    // Runs inside the toolkit's drag handling: nothing may escape from here.
    written_ = run_guarded(
        "dragging a painting out",
        [this] {
            // The local pointer keeps the picture alive while it is encoded.
            std::shared_ptr<const Image> picture = painting_->painting;
            // The drop came before the painting: restore it now, the target is waiting.
            if (!picture)
                picture = std::make_shared<const Image>(preview_painting(*painting_->item));
            files::write_atomic(file_, encode_png(*picture, mode_));
        },
        [this](const std::string& message) {
            if (on_failure_) on_failure_(message);
        });
    // Remembers the failure, so the next request returns at once.
    failed_ = !written_;
    return written_;
}

size_t PaintingFileData::GetDataSize() const {
    // Size 0 tells the toolkit there is nothing to fetch when the file could not be written.
    return write() ? wxFileDataObject::GetDataSize() : 0;
}

bool PaintingFileData::GetDataHere(void* buffer) const {
    return write() && wxFileDataObject::GetDataHere(buffer);
}

bool drag_file_out(wxWindow* source, PaintingFileData& data) {
    // Only copying is offered, so a target cannot ask for a move.
    wxDropSource drop(data, source);
    return wxIsDragResultOk(drop.DoDragDrop(wxDrag_CopyOnly));
}

}  // namespace kestrune
