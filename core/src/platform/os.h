// The few facts about the system that code outside the platform layer may ask, so that it needs
// no preprocessor test of its own.
#pragma once

#include <string_view>

namespace kestrune::os {

#ifdef _WIN32
inline constexpr bool windows = true;
// The platform's own line end in the text files the program writes (the JSON data files).
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr bool windows = false;
inline constexpr std::string_view line_end = "\n";
#endif

}  // namespace kestrune::os
