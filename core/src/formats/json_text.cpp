// The two JSON text forms of the data files. The exact layout is our file format, so a small
// writer of ours owns it instead of nlohmann's dump(), whose compact form has no spaces.
#include "formats/json_text.h"

#include <cmath>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"
#include "formats/json_stream.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/text_file.h"

namespace kestrune::json {

namespace {

// Reading goes through parse, which scans the raw text for nesting depth, hands it to build and
// turns a reported fault into a ValueError; read_file adds the file access around it. Writing runs
// the other way: a Writer recurses through the value and appends to a single string, then the line
// ends are converted and the result goes to files::write_atomic. Since the text is complete before
// the file is touched, a value that cannot be written leaves the old file as it was.
constexpr char32_t kReplacement = 0xFFFD;

// Holds the layout choice and the growing text. take moves the text out, so each value needs a
// Writer of its own.
class Writer {
  public:
    explicit Writer(bool indented) : indented_(indented) {}

    std::string take(const Json& value) {
        write(value, 0);
        return std::move(out_);
    }

  private:
    void write(const Json& v, int depth) {
        switch (v.type()) {
            case Json::value_t::object:
            case Json::value_t::array:
                write_container(v, depth);
                return;
            case Json::value_t::string:
                write_string(v.get_ref<const std::string&>());
                return;
            case Json::value_t::boolean:
                out_ += v.get<bool>() ? "true" : "false";
                return;
            case Json::value_t::null:
                out_ += "null";
                return;
            case Json::value_t::number_integer:
                out_ += std::to_string(v.get<std::int64_t>());
                return;
            // Unsigned values have their own case because those above 9223372036854775807 do not
            // fit std::int64_t and would come out negative.
            case Json::value_t::number_unsigned:
                out_ += std::to_string(v.get<std::uint64_t>());
                return;
            case Json::value_t::number_float:
                write_float(v.get<double>());
                return;
            case Json::value_t::binary:
            case Json::value_t::discarded:
                break;
        }
        throw ValueError("a binary or discarded value has no JSON text form");
    }

    // One loop serves both kinds, with keys written for objects only. Indented, {"a": [1]} puts
    // "a" at 4 spaces, 1 at 8, the closing bracket at 4 and the closing brace at 0.
    void write_container(const Json& v, int depth) {
        const bool object = v.is_object();
        out_ += object ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            // No space after the comma when indented: a line break follows, and the space would be
            // left at the line's end.
            if (!first) out_ += indented_ ? "," : ", ";
            first = false;
            if (indented_) new_line(depth + 1);
            if (object) {
                write_string(it.key());
                out_ += ": ";
            }
            write(*it, depth + 1);
        }
        // An empty container skips this break and stays {} or [] in the indented form too.
        if (indented_ && !v.empty()) new_line(depth);
        out_ += object ? '}' : ']';
    }

    void new_line(int depth) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // Shortest text that reads back as the same double; JSON has no spelling for NaN or
    // infinity, and null is what a reader copes with.
    void write_float(double x) {
        if (!std::isfinite(x)) {
            out_ += "null";
            return;
        }
        // dump() keeps a fraction on whole numbers, so 1.0 is written as 1.0 and reads back as a
        // float, not an integer.
        out_ += Json(x).dump();
    }

    void write_string(std::string_view s) {
        out_ += '"';
        for (std::size_t i = 0; i < s.size();) {
            const char32_t cp = decode_utf8(s, i).value_or(kReplacement);
            switch (cp) {
                case U'"':
                    out_ += "\\\"";
                    break;
                case U'\\':
                    out_ += "\\\\";
                    break;
                case U'\b':
                    out_ += "\\b";
                    break;
                case U'\f':
                    out_ += "\\f";
                    break;
                case U'\n':
                    out_ += "\\n";
                    break;
                case U'\r':
                    out_ += "\\r";
                    break;
                case U'\t':
                    out_ += "\\t";
                    break;
                default:
                    // JSON requires control characters to be escaped; escaping from 0x80 up keeps
                    // the output ASCII, so the cast below loses nothing.
                    if (cp < 0x20 || cp >= 0x80) {
                        write_escape(cp);
                    } else {
                        out_ += static_cast<char>(cp);
                    }
            }
        }
        out_ += '"';
    }

    void write_escape(char32_t cp) {
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            write_unit(0xD800 + (cp >> 10));
            write_unit(0xDC00 + (cp & 0x3FF));
        } else {
            write_unit(cp);
        }
    }

    void write_unit(char32_t unit) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out_ += kHex[(unit >> shift) & 0xF];
    }

    bool indented_;
    std::string out_;
};

}  // namespace

namespace {

// Refuses nesting deeper than max_depth before the parser builds anything. Brackets inside
// strings do not count; a text that is not JSON at all is left to the parser to describe.
void check_depth(std::string_view text, std::string_view what) {
    int depth = 0;
    bool in_string = false;
    // Kept only for the error message; the column counts bytes from 1, not characters.
    std::size_t line = 1, line_start = 0;
    // Single bytes suffice, because no byte of a multi-byte UTF-8 character equals a quote,
    // backslash or bracket.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '\n':
                ++line;
                line_start = i + 1;
                break;
            case '[':
            case '{':
                // The 512th open level passes, the 513th throws.
                if (++depth > max_depth) {
                    throw ValueError("cannot parse " + std::string(what) + ": nested deeper than " +
                                     std::to_string(max_depth) + " levels at line " +
                                     std::to_string(line) + ", column " +
                                     std::to_string(i - line_start + 1));
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
}

}  // namespace

Json parse(std::string_view text, std::string_view what, Top top) {
    check_depth(text, what);
    Built built = build(text, top == Top::object);
    if (!built.fault) return std::move(built.value);
    const std::string name(what);
    switch (built.fault->kind) {
        case StreamFault::Kind::not_object:
            throw ValueError(name + ": the top level is not a JSON object");
        case StreamFault::Kind::too_many_values:
            throw ValueError(fill(tr("{what}：JSON 值的个数超过上限（按文件大小算为 {limit} "
                                     "个单位），未读取"),
                                  {{"what", what}, {"limit", built.fault->detail}}));
        case StreamFault::Kind::syntax:
        case StreamFault::Kind::not_string:
        case StreamFault::Kind::too_deep:
            break;
    }
    // Not only syntax errors: a number too large for a double ("1e400") is out_of_range.
    throw ValueError("cannot parse " + name + ": " + built.fault->detail);
}

std::string read_text_file(const fs::path& path) {
    const std::string name = files::to_utf8(path);
    return text_file_to_utf8(files::read_file(path, max_file_size), name);
}

Json read_file(const fs::path& path, Top top) {
    const std::string name = files::to_utf8(path);
    // Both reading and parsing run inside the lambda, so a std::bad_alloc from either becomes an
    // IoError; other exceptions pass through unchanged.
    return out_of_memory_told(name, [&] { return parse(read_text_file(path), name, top); });
}

void throw_out_of_memory(std::string_view what) {
    throw IoError(fill(tr("内存不足，无法读取 {what}"), {{"what", what}}));
}

std::string to_indented(const Json& value) {
    return Writer(true).take(value);
}

std::string to_compact(const Json& value) {
    return Writer(false).take(value);
}

namespace {

// The text form with the platform's own line ends (CR LF on Windows). Strings in it never hold
// a raw line break (they are escaped), so every LF is one between lines.
std::string with_native_line_ends(std::string text) {
    if (os::line_end == "\n") return text;
    std::string out;
    // Leaves room for one extra byte in 16: 1600 bytes get space for 100 added CRs. With shorter
    // lines the string simply grows.
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out += os::line_end;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void write_indented(const fs::path& path, const Json& value, files::Links links) {
    files::write_atomic(path, with_native_line_ends(to_indented(value)), links);
}

void write_compact(const fs::path& path, const Json& value, files::Links links) {
    // The compact form holds no line feed, so the conversion leaves it unchanged.
    files::write_atomic(path, with_native_line_ends(to_compact(value)), links);
}

}  // namespace kestrune::json
