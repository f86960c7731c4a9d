// A small HTTP server on 127.0.0.1 at a free port for the fetch tests: routes are set before it
// starts, it serves on a thread of its own and stops with the object.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace kestrune::testing {

class LocalHttpServer {
  public:
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the test server found no port");
        // The socket listens from here on, so requests wait in its queue until the loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalHttpServer() {
        // stop() only ends a loop that has started.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace kestrune::testing
