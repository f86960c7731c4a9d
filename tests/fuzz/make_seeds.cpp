// Writes the seed corpus of every fuzz target: valid inputs made by our own generators, one file
// each, under <folder>/<target>/.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/json_text.h"
#include "image/png_codec.h"
#include "mo_file.h"
#include "painting_fixture.h"
#include "png_faults.h"
#include "structs_classes/data_files.h"

namespace fs = std::filesystem;
using namespace kestrune;

namespace {

// Creates the missing folders first, since an ofstream does not make them. Binary mode keeps each
// byte as given: in text mode Windows would turn LF into CRLF and spoil the LF and UTF-16 seeds.
void put(const fs::path& folder, const std::string& name, std::string_view bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), bytes.size());
}

void put(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    put(folder, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The counter runs on through both loops, so names do not collide: painting-1 and painting-2 have
// LF with 5 and 6 pieces, painting-3 and painting-4 the same two with CRLF.
void mesh_seeds(const fs::path& out) {
    int n = 0;
    for (const auto line_end : {fixtures::LineEnd::LF, fixtures::LineEnd::CRLF}) {
        for (const std::uint32_t seed : {1u, 2u}) {
            fixtures::PaintingOptions options;
            options.width = 40;
            options.height = 30;
            options.pieces = 4 + static_cast<int>(seed);
            options.seed = seed;
            options.line_end = line_end;
            put(out, "painting-" + std::to_string(++n), fixtures::make_painting(options).mesh);
        }
    }
}

std::string atlas_record(const std::string& name, bool rotate, int x, int y, int w, int h) {
    const std::string size = std::to_string(w) + ", " + std::to_string(h);
    return name + "\n  rotate: " + (rotate ? "true" : "false") + "\n  xy: " + std::to_string(x) +
           ", " + std::to_string(y) + "\n  size: " + size + "\n  orig: " + size +
           "\n  offset: 0, 0\n  index: -1\n";
}

void atlas_seeds(const fs::path& out) {
    const std::string header =
        "\nsheet.png\nsize: 64,48\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    put(out, "plain", header + atlas_record("hat", false, 2, 3, 10, 7));
    // Cases that plain does not have: two regions of one name, a name with a slash and non-ASCII
    // letters, rotation, and a last region that starts at 60, 40 and reaches 69, 49, past the 64
    // by 48 sheet.
    put(out, "several",
        header + atlas_record("hat", false, 0, 0, 8, 8) +
            atlas_record("帽子/左", true, 10, 4, 6, 9) + atlas_record("hat", true, 60, 40, 9, 9));
}

void png_seeds(const fs::path& out) {
    const Image picture = fixtures::make_picture(9, 7, 3);
    const PixelFormat formats[] = {PixelFormat::Gray, PixelFormat::GrayAlpha, PixelFormat::RGB,
                                   PixelFormat::RGBA, PixelFormat::Palette};
    int n = 0;
    for (const PixelFormat format : formats) {
        put(out, "format-" + std::to_string(++n),
            encode_png(fixtures::convert_to(picture, format)));
    }
}

// Every format our own reader takes, in both compression modes (which choose filters and chunk
// sizes differently), on a picture large enough for every row filter to appear; and the faults
// only libspng reads.
void png_reader_seeds(const fs::path& out) {
    const Image picture = fixtures::make_picture(23, 17, 5);
    const PixelFormat formats[] = {PixelFormat::Gray, PixelFormat::GrayAlpha, PixelFormat::RGB,
                                   PixelFormat::RGBA, PixelFormat::Palette};
    int n = 0;
    for (const PixelFormat format : formats) {
        // Two files per format, in the order of the array: format-1 is Gray small, format-2 Gray
        // fast, and format-10 Palette fast.
        for (const PngCompression mode : {PngCompression::small, PngCompression::fast}) {
            put(out, "format-" + std::to_string(++n),
                encode_png(fixtures::convert_to(picture, format), mode));
        }
    }
    Image keyed = fixtures::convert_to(picture, PixelFormat::RGB);
    keyed.set_colour_key(ColourKey{keyed.data()[0], keyed.data()[1], keyed.data()[2]});
    put(out, "colour-key", encode_png(keyed));
    // The faults libspng reads past and ours refuses, their image data in several chunks.
    const Image rgba = fixtures::convert_to(picture, PixelFormat::RGBA);
    // The size passed is that of the inflated image data: 17 rows, each a filter byte and 23
    // pixels of 4 bytes, make 1581 bytes. It has to change with the picture's size or format.
    for (const auto& fault :
         fixtures::tolerated_png_faults(encode_png(rgba), 17 * (1 + 23 * 4), 64)) {
        put(out, "tolerated-" + fault.name, fault.bytes);
    }
}

void json_seeds(const fs::path& out) {
    const json::Json names = {{"hero_1", "英雄"}, {"hero_2", "Héros \"2\""}, {"x", "\u0001"}};
    put(out, "names-indented", json::to_indented(names));
    put(out, "names-compact", json::to_compact(names));
    put(out, "settings", json::to_indented(default_settings()));
    // A literal, so the spelling of the numbers reaches the file as it stands; the last integer is
    // 2^64 - 1, which no signed 64-bit type holds.
    put(out, "numbers", std::string(R"({"a": [1, -2.5, 1e-7, 18446744073709551615], "b": null})"));
}

// Data files as other tools leave them: GBK, UTF-8 mixed with GBK, UTF-16 with and without its
// mark, a value of the wrong kind before a long tail.
void json_stream_seeds(const fs::path& out) {
    // The key's second byte, 0x5C, is also the ASCII backslash, and a quote follows it. Read byte
    // by byte before decoding, the pair would look like an escaped quote and the key would not end
    // there.
    put(out, "gbk", std::string("{\"a\": \"\xB0\xAE\xC0\xF6\xCB\xBF\", \"\x95\x5C\": \"\"}"));
    put(out, "mixed", std::string("{\"a\": \"\xE5\xA5\xA5\",\n\"b\": \"\xB0\xAE\"}"));
    // The lengths are given because the zero bytes would end a C string early. Here the mark and 9
    // characters make 2 + 18 = 20 bytes, low byte first; the bare one has 9 characters, high byte
    // first.
    put(out, "utf16-mark", std::string("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\x2D\x4E\"\0}\0", 20));
    put(out, "utf16-bare", std::string("\0{\0\"\0a\0\"\0:\0\"\0b\0\"\0}", 18));
    put(out, "wrong-kind", std::string(R"({"a": "x", "b": [{}, {}, {}, {}], "c": "y"})"));
    put(out, "settings", json::to_compact(default_settings()));
}

void search_seeds(const fs::path& out) {
    put(out, "latin", std::string("hr\nhero_1\nHarbour\nhat\n"));
    // The typed text appears whole in the second line, with a character between in the third and
    // reversed in the fourth.
    put(out, "chinese", std::string("英雄\n大英雄\n英文雄心\n雄英\n"));
    put(out, "specials", std::string("a.(\n[a].(b\na\\.(\n"));
}

void import_seeds(const fs::path& out) {
    // This text begins with a zero byte, so without its length the string would be empty. The
    // length counts the leading byte, the line feed and the name: 1 + 1 + 13 = 15.
    put(out, "texture", std::string("\x00\nhero_1 #2.png", 15));
    put(out, "mesh", std::string("\x01\nhero_1-mesh #3.obj", 20));
    put(out, "replace", std::string("\x03_tex\nhero_2_tex #12.png", 24));
    put(out, "hidden", std::string("\x02\n..png", 7));
}

void mo_seeds(const fs::path& out) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"完成，共{count}", "Done, {count} in all"},
        {"拒绝访问", "access denied"}};
    put(out, "little-endian", testing::mo_file(entries));
    put(out, "big-endian", testing::mo_file(entries, true));
}

// Filtered rows: a transparent run, a run of another byte, a repeated pixel, noise.
void deflate_seeds(const fs::path& out) {
    std::string rows = std::string(1, '\x01') + std::string(600, '\0') + std::string(40, '\x07');
    for (int k = 0; k < 50; ++k) rows += "\x10\x20\x30\xff";
    // Repeatable noise: 251 is prime, so the values start 0, 138, 25 and go through 251 different
    // ones before they repeat.
    for (int k = 0; k < 300; ++k) rows += static_cast<char>(k * 7919 % 251);
    put(out, "rows", rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    // The subfolders carry the targets' names without fuzz_, as png does for fuzz_png.
    mesh_seeds(root / "mesh");
    atlas_seeds(root / "atlas");
    png_seeds(root / "png");
    png_reader_seeds(root / "png_readers");
    json_seeds(root / "json");
    json_stream_seeds(root / "json_stream");
    search_seeds(root / "search");
    import_seeds(root / "import_name");
    mo_seeds(root / "mo");
    deflate_seeds(root / "deflate_rows");
    return 0;
}
