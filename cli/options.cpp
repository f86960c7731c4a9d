// The walk over a command's options.
#include "options.h"

namespace kestrune::cli {

std::vector<std::string> split_options(
    const std::vector<std::string>& args,
    const std::function<void(const std::string& option, const OptionValue& value)>& on_option) {
    std::vector<std::string> positional;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || !arg.starts_with("--")) {
            positional.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else {
            const OptionValue value = [&]() -> const std::string& {
                // No option takes an empty value: "--name \"\"" is as wrong as a bare "--name".
                if (i + 1 >= args.size() || args[i + 1].empty())
                    throw UsageError(arg + " needs a value");
                return args[++i];
            };
            on_option(arg, value);
        }
    }
    return positional;
}

}  // namespace kestrune::cli
