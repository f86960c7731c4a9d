// Showing a folder in the file browser: the shell's open verb on Windows, xdg-open elsewhere.
#include "platform/open_folder.h"

#include <system_error>

#include "base/translation.h"
#include "platform/os_error.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace kestrune {

namespace {

[[maybe_unused]] std::string not_installed() {
    return tr("未安装xdg-open（软件包xdg-utils）");
}

std::filesystem::path absolute_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(folder, error);
    return error ? folder : full;
}

}  // namespace

#ifdef _WIN32

FolderOpening::FolderOpening(const std::filesystem::path& folder) {
    const std::wstring path = absolute_folder(folder).wstring();
    // The shell answers at once: values above 32 mean the folder window was asked for.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    outcome_ = result > 32
                   ? std::string()
                   : fill(tr("系统无法打开它（代码{code}）"), {{"code", std::to_string(result)}});
}

std::optional<std::string> FolderOpening::outcome() {
    return outcome_;
}

#else

FolderOpening::FolderOpening(const std::filesystem::path& folder) {
    std::string launcher = "xdg-open";
    std::string path = absolute_folder(folder).string();
    char* argv[] = {launcher.data(), path.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
    if (error == ENOENT) {
        outcome_ = not_installed();
    } else if (error != 0) {
        outcome_ =
            fill(tr("无法启动xdg-open：{reason}"),
                 {{"reason", files::reason(std::error_code(error, std::generic_category()))}});
    } else {
        process_ = pid;
    }
}

std::optional<std::string> FolderOpening::outcome() {
    if (outcome_ || process_ < 0) return outcome_;
    int status = 0;
    const pid_t ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (ended == 0) return std::nullopt;  // still running
    process_ = -1;
    if (ended < 0) {
        outcome_ = "";  // reaped elsewhere: nothing says that it failed
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome_ = "";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        outcome_ = not_installed();
    } else if (WIFEXITED(status)) {
        // xdg-open's own codes: 3 no tool to open it with, 4 the tool failed.
        outcome_ = fill(tr("xdg-open以状态{status}结束"),
                        {{"status", std::to_string(WEXITSTATUS(status))}});
    } else {
        outcome_ =
            fill(tr("xdg-open被信号{signal}终止"), {{"signal", std::to_string(WTERMSIG(status))}});
    }
    return outcome_;
}

#endif

}  // namespace kestrune
