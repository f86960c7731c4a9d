// Saving the two data files while other windows may be saving them too: each save writes only
// what its window changed, over the file as it is at that moment.
#pragma once

#include <filesystem>

#include "formats/json_text.h"
#include "platform/file_lock.h"
#include "structs_classes/names_table.h"

namespace kestrune {

namespace fs = std::filesystem;

// The lock file that every save of a data file holds: ".<name>.lock" beside the file that a
// link at `file` ends at. It is never removed.
fs::path data_file_lock(const fs::path& file);

// Under the file's lock: reads setting.json as it is now, applies to it what `current` changed
// against `saved` (the map as this window last read or wrote it; a key that went is a change
// too, and "local_data" is compared source by source), writes it in the indented form through
// a link at `file`, and returns what was written, which the window takes as its own. A file
// that is missing gets this window's map. DataFileError, with nothing written, when the file
// cannot be read or parsed; IoError when it cannot be written. With `wait` not_at_all a lock
// that another save holds is files::LockBusy at once, with nothing read or written: a window
// tries again later rather than stop its event loop.
using LockWait = files::FileLock::Wait;
json::Json save_settings(const fs::path& file, const json::Json& saved, const json::Json& current,
                         LockWait wait = LockWait::until_free);

// The same for names.json, name by name, written in the given form.
enum class NamesForm { indented, compact };
NamesTable save_names(const fs::path& file, const NamesTable& saved, const NamesTable& current,
                      NamesForm form, LockWait wait = LockWait::until_free);

}  // namespace kestrune
