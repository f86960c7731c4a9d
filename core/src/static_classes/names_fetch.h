// Fetching a localisation source's names table: the GET, its status, the JSON and the table's
// shape checked in one go, so that a worker thread does all of it and hands over one outcome.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "formats/json_text.h"

namespace kestrune {

struct FetchedTable {
    std::optional<json::Json> table;  // an object of strings, when the fetch worked
    std::string error;                // why nothing was loaded, otherwise
};

// Never throws. `cancel` is http_get's: a cancelled fetch comes back with an error.
FetchedTable fetch_names_table(const std::string& address, std::chrono::seconds timeout,
                               const std::atomic<bool>* cancel = nullptr);

}  // namespace kestrune
