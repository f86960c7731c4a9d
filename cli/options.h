// The command line's shared pieces: the usage error and the walk over a command's options.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::cli {

// A command line that cannot be run; the message says what is wrong with it.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Takes the argument after the option being read as its value; UsageError when there is none or
// it is empty.
using OptionValue = std::function<const std::string&()>;

// Walks a command's arguments. Each one starting with "--" goes to `on_option` (which throws
// UsageError for an option it does not know); a lone "--" ends the options. Gives the others,
// in order.
std::vector<std::string> split_options(
    const std::vector<std::string>& args,
    const std::function<void(const std::string& option, const OptionValue& value)>& on_option);

}  // namespace kestrune::cli
