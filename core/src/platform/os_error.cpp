// The system's common errors as Chinese reasons: errno values on every system, Win32 error codes
// on Windows.
#include "platform/os_error.h"

#include <cerrno>

#include "platform/disk.h"
#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrune::files {

namespace {

const char* errno_reason(int value) {
    switch (value) {
        case ENOENT:
            return "找不到该文件或路径";
        case ENOTDIR:
            return "路径中有一处不是文件夹";
        case ENXIO:
        case ENODEV:
            return "找不到指定的驱动器或设备";
        case EACCES:
        case EPERM:
            return "拒绝访问";
        case EROFS:
            return "磁盘是只读的";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "磁盘空间不足";
        case ENAMETOOLONG:
            return "路径或文件名太长";
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "文件正被另一个程序使用";
        case EEXIST:
            return "已有同名的文件";
        case EISDIR:
            return "同名的是一个文件夹";
        default:
            return nullptr;
    }
}

#ifdef _WIN32
const char* win32_reason(int value) {
    switch (static_cast<DWORD>(value)) {
        case ERROR_FILE_NOT_FOUND:
            return "找不到指定的文件";
        case ERROR_PATH_NOT_FOUND:
            return "找不到指定的路径";
        case ERROR_INVALID_DRIVE:
            return "找不到指定的驱动器";
        case ERROR_NOT_READY:
            return "驱动器未就绪";
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return "找不到网络路径";
        case ERROR_ACCESS_DENIED:
            return "拒绝访问";
        case ERROR_WRITE_PROTECT:
            return "磁盘有写保护，是只读的";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "磁盘空间不足";
        case ERROR_FILENAME_EXCED_RANGE:
            return "路径或文件名太长";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "文件正被另一个程序使用";
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return "已有同名的文件";
        case ERROR_INVALID_NAME:
            return "名称中有不能使用的字符";
        default:
            return nullptr;
    }
}
#endif

const char* known_reason(const std::error_code& error) {
    if (error.category() == std::generic_category()) return errno_reason(error.value());
    if (error.category() == std::system_category()) {
#ifdef _WIN32
        return win32_reason(error.value());
#else
        return errno_reason(error.value());
#endif
    }
    return nullptr;
}

const char* action_text(Action action) {
    switch (action) {
        case Action::read:
            return "无法读取文件：";
        case Action::write:
            return "无法写入文件：";
        case Action::list_folder:
            return "无法读取文件夹：";
        case Action::create_folder:
            return "无法创建文件夹：";
    }
    return "";
}

}  // namespace

std::string reason(const std::error_code& error) {
    if (!error) return "原因不明";
    if (const char* known = known_reason(error)) return known;
    return error.message();
}

std::string failure(Action action, const std::filesystem::path& path, std::string_view reason) {
    return action_text(action) + to_utf8(plain_path(path)) + "（" + std::string(reason) + "）";
}

std::string failure(Action action, const std::filesystem::path& path,
                    const std::error_code& error) {
    return failure(action, path, reason(error));
}

}  // namespace kestrune::files
