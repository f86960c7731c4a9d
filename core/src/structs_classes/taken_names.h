// The files one run writes. A name asked for again, spelled the same, gets the same path, so the
// later painting replaces the earlier as it always has. A name that only the file system takes
// for one already given (on Windows "hero" after "Hero": names there ignore case) gets the
// numbered form of clashing names, " #2", " #3", ... before its extension, as atlas pieces of
// one name do; so two paintings that are two files on Linux are two files on Windows too.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/file_names.h"

namespace kestrune {

class TakenNames {
  public:
    // Where the run writes the file it would write at `path`.
    std::filesystem::path take(const std::filesystem::path& path);

  private:
    std::map<std::string, std::filesystem::path> given_;  // path asked for (UTF-8) -> given
    files::NameSet taken_;                                // the paths given (UTF-8)
};

}  // namespace kestrune
