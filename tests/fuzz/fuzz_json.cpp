// Fuzz target: JSON bytes read as a names table and as a settings map, written in both text
// forms and read back; every finite value must come back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/json_text.h"
#include "fuzz_input.h"
#include "structs_classes/data_files.h"
#include "structs_classes/names_table.h"
#include "structs_classes/setting_structs.h"

using namespace kestrune;
using json::Json;

namespace {

bool all_finite(const Json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (!all_finite(item)) return false;
        }
    }
    return true;
}

// Both text forms must read back as the very value that was written.
void round_trip(const Json& value) {
    if (!all_finite(value)) return;
    if (json::parse(json::to_indented(value), "indented") != value) __builtin_trap();
    if (json::parse(json::to_compact(value), "compact") != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json value;
    try {
        value = json::parse(fuzzing::as_text(data, size), "fuzz input");
    } catch (const ValueError&) {
        return 0;
    }
    round_trip(value);
    if (!value.is_object()) return 0;

    try {
        const NamesTable names = NamesTable::from_json(value, "fuzz input");
        round_trip(names.to_json());
        if (NamesTable::from_json(json::parse(json::to_indented(names.to_json()), "names"),
                                  "names") != names)
            __builtin_trap();
    } catch (const ValueError&) {
    }

    const SettingHolder holder(value);
    round_trip(holder.to_dict());
    std::vector<std::string> warnings;
    const Json settings = normalise_settings(value, warnings);
    round_trip(settings);
    std::vector<std::string> again;
    if (normalise_settings(settings, again) != settings || !again.empty()) __builtin_trap();
    return 0;
}
