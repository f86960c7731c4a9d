// Child processes through CreateProcessW: the output files are opened as inheritable handles
// and handed over as the child's standard handles, and the arguments are quoted into one
// command line the way the C runtime of the child splits it again.
#ifdef _WIN32

#include <windows.h>

#include <string>

#include "child_process.h"
#include "platform/files.h"

namespace kestrune::fixtures {

namespace {

// What TerminateProcess gives as the exit code, so that wait() can tell a kill from an exit.
constexpr UINT killed_code = 0xDEAD;

// One argument as the child's runtime reads it back: quoted when it holds white space or a
// quote (or is empty), with the backslashes before a quote, and before the closing quote,
// doubled.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

HANDLE inheritable_output(const std::filesystem::path& file) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (ok()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

}  // namespace

ChildProcess start_child(const std::vector<std::string>& args,
                         const std::filesystem::path& out_file,
                         const std::filesystem::path& err_file, const std::filesystem::path& cwd) {
    if (args.empty()) return {};
    const std::wstring program = files::from_utf8(args.front()).wstring();
    std::wstring command_line;
    for (const std::string& arg : args) {
        if (!command_line.empty()) command_line += L' ';
        command_line += quoted(files::from_utf8(arg).wstring());
    }
    const Handle out(inheritable_output(out_file));
    const Handle err(inheritable_output(err_file));
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const Handle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.ok() || !err.ok() || !in.ok()) return {};

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION info{};
    const std::wstring folder = cwd.empty() ? std::wstring() : cwd.wstring();
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        DETACHED_PROCESS, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &info))
        return {};
    CloseHandle(info.hThread);
    return ChildProcess(reinterpret_cast<std::intptr_t>(info.hProcess));
}

std::filesystem::path null_device() {
    return "NUL";
}

ChildProcess::~ChildProcess() {
    if (started()) CloseHandle(reinterpret_cast<HANDLE>(native_));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : native_(other.native_), kill_sent_(other.kill_sent_) {
    other.native_ = none;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        if (started()) CloseHandle(reinterpret_cast<HANDLE>(native_));
        native_ = other.native_;
        kill_sent_ = other.kill_sent_;
        other.native_ = none;
    }
    return *this;
}

ChildProcess::Ended ChildProcess::wait() {
    Ended ended;
    if (!started()) return ended;
    const auto process = reinterpret_cast<HANDLE>(native_);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    native_ = none;
    if (!known) return ended;
    if (kill_sent_ && code == killed_code) {
        ended.killed = true;
    } else {
        ended.exit_code = static_cast<int>(code);
    }
    return ended;
}

void ChildProcess::kill() {
    if (!started()) return;
    if (TerminateProcess(reinterpret_cast<HANDLE>(native_), killed_code)) kill_sent_ = true;
}

}  // namespace kestrune::fixtures

#endif
