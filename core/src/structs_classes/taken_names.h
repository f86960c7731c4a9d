// The files one run writes. Every file asked for gets a name of its own: one that the file system
// takes for a name already given (the same spelling, or on Windows "hero" after "Hero": names
// there ignore case) gets the numbered form of clashing names, " #2", " #3", ... before its
// extension, as atlas pieces of one name do. So two paintings that a names table gives one name
// are two files, and two paintings that are two files on Linux are two files on Windows too.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_names.h"

namespace kestrune {

class TakenNames {
  public:
    // Where the run writes the file it would write at `path`; asked in the order of the run's
    // list, so that the numbers never depend on which painting is ready first.
    std::filesystem::path take(const std::filesystem::path& path);

  private:
    files::NameSet taken_;  // the paths given (UTF-8)
};

}  // namespace kestrune
