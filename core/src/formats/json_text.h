// JSON reading, and the two text forms the program writes its data files in (indented and
// compact, both pure ASCII, member order kept).
#pragma once

#include <cstdint>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "formats/json_object.h"
#include "platform/files.h"

namespace kestrune::json {

namespace fs = std::filesystem;

// Objects keep their members in order and find them through a hash index.
using Json = nlohmann::basic_json<IndexedMap>;

// Arrays and objects nested deeper than this are refused: writing, comparing and copying values
// recurse once a level.
inline constexpr int max_depth = 512;

// What a text must hold at its top level.
enum class Top { any, object };

// Parses `text` in time linear in its length, building no more than value_budget(text.size())
// allows (json_stream.h); a key that comes twice keeps its first place and its last value.
// ValueError naming `what` (usually the file) and the line and column at fault, also for nesting
// deeper than max_depth; for a top level that is not an object when `top` asks for one (refused
// before anything is built); and for more values than the budget.
Json parse(std::string_view text, std::string_view what, Top top = Top::any);

// The largest JSON file read: a names table of a million keys stays well below it, so a larger
// file is none of ours.
inline constexpr std::uint64_t max_file_size = std::uint64_t{256} << 20;

// The whole text of a JSON file as UTF-8, whatever charset it came in (text_file.h): IoError
// when it cannot be read or is larger than max_file_size (naming its size), ValueError when it
// is not text.
std::string read_text_file(const fs::path& path);

// Reads and parses a whole file: the failures of read_text_file and parse, and an IoError that
// says so when memory runs out.
Json read_file(const fs::path& path, Top top = Top::any);

// IoError saying that memory ran out while `what` was read.
[[noreturn]] void throw_out_of_memory(std::string_view what);

// `read()`, with running out of memory told as throw_out_of_memory does.
template <class Read>
auto out_of_memory_told(std::string_view what, Read&& read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw_out_of_memory(what);
    }
}

// Four spaces per level, one member or element per line, no line break at the end.
std::string to_indented(const Json& value);

// Everything on one line: {"a": 1, "b": [1, 2]}.
std::string to_compact(const Json& value);

// Replace the whole file atomically with the text form of `value`, its lines ending the
// platform's way (CR LF on Windows). read_file takes either line end on every platform. A link
// at `path` is treated as `links` says (see files::write_atomic).
void write_indented(const fs::path& path, const Json& value,
                    files::Links links = files::Links::replace);
void write_compact(const fs::path& path, const Json& value,
                   files::Links links = files::Links::replace);

}  // namespace kestrune::json
