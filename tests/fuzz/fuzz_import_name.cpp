// Fuzz target: the import's handling of a file name. The first byte picks a painting-type
// pattern and texture or mesh, the first line is the text to delete, the rest the file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/regex.h"
#include "fuzz_input.h"
#include "static_classes/file_read.h"
#include "static_classes/static_data.h"

using namespace kestrune;

namespace {

constexpr int pattern_count = GlobalData::fif_other_skin() + 1;

const std::vector<rx::Regex>& patterns() {
    static const std::vector<rx::Regex> all = [] {
        std::vector<rx::Regex> out;
        for (int i = 0; i < pattern_count; ++i) {
            out.emplace_back(GlobalData::tex_import_pattern(i));
            out.emplace_back(GlobalData::mesh_import_pattern(i));
        }
        return out;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return -1;
    const rx::Regex& pattern = patterns()[data[0] % patterns().size()];
    const std::string_view rest = fuzzing::as_text(data + 1, size - 1);
    const std::size_t split = rest.find('\n');
    const std::string replace_str(rest.substr(0, split));
    const std::string name(split == std::string_view::npos ? rest : rest.substr(split + 1));

    (void)import_passes(pattern, name);
    const std::string key = import_key(name, replace_str);
    // The key is the stem with pieces taken out: never longer than the name.
    if (key.size() > name.size()) __builtin_trap();
    return 0;
}
