// Fetching a names table from a localisation source.
#include "static_classes/names_fetch.h"

#include <exception>
#include <utility>

#include "platform/errors.h"
#include "platform/http.h"
#include "structs_classes/location_group.h"

namespace kestrune {

namespace {

json::Json fetch(const std::string& address, std::chrono::seconds timeout,
                 const std::atomic<bool>* cancel) {
    const HttpResponse response = http_get(address, timeout, http_max_body, cancel);
    if (response.status != 200)
        throw ValueError("没有加载任何数据：" + address + " 回答了状态码 " +
                         std::to_string(response.status));
    json::Json table;
    try {
        table = json::parse(response.body, address);
    } catch (const ValueError& e) {
        throw ValueError("没有加载任何数据：" + address + " 的内容不是 JSON（" + e.what() + "）");
    }
    if (auto fault = loaded_table_fault(table))
        throw ValueError("没有加载任何数据：" + address + " 的" + *fault);
    return table;
}

}  // namespace

FetchedTable fetch_names_table(const std::string& address, std::chrono::seconds timeout,
                               const std::atomic<bool>* cancel) {
    FetchedTable out;
    try {
        out.table = fetch(address, timeout, cancel);
    } catch (const std::exception& e) {
        out.error = e.what();
    } catch (...) {
        out.error = "没有加载任何数据：" + address;
    }
    return out;
}

}  // namespace kestrune
