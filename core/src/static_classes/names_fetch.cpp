// Fetching a names table from a localisation source.
#include "static_classes/names_fetch.h"

#include <exception>
#include <utility>

#include "base/errors.h"
#include "base/translation.h"
#include "platform/http.h"
#include "structs_classes/location_group.h"

namespace kestrune {

namespace {

json::Json fetch(const std::string& address, std::chrono::seconds timeout,
                 const std::atomic<bool>* cancel) {
    const HttpResponse response = http_get(address, timeout, http_max_body, cancel);
    if (response.status != 200)
        throw ValueError(fill(tr("没有加载任何数据：{url} 回答了状态码 {status}"),
                              {{"url", address}, {"status", std::to_string(response.status)}}));
    json::Json table;
    try {
        table = json::parse(response.body, address);
    } catch (const ValueError& e) {
        throw ValueError(fill(tr("没有加载任何数据：{url} 的内容不是 JSON（{reason}）"),
                              {{"url", address}, {"reason", e.what()}}));
    }
    if (auto fault = loaded_table_fault(table))
        throw ValueError(
            fill(tr("没有加载任何数据：{url} 的{fault}"), {{"url", address}, {"fault", *fault}}));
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
        out.error = fill(tr("没有加载任何数据：{url}"), {{"url", address}});
    }
    return out;
}

}  // namespace kestrune
