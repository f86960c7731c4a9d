// Showing a folder in the desktop's file browser: the one place that knows how each system is
// asked to do it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrune {

// One request to the desktop to show a folder. Making it starts the desktop's launcher with the
// folder as its one argument, never through a shell; whether that worked may be known only
// once the launcher has ended, which outcome() tells without waiting.
class FolderOpening {
  public:
    // `folder` is made absolute first, so that a name starting with '-' is no option.
    explicit FolderOpening(const std::filesystem::path& folder);
    FolderOpening(const FolderOpening&) = delete;
    FolderOpening& operator=(const FolderOpening&) = delete;

    // No value while the launcher still runs; then an empty text when the folder was shown, or
    // why it was not.
    std::optional<std::string> outcome();

  private:
    std::optional<std::string> outcome_;
    long process_ = -1;  // the launcher's process id while it runs
};

}  // namespace kestrune
