// The lock-file lock's failures in the user's words, the same on every system.
#include "platform/file_lock.h"

#include "base/translation.h"
#include "platform/files.h"

namespace kestrune::files {

// The message does not name the lock file, so its path is kept beside it for whoever catches this.
LockBusy::LockBusy(const std::filesystem::path& lock_file)
    : IoError(tr("另一个程序正在保存该文件，请稍后再试")), lock_file_(lock_file) {}

namespace lock_failure {

// Each text tells the user what to do about the thing at the path; both systems' lock code throws
// it inside an IoError.
std::string refused(const std::filesystem::path& lock_file, Kind kind) {
    const std::string file = to_utf8(lock_file);
    switch (kind) {
        case Kind::symlink:
            return fill(tr("锁文件 {file} 是一个符号链接，为安全起见不会使用它：请删除它后再保存"),
                        {{"file", file}});
        case Kind::folder:
            return fill(tr("锁文件 {file} 是一个文件夹，无法用来锁定：请删除或改名后再保存"),
                        {{"file", file}});
        // Goes on to the text after the switch, so every path returns one.
        case Kind::other_kind:
            break;
    }
    return fill(tr("锁文件 {file} 不是普通文件，无法用来锁定：请删除它后再保存"), {{"file", file}});
}

// The reason goes in as given, so it must already be readable text.
std::string failed(const std::filesystem::path& lock_file, const std::string& reason) {
    return fill(tr("无法锁定 {file}：{reason}"),
                {{"file", to_utf8(lock_file)}, {"reason", reason}});
}

}  // namespace lock_failure

}  // namespace kestrune::files
