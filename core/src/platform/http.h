// HTTP GET over libcurl for the names tables fetched from localisation sources: http and https
// only, redirects followed, a capped body handed back as UTF-8 text.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace kestrune {

struct HttpResponse {
    long status = 0;
    std::string body;  // UTF-8
};

// The most a body may hold.
inline constexpr std::size_t http_max_body = std::size_t{64} << 20;

// GETs `url`. `timeout` bounds the whole fetch, from connecting to the body's last byte. Any
// status comes back as it is. ValueError, before any connection, for an address that is not
// http or https; IoError for everything else (no connection, time-out, a body over `max_body`
// as it came or once turned into UTF-8, a charset that cannot be turned into UTF-8), naming the
// address. Setting `cancel` makes a fetch give up within about a second, with an IoError.
HttpResponse http_get(const std::string& url,
                      std::chrono::seconds timeout = std::chrono::seconds(1000),
                      std::size_t max_body = http_max_body,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace kestrune
