// Fuzz target: atlas text, cut against a small fixed texture, then named for saving.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "fuzz_input.h"
#include "static_classes/atlas_names.h"
#include "static_classes/image_deal.h"

using namespace kestrune;

// Cuts the fixed texture by the fuzzed text and names the pieces. A ValueError is an accepted
// answer to bad text; inputs with long numbers return -1, which keeps them out of the corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::as_text(data, size);
    if (fuzzing::has_long_number(text)) return -1;
    try {
        const AtlasPieces pieces = ImageWork::atlas_split_text(fuzzing::fixed_texture(), text);
        std::vector<std::string> names;
        for (const auto& [name, image] : pieces) names.push_back(name);
        const AtlasFileNames files = atlas_file_names(names);
        // Three pieces must give three file names.
        if (files.names.size() != names.size()) __builtin_trap();
    } catch (const ValueError&) {
    }
    return 0;
}
