// HTTP GET over libcurl (OpenSSL on Linux, Schannel on Windows); the charset of the answer is
// turned into UTF-8 by charset.h.
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"
#include "platform/charset.h"

namespace kestrune {

namespace {

// A longer chain makes curl_easy_perform fail, and http_get reports it through its general
// IoError.
constexpr long max_redirects = 10;
// Applied to redirects as well: refuse_other_schemes sees just the first address, so without this
// list curl's own defaults would decide where a Location header may lead.
constexpr const char* allowed_protocols = "http,https";

void global_init() {
    // Once per process; a function-local static makes it safe from any thread.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    // The code is kept in the static, so after a failed start every later call throws again
    // without a new attempt.
    if (code != CURLE_OK)
        throw IoError(
            fill(tr("无法初始化网络库：{reason}"), {{"reason", curl_easy_strerror(code)}}));
}

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// The scheme of an address ("http" of "HTTP://a"), lower-cased; empty when it names none.
std::string scheme_of(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view scheme = url.substr(0, colon);
    // A colon further on does not count as a scheme's end: "a/b:c" gives empty because of the
    // slash, while "host:80" gives "host". refuse_other_schemes turns both away.
    if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return {};
    return lower_ascii(scheme);
}

void refuse_other_schemes(const std::string& url) {
    const std::string scheme = scheme_of(url);
    if (scheme != "http" && scheme != "https")
        throw ValueError(fill(tr("不支持的地址：{url}（只能使用 http 或 https）"), {{"url", url}}));
}

// Filled by write_body during the transfer. body never grows past max_body, and the subtraction in
// write_body relies on that.
struct BodySink {
    std::string body;
    std::size_t max_body;
    bool overflow = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t length = size * count;
    // Compares with the room left, because adding the sizes could wrap around. With max_body 10
    // and 8 bytes held, a piece of 2 fits and one of 3 overflows.
    if (length > sink->max_body - sink->body.size()) {
        // Taking less than offered makes curl abort the transfer.
        sink->overflow = true;
        return 0;
    }
    sink->body.append(data, length);
    return length;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The charset parameter of a Content-Type value, when it declares one.
std::optional<std::string> declared_charset(const char* content_type) {
    if (content_type == nullptr) return std::nullopt;
    std::string_view rest(content_type);
    // Takes one parameter per round: "text/html; charset=GBK" first yields "text/html", skipped
    // for want of an equals sign, then "charset=GBK". The first non-empty charset wins.
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const std::string_view part = trimmed(rest.substr(0, semicolon));
        rest =
            semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        const auto equals = part.find('=');
        if (equals == std::string_view::npos) continue;
        if (lower_ascii(trimmed(part.substr(0, equals))) != "charset") continue;
        std::string_view value = trimmed(part.substr(equals + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return std::string(value);
    }
    return std::nullopt;
}

// ASCII bytes mean the same in UTF-8, so http_get hands such bodies on without conversion.
bool is_utf8_compatible(const std::string& charset) {
    const std::string name = lower_ascii(charset);
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

// curl asks about once a second, also while it waits for a silent server.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero answer makes curl stop with CURLE_ABORTED_BY_CALLBACK, which http_get reports as
    // a cancelled fetch.
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

HttpResponse http_get(const std::string& url, std::chrono::seconds timeout, std::size_t max_body,
                      const std::atomic<bool>* cancel) {
    if (url.empty()) throw ValueError(tr("地址为空（只能使用 http 或 https 地址）"));
    // Comes before global_init, so a wrong address is a ValueError even where the library cannot
    // start.
    refuse_other_schemes(url);
    global_init();

    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw IoError(fill(tr("无法获取 {url}：无法创建网络连接"), {{"url", url}}));

    BodySink sink{{}, max_body};
    char error[CURL_ERROR_SIZE] = {};
    const long seconds = static_cast<long>(timeout.count());
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowed_protocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, allowed_protocols);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, max_redirects);
    // The whole fetch, not only the connection or each wait: a server that trickles a byte now
    // and then must not hold it for ever.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, seconds);
    // curl leaves the progress callback uncalled by default; without this line setting cancel
    // would have no effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
    // Lets curl refuse a body whose announced length is too large; write_body catches one that
    // comes without a length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body));
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Kestrune");
    // Keeps curl from using signals for its time-outs, which is unsafe when several threads run.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode code = curl_easy_perform(h);
    // Tested before the other codes: when write_body refuses a piece, curl reports a write error,
    // which would hide the real reason.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED)
        throw IoError(fill(tr("回答内容超过上限（{limit}）：{url}"),
                           {{"limit", size_text(max_body)}, {"url", url}}));
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw IoError(fill(tr("已取消获取 {url}"), {{"url", url}}));
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw IoError(fill(tr("无法获取 {url}：超时（{seconds} 秒内没有完成）"),
                           {{"url", url}, {"seconds", std::to_string(seconds)}}));
    if (code != CURLE_OK) {
        // The buffer starts zeroed, so an empty one means curl left no detail and the code's
        // general text serves.
        const std::string reason = error[0] != '\0' ? error : curl_easy_strerror(code);
        throw IoError(fill(tr("无法获取 {url}：{reason}"), {{"url", url}, {"reason", reason}}));
    }

    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    // The text belongs to the curl handle and stays null without a Content-Type header;
    // declared_charset accepts null and returns a copy.
    char* content_type = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type);
    const std::optional<std::string> charset = declared_charset(content_type);
    // With no charset declared, the body is taken as UTF-8. Conversion gets max_body again because
    // text can grow: a two-byte GBK character usually becomes three bytes.
    if (charset && !is_utf8_compatible(*charset))
        response.body = convert_to_utf8(sink.body, *charset, url, max_body);
    else
        response.body = std::move(sink.body);
    return response;
}

}  // namespace kestrune
