// kestrune-fixture: writes a generated painting (texture, mesh and the expected restore) into a
// folder, for demos and for trying the restore by hand.
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "painting_fixture.h"

namespace {

using namespace kestrune;
using namespace kestrune::fixtures;

// Reads the command line into painting options, generates the painting, writes it into the folder
// and prints a summary. Options are taken in order, so a repeated one overrides the earlier, and
// those not given keep the defaults of PaintingOptions. The first bad argument stops the run
// before anything is written.
constexpr const char* usage =
    "usage: kestrune-fixture DIR [--width N] [--height N] [--pieces N] [--texture N]\n"
    "                            [--seed N] [--format rgba|rgb|gray|gray-alpha|palette]\n"
    "                            [--name NAME] [--crlf] [--clear]\n"
    "Writes DIR/NAME.png (texture), DIR/NAME-mesh.obj and DIR/expected.png.\n";

// The whole text must be a decimal number: an empty text, 12px or a value too large for int fails.
// Negative numbers pass.
bool read_int(std::string_view text, int& out) {
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc{} && end == text.data() + text.size();
}

bool read_format(std::string_view text, PixelFormat& out) {
    static const std::map<std::string_view, PixelFormat> names = {
        {"rgba", PixelFormat::RGBA},       {"rgb", PixelFormat::RGB},
        {"gray", PixelFormat::Gray},       {"gray-alpha", PixelFormat::GrayAlpha},
        {"palette", PixelFormat::Palette},
    };
    const auto it = names.find(text);
    // Names are matched exactly, and an unknown one leaves out unchanged.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

// Returns 0 on success or after --help, 1 when making or writing the painting throws, and 2 for
// bad arguments or no folder.
int main(int argc, char** argv) {
    PaintingOptions options;
    std::string dir, name = "painting";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool has_value = i + 1 < argc;
        const std::string_view value = has_value ? argv[i + 1] : "";
        int seed = 0;
        bool ok = true;
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--crlf") {
            // A flag has no value, so it must skip the shared check below and the step over the
            // next argument.
            options.line_end = LineEnd::CRLF;
            continue;
        } else if (arg == "--clear") {
            options.noise = false;
            continue;
        } else if (arg == "--width") {
            ok = read_int(value, options.width);
        } else if (arg == "--height") {
            ok = read_int(value, options.height);
        } else if (arg == "--pieces") {
            ok = read_int(value, options.pieces);
        } else if (arg == "--texture") {
            ok = read_int(value, options.texture_size);
        } else if (arg == "--seed") {
            ok = read_int(value, seed) && seed >= 0;
            // A negative seed is stored here too, but the check after the chain ends the run
            // before it is used.
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--format") {
            ok = read_format(value, options.format);
        } else if (arg == "--name") {
            name = value;
            ok = !name.empty();
        } else if (dir.empty() && !arg.starts_with("--")) {
            // A second bare argument finds dir filled and is refused by the last branch.
            dir = arg;
            continue;
        } else {
            ok = false;
        }
        if (!ok || !has_value) {
            std::fprintf(stderr, "kestrune-fixture: bad argument '%s'\n%s", argv[i], usage);
            return 2;
        }
        // Steps over the value just read, so that it is not taken as an argument itself.
        ++i;
    }
    if (dir.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        const Painting painting = make_painting(options);
        write_painting(painting, dir, name);
        std::printf("%s: %dx%d texture, %zu rectangles, canvas %dx%d\n", dir.c_str(),
                    painting.texture.width(), painting.texture.height(), painting.quads.size(),
                    painting.expected.width(), painting.expected.height());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune-fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
