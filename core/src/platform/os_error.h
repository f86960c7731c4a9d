// The failures of file-system calls in the user's words: the system's common errors as Chinese
// reasons, and the texts that name what could not be done to which path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrune::files {

// Why a call failed, in Chinese for the errors a user meets (not found, no such drive or path,
// access denied, read-only, disk full, path too long, sharing violation, file in use); any other
// error in the system's own words. `error` holds errno values in the generic category on every
// system, and in the system category errno values on POSIX, Win32 error codes on Windows.
std::string reason(const std::error_code& error);

// What could not be done to a path.
enum class Action { read, write, list_folder, create_folder };

// "无法创建文件夹：Q:\导出（找不到指定的路径）": the action, the path in the form the user
// knows, and the reason.
std::string failure(Action action, const std::filesystem::path& path, std::string_view reason);
std::string failure(Action action, const std::filesystem::path& path, const std::error_code& error);

}  // namespace kestrune::files
