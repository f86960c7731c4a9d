// The console on Windows. Its output code page is switched to UTF-8, so that Chinese text
// written as UTF-8 bytes shows as such in a real console, and its handling of control sequences
// is turned on for the progress line; a console that refuses them (before Windows 10) gets the
// plain line-by-line report instead.
#ifdef _WIN32

#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/terminal.h"

namespace kestrune::terminal {

namespace {

HANDLE stderr_console() {
    if (_isatty(_fileno(stderr)) == 0) return nullptr;
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

}  // namespace

void prepare_console() {
    // Lines end in LF as everywhere else; the C runtime would make CR LF of each.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    if (const HANDLE console = stderr_console()) {
        DWORD mode = 0;
        if (GetConsoleMode(console, &mode))
            SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

bool stderr_is_terminal() {
    const HANDLE console = stderr_console();
    DWORD mode = 0;
    return console != nullptr && GetConsoleMode(console, &mode) &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int stderr_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE console = stderr_console();
    if (console != nullptr && GetConsoleScreenBufferInfo(console, &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0) return columns;
    }
    return 80;
}

}  // namespace kestrune::terminal

#endif
