// The interface language.
#include "platform/translation.h"

namespace kestrune {

std::string tr(std::string_view source) {
    return std::string(source);
}

std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        // The first '}' after the brace ends the name, wherever it stands. With no '}' left, no
        // later placeholder can be complete either, so the loop stops.
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text, i, open - i);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto* value = values.begin();
        while (value != values.end() && value->first != name) ++value;
        if (value != values.end()) {
            out.append(value->second);
            i = close + 1;
        } else {
            // Only the brace is copied and the scan resumes right after it, so a placeholder
            // inside the unknown one is still found: "{a{n}}" with n = 5 gives "{a5}".
            out.push_back('{');
            i = open + 1;
        }
    }
    // The tail after the last placeholder; i may equal text.size() here, which substr accepts and
    // answers with an empty view.
    out.append(text.substr(i));
    return out;
}

}  // namespace kestrune
