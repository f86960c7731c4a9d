// The console on POSIX systems: isatty, and the width from the terminal driver.
#ifndef _WIN32

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace kestrune::terminal {

void prepare_console() {}

bool stderr_is_terminal() {
    return isatty(STDERR_FILENO) != 0;
}

int stderr_columns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace kestrune::terminal

#endif
