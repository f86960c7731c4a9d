// HTTP GET against a local server: bodies and statuses, redirects, charsets turned into UTF-8,
// the body cap, refused schemes, and failures that name the address.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/errors.h"
#include "platform/http.h"
#include "static_classes/names_fetch.h"

#include "local_http_server.h"

namespace kestrune {
namespace {

using namespace std::chrono_literals;

TEST(Http, RefusedSchemes) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/names.json", "FILE:/etc/passwd",
                            "gopher://127.0.0.1/", "127.0.0.1/names.json", "names.json"}) {
        try {
            http_get(url, 1s);
            ADD_FAILURE() << url << " was fetched";
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "不支持的地址：" + std::string(url) + "（只能使用 http 或 https）");
        }
    }
    EXPECT_THROW(http_get("", 1s), ValueError);
}

using testing::LocalHttpServer;

const std::string table = R"({"a": "甲"})";

void routes(httplib::Server& s) {
    s.Get("/names", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(table, "application/json");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("no such table", "text/plain");
    });
    s.Get("/old", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/names"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("file:///etc/passwd");
    });
    s.Get("/gbk", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("\xd6\xd0\xce\xc4", "text/plain; charset=GBK");
    });
    s.Get("/latin1", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("caf\xe9", "text/plain; Charset=\"ISO-8859-1\"");
    });
    s.Get("/bad-gbk", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("\xd6", "text/plain; charset=GBK");
    });
    s.Get("/unknown-charset", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("x", "text/plain; charset=x-no-such-set");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(2000, 'x'), "text/plain");
    });
    // Without a length up front, so only the running count can stop it.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            const std::string part(500, 'y');
            for (int i = 0; i < 4; ++i)
                if (!sink.write(part.data(), part.size())) return false;
            sink.done();
            return true;
        });
    });
    // 500 characters of two bytes that take three each in UTF-8.
    s.Get("/gbk-grows", [](const httplib::Request&, httplib::Response& r) {
        std::string body;
        for (int i = 0; i < 500; ++i) body += "\xd6\xd0";
        r.set_content(body, "text/plain; charset=GBK");
    });
    // A byte every half second for a minute, until the client has gone. Not a type the server
    // compresses: its compressor would hold the bytes back, and it would not notice that the
    // client has gone.
    s.Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider(
            "application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                const auto until = std::chrono::steady_clock::now() + 60s;
                while (std::chrono::steady_clock::now() < until) {
                    if (!sink.write(" ", 1)) return false;
                    std::this_thread::sleep_for(500ms);
                }
                sink.write(table.data(), table.size());
                sink.done();
                return true;
            });
    });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(2500ms);
        r.set_content(table, "application/json");
    });
}

TEST(Http, StatusAndBody) {
    LocalHttpServer server(routes);
    const struct {
        const char* path;
        long status;
        std::string body;
    } cases[] = {
        {"/names", 200, table},     {"/missing", 404, "no such table"},
        {"/nothing-here", 404, ""}, {"/old", 200, table},
        {"/gbk", 200, "中文"},      {"/latin1", 200, "café"},
    };
    for (const auto& c : cases) {
        const HttpResponse r = http_get(server.url(c.path), 10s);
        EXPECT_EQ(r.status, c.status) << c.path;
        if (!c.body.empty()) {
            EXPECT_EQ(r.body, c.body) << c.path;
        }
    }
}

TEST(Http, BodyCap) {
    LocalHttpServer server(routes);
    EXPECT_EQ(http_get(server.url("/big"), 10s, 2000).body.size(), 2000u);
    for (const char* path : {"/big", "/big-chunked"}) {
        try {
            http_get(server.url(path), 10s, 1000);
            ADD_FAILURE() << path << " was not refused";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "回答内容超过上限（1000 字节）：" + server.url(path));
        }
    }
    // The cap holds for the body turned into UTF-8 too.
    EXPECT_EQ(http_get(server.url("/gbk-grows"), 10s, 1500).body.size(), 1500u);
    try {
        http_get(server.url("/gbk-grows"), 10s, 1499);
        ADD_FAILURE() << "the converted body was not refused";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "回答内容转换为 UTF-8 后超过上限（1499 字节）：" + server.url("/gbk-grows"));
    }
}

TEST(Http, FailuresNameTheAddress) {
    LocalHttpServer server(routes);
    const std::string cases[] = {
        "http://127.0.0.1:1/names",  // nothing listens there
        server.url("/to-file"),      // a redirect may not leave http
        server.url("/bad-gbk"),      // cut off in the middle of a character
        server.url("/unknown-charset"),
        server.url("/slow"),  // no data within the time-out
        "http://",
    };
    for (const auto& url : cases) {
        try {
            http_get(url, 1s);
            ADD_FAILURE() << url << " was fetched";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(url), std::string::npos) << e.what();
        }
    }
}

// The time-out is the whole fetch's: a server that keeps sending a byte now and then does not
// hold it beyond that. A cancelled fetch gives up as well.
TEST(Http, TheTimeOutBoundsTheWholeFetch) {
    LocalHttpServer server(routes);
    const std::string url = server.url("/trickle");
    try {
        http_get(url, 2s);
        ADD_FAILURE() << "the trickle was fetched";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "无法获取 " + url + "：超时（2 秒内没有完成）");
    }
    const std::atomic<bool> cancel{true};
    try {
        http_get(url, 10s, http_max_body, &cancel);
        ADD_FAILURE() << "the cancelled fetch went on";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "已取消获取 " + url);
    }
}

// A fetch that a server holds is given up once its stop flag is set, well before the time-out:
// the outcome says that it was cancelled, not that it timed out. The server sets the flag when
// the request has reached it and holds the answer back until the fetch has returned.
TEST(Http, AStoppedFetchGivesUpWhileTheServerHoldsIt) {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    LocalHttpServer server([&](httplib::Server& s) {
        s.Get("/hold", [&](const httplib::Request&, httplib::Response& r) {
            cancel = true;
            std::unique_lock lock(mutex);
            wake.wait_for(lock, 120s, [&] { return released; });
            r.set_content(table, "application/json");
        });
    });
    // Lets the held answers go however the test ends, before the server stops.
    struct Release {
        std::function<void()> run;
        ~Release() { run(); }
    } const release{[&] {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }};

    const std::string url = server.url("/hold");
    try {
        http_get(url, 60s, http_max_body, &cancel);
        ADD_FAILURE() << "the stopped fetch went on";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "已取消获取 " + url);
    }

    // The same through the names table fetch, which reports instead of throwing.
    cancel = false;
    const FetchedTable fetched = fetch_names_table(url, 60s, &cancel);
    EXPECT_FALSE(fetched.table.has_value());
    EXPECT_EQ(fetched.error, "已取消获取 " + url);
}

}  // namespace
}  // namespace kestrune
