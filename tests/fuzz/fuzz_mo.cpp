// Fuzz target: bytes read as a compiled translation catalog. A damaged catalog is refused with a
// ValueError, never read past its end; every entry of one that reads is found by its source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/errors.h"
#include "formats/mo_catalog.h"
#include "fuzz_input.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const MoCatalog catalog =
            MoCatalog::parse(std::string(fuzzing::as_text(data, size)), "fuzz input");
        for (const auto& [source, translation] : catalog.entries()) {
            if (!catalog.find(source) || translation.empty()) __builtin_trap();
        }
    } catch (const ValueError&) {
    }
    return 0;
}
