// Dragging a painting out as a PNG file.
#include "frame_classes/picture/drag_out.h"

#include <string>
#include <system_error>

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "base/errors.h"
#include "platform/files.h"

namespace kestrune {

namespace fs = std::filesystem;

// Makes a separate numbered folder for each drag inside the run's temporary folder, and runs the
// drag of a finished file as a copy. The folder has to exist and the file be written before the
// drag is started.
void DragOutFolder::remove_leftovers() {
    files::ProcessTempDir::remove_abandoned(prefix);
}

fs::path DragOutFolder::next_drag_folder() {
    const fs::path folder = dir_.path() / std::to_string(++drags_);
    std::error_code error;
    // create_directory gives false without an error when the folder exists; that counts as a
    // failure too, since the folder must be new.
    if (!fs::create_directory(folder, error) || error) {
        throw IoError("cannot make the folder " + files::to_utf8(folder) + ": " +
                      (error ? error.message() : std::string("it exists already")));
    }
    return folder;
}

bool drag_file_out(wxWindow* source, const fs::path& file) {
    wxFileDataObject data;
    data.AddFile(wxString::FromUTF8(files::to_utf8(file)));
    wxDropSource drop(data, source);
    return wxIsDragResultOk(drop.DoDragDrop(wxDrag_CopyOnly));
}

}  // namespace kestrune
