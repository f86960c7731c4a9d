// The files a run reads, known by their identity, so that nothing the run writes replaces one of
// them: an export into the texture folder, or an output named like an input, fails instead of
// overwriting the input. Identity, not spelling: links and ".." are caught too.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/errors.h"
#include "platform/file_identity.h"

namespace kestrune {

class PerInfo;
class PerWorkList;

// A write refused because its target is an input of the same run; the message names the file.
class InputOverwriteError : public IoError {
  public:
    explicit InputOverwriteError(const std::filesystem::path& target);
};

class RunInputs {
  public:
    // Records a file the run reads; a path that names no file records nothing.
    void add(const std::filesystem::path& input);
    // Records a path held as UTF-8 text; the text of a missing path ("Empty") records nothing.
    void add_utf8(const std::string& input);
    // The texture and the mesh of an item, of every item of a list.
    void add_item(const PerInfo& item);
    void add_items(const PerWorkList& list);

    // The input, as it was recorded, that writing `target` would replace; none when it
    // replaces no input.
    std::optional<std::filesystem::path> replaced_by(const std::filesystem::path& target) const;
    // InputOverwriteError when writing `target` would replace an input.
    void check(const std::filesystem::path& target) const;

  private:
    std::map<files::FileIdentity, std::filesystem::path> inputs_;
};

}  // namespace kestrune
