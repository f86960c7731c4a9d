// The inputs of a run, by identity.
#include "structs_classes/run_inputs.h"

#include "base/translation.h"
#include "platform/files.h"
#include "structs_classes/per_info.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

// Maps the identity of each input file to the path it was recorded under. A target is judged by
// looking up its own identity in that map, so the inputs must be added before targets are checked.
InputOverwriteError::InputOverwriteError(const std::filesystem::path& target)
    : IoError(fill(tr("不能覆盖本次用到的输入文件：{path}"), {{"path", files::to_utf8(target)}})) {}

void RunInputs::add(const std::filesystem::path& input) {
    // emplace keeps the first path recorded for an identity, so a second link to the same file
    // changes nothing.
    if (const auto identity = files::file_identity(input)) inputs_.emplace(*identity, input);
}

void RunInputs::add_utf8(const std::string& input) {
    if (input.empty() || input == empty_path) return;
    add(files::from_utf8(input));
}

void RunInputs::add_item(const PerInfo& item) {
    add_utf8(item.tex_path());
    add_utf8(item.mesh_path());
}

void RunInputs::add_items(const PerWorkList& list) {
    for (const auto& item : list.items()) add_item(*item);
}

std::optional<std::filesystem::path> RunInputs::replaced_by(
    const std::filesystem::path& target) const {
    if (inputs_.empty()) return std::nullopt;
    const auto identity = files::file_identity(target);
    // A target without an identity is no existing file, so writing it replaces nothing.
    if (!identity) return std::nullopt;
    const auto found = inputs_.find(*identity);
    if (found == inputs_.end()) return std::nullopt;
    return found->second;
}

void RunInputs::check(const std::filesystem::path& target) const {
    if (replaced_by(target)) throw InputOverwriteError(target);
}

}  // namespace kestrune
