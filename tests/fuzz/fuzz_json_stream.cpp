// Fuzz target: bytes read as a data file is, through the charset guess (UTF-16, UTF-8, mixed,
// GBK and GB18030) and the streamed readers. A names table read from the stream must equal the
// one read through a document, and the settings must survive their own text form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/json_stream.h"
#include "formats/json_text.h"
#include "fuzz_input.h"
#include "platform/text_file.h"
#include "structs_classes/data_files.h"
#include "structs_classes/location_group.h"
#include "structs_classes/names_table.h"

using namespace kestrune;
using json::Json;

namespace {

std::optional<std::string> as_utf8(std::string_view bytes, const char* charset) {
    try {
        return text_file_to_utf8(std::string(bytes), "fuzz input", charset);
    } catch (const ValueError&) {
        return std::nullopt;
    }
}

void read_text(const std::string& text) {
    std::optional<NamesTable> streamed;
    try {
        streamed = NamesTable::from_text(text, "fuzz input");
    } catch (const ValueError&) {
    }
    try {
        const Json loaded = parse_loaded_table(text, "fuzz input");
        if (!streamed || loaded != streamed->to_json()) __builtin_trap();
    } catch (const ValueError&) {
        if (streamed) __builtin_trap();
    }

    std::optional<Json> document;
    try {
        document = json::parse(text, "fuzz input", json::Top::object);
    } catch (const ValueError&) {
        // Refused before the end (a wrong kind, the budget): a table read from the stream may
        // stop later or not at all, but never holds a value of the wrong kind.
        return;
    }
    if (streamed && NamesTable::from_json(*document, "fuzz input") != *streamed) __builtin_trap();
    std::vector<std::string> warnings;
    const Json settings = normalise_settings(*document, warnings);
    Json again;
    try {
        again = json::parse(json::to_indented(settings), "indented", json::Top::object);
    } catch (const ValueError&) {
        return;  // a text of much white space has a larger budget than its indented form
    }
    if (again != settings) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::as_text(data, size);
    for (const char* charset : {"UTF-8", "GBK", "GB18030"}) {
        if (const std::optional<std::string> text = as_utf8(bytes, charset)) read_text(*text);
    }
    return 0;
}
