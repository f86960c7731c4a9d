// The system's common errors as Chinese reasons: errno values on every system, Win32 error codes
// on Windows.
#include "platform/os_error.h"

#include <cerrno>

#include "base/translation.h"
#include "platform/disk.h"
#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrune::files {

namespace {

// The reason of a known error; empty for any other.
std::string errno_reason(int value) {
    switch (value) {
        case ENOENT:
            return tr("找不到该文件或路径");
        case ENOTDIR:
            return tr("路径中有一处不是文件夹");
        case ENXIO:
        case ENODEV:
            return tr("找不到指定的驱动器或设备");
        case EACCES:
        case EPERM:
            return tr("拒绝访问");
        case EROFS:
            return tr("磁盘是只读的");
        case ENOSPC:
#ifdef EDQUOT
        // A used-up quota reads to the user like a full disk. The name is tested first because not
        // every system's errno.h defines it, and an unknown case label would not compile.
        case EDQUOT:
#endif
            return tr("磁盘空间不足");
        case ENAMETOOLONG:
            return tr("路径或文件名太长");
        case EBUSY:
#ifdef ETXTBSY
        // Reported when a program that is being run is opened for writing.
        case ETXTBSY:
#endif
            return tr("文件正被另一个程序使用");
        case EEXIST:
            return tr("已有同名的文件");
        case EISDIR:
            return tr("同名的是一个文件夹");
        default:
            return {};
    }
}

#ifdef _WIN32
// The cast gives the int of std::error_code the unsigned type in which Windows reports its error
// codes.
std::string win32_reason(int value) {
    switch (static_cast<DWORD>(value)) {
        case ERROR_FILE_NOT_FOUND:
            return tr("找不到指定的文件");
        case ERROR_PATH_NOT_FOUND:
            return tr("找不到指定的路径");
        case ERROR_INVALID_DRIVE:
            return tr("找不到指定的驱动器");
        case ERROR_NOT_READY:
            return tr("驱动器未就绪");
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return tr("找不到网络路径");
        case ERROR_ACCESS_DENIED:
            return tr("拒绝访问");
        case ERROR_WRITE_PROTECT:
            return tr("磁盘有写保护，是只读的");
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return tr("磁盘空间不足");
        case ERROR_FILENAME_EXCED_RANGE:
            return tr("路径或文件名太长");
        // The first code comes from opening a file that another handle does not share, the second
        // from touching a byte range that another handle has locked.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return tr("文件正被另一个程序使用");
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return tr("已有同名的文件");
        case ERROR_INVALID_NAME:
            return tr("名称中有不能使用的字符");
        default:
            return {};
    }
}
#endif

// The category must pick the table, since the same number means different things: 5 is
// ERROR_ACCESS_DENIED in Win32 but EIO in errno, which has no text here.
std::string known_reason(const std::error_code& error) {
    if (error.category() == std::generic_category()) return errno_reason(error.value());
    if (error.category() == std::system_category()) {
#ifdef _WIN32
        return win32_reason(error.value());
#else
        return errno_reason(error.value());
#endif
    }
    // Errors of other categories, such as iostream's, come back empty, so that reason() falls back
    // on their own message.
    return {};
}

// The whole sentence, so that a language can put the path and the reason where it needs them.
std::string failure_text(Action action) {
    switch (action) {
        case Action::read:
            return tr("无法读取文件：{path}（{reason}）");
        case Action::write:
            return tr("无法写入文件：{path}（{reason}）");
        case Action::list_folder:
            return tr("无法读取文件夹：{path}（{reason}）");
        case Action::create_folder:
            return tr("无法创建文件夹：{path}（{reason}）");
    }
    // Reached only by a value outside the enumerators. The placeholders stay the same, so path and
    // reason are still filled in.
    return "{path}（{reason}）";
}

}  // namespace

// A code of zero means no error was recorded, and its own message would speak of success inside a
// sentence about a failure.
std::string reason(const std::error_code& error) {
    if (!error) return tr("原因不明");
    std::string known = known_reason(error);
    return known.empty() ? error.message() : known;
}

// The parameter hides the function reason() in this overload, so the text must arrive ready-made.
std::string failure(Action action, const std::filesystem::path& path, std::string_view reason) {
    return fill(failure_text(action), {{"path", to_utf8(plain_path(path))}, {"reason", reason}});
}

std::string failure(Action action, const std::filesystem::path& path,
                    const std::error_code& error) {
    // The string from reason() is a temporary that lives until the call ends, so the view passed
    // on stays valid throughout.
    return failure(action, path, reason(error));
}

}  // namespace kestrune::files
