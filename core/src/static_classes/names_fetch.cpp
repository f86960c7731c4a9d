// Fetching a names table from a localisation source.
#include "static_classes/names_fetch.h"

#include <exception>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/translation.h"
#include "platform/http.h"
#include "structs_classes/location_group.h"

namespace kestrune {

namespace {

// Gives the parsed table or throws. A status other than 200, or a body that parse_loaded_table
// turns down with an Error, becomes a ValueError with a translated text; what http_get itself
// throws passes through unchanged.
json::Json fetch(const std::string& address, std::chrono::seconds timeout,
                 const std::atomic<bool>* cancel) {
    const HttpResponse response = http_get(address, timeout, http_max_body, cancel);
    if (response.status != 200)
        throw ValueError(fill(tr("没有加载任何数据：{url} 回答了状态码 {status}"),
                              {{"url", address}, {"status", std::to_string(response.status)}}));
    try {
        return parse_loaded_table(response.body, address);
    } catch (const Error& e) {
        throw ValueError(fill(tr("没有加载任何数据：{reason}"), {{"reason", e.what()}}));
    }
}

}  // namespace

FetchedTable fetch_names_table(const std::string& address, std::chrono::seconds timeout,
                               const std::atomic<bool>* cancel) {
    FetchedTable out;
    try {
        // The table is set only once fetch has returned, so a throw leaves it empty and one of the
        // handlers fills in the error.
        out.table = fetch(address, timeout, cancel);
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would also catch bad_alloc and
        // report its bare what() without the address.
        out.error = fill(tr("内存不足，没有加载任何数据：{url}"), {{"url", address}});
    } catch (const std::exception& e) {
        out.error = e.what();
    } catch (...) {
        out.error = fill(tr("没有加载任何数据：{url}"), {{"url", address}});
    }
    return out;
}

}  // namespace kestrune
