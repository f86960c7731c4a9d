// The silent server on BSD sockets, or on Winsock.
#include "silent_server.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kestrune::testing {

namespace {

#ifdef _WIN32
using Socket = SOCKET;
using Length = int;
const Socket no_socket = INVALID_SOCKET;
void close_socket(Socket s) {
    closesocket(s);
}
#else
using Socket = int;
using Length = socklen_t;
const Socket no_socket = -1;
void close_socket(Socket s) {
    close(s);
}
#endif

}  // namespace

// Until every step has succeeded port_ stays 0, which also tells the destructor that there is no
// socket to close. The code never accepts a connection: the system completes it from the listen
// queue, so a client connects and then waits for an answer.
SilentServer::SilentServer() {
#ifdef _WIN32
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
#endif
    const Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == no_socket) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Length length = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    // The address has port 0, so bind picks a free one and getsockname writes it back into
    // address, in network byte order.
    if (bind(s, any, length) != 0 || listen(s, 4) != 0 || getsockname(s, any, &length) != 0) {
        close_socket(s);
        return;
    }
    socket_ = static_cast<std::intptr_t>(s);
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
    if (port_ != 0) close_socket(static_cast<Socket>(socket_));
#ifdef _WIN32
    WSACleanup();
#endif
}

}  // namespace kestrune::testing
