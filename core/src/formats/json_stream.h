// Reading JSON as the parser streams it past, without a document of the whole text: a names
// table goes straight into its map, other values are built under a budget of values that grows
// with the text's size, so that memory follows the result and not the shape of the text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/json_text.h"

namespace kestrune::json {

// Why a streamed read stopped.
struct StreamFault {
    enum class Kind { syntax, not_object, not_string, too_many_values, too_deep };
    Kind kind = Kind::syntax;
    // syntax: the parser's words; not_string: the member's key; too_many_values: the budget.
    std::string detail;
};

// Reads `text`, one JSON object whose values are all strings, handing each member to `take` as
// soon as it is read, in the order of the text. Stops at the first fault and returns it: the
// top level is not an object, a value is not a string, or the text is not JSON. Members handed
// over before a fault stay with the caller.
using TakeMember = std::function<void(std::string&& key, std::string&& value)>;
std::optional<StreamFault> read_string_members(std::string_view text, const TakeMember& take);

// The budget of a document built from a text of `size` bytes, in units: a scalar value costs
// one, an object or array container_cost (its own allocation besides its slot). Plenty for what
// people write by hand or programs write, yet a text of nothing but empty objects or tiny
// numbers builds a document of at most a few times its own size.
std::size_t value_budget(std::size_t size);
inline constexpr std::size_t container_cost = 8;

// `text` built as a document within value_budget(text.size()), nested at most max_depth deep. With
// `object_only` any other top level is refused before anything is built.
struct Built {
    Json value;
    std::optional<StreamFault> fault;
};
Built build(std::string_view text, bool object_only);

}  // namespace kestrune::json
