// A loopback server that takes connections and never answers.
#pragma once

#include <cstdint>

namespace kestrune::testing {

class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // The port it listens on; 0 when it could not listen.
    std::uint16_t port() const { return port_; }

  private:
    std::intptr_t socket_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace kestrune::testing
