// What reading an input costs: a PNG is read up to IEND and no further than its picture can use
// whatever follows, and the text inputs have size caps, refused with a message that names the
// file and its size. Large files are sparse: their zeros take no disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/image.h"
#include "image/png_codec.h"
#include "image/png_file_read.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;

// `bytes`, then zeros up to `size`.
void write_file(const fs::path& path, const Bytes& bytes, std::uint64_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::resize_file(path, size);
}

void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

TEST(PngFileRead, ReadsNoFurtherThanThePictureNeeds) {
    Image image(5, 4, PixelFormat::RGBA);
    for (std::size_t i = 0; i < image.bytes().size(); ++i) {
        image.bytes()[i] = static_cast<std::uint8_t>(i * 13 + 7);
    }
    const Bytes png = encode_png(image);
    const Bytes no_end(png.begin(), png.end() - 12);
    const std::uint32_t stream_size = png[33] << 24 | png[34] << 16 | png[35] << 8 | png[36];
    ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    // A second IDAT chunk that claims a gigabyte: only what the bound for the 4 rows of 21 bytes
    // flushed one by one (84 + 16 × 4 + 5 + 16) and 64 KiB leave after the first chunk's data is
    // read of it.
    Bytes huge_idat = no_end;
    put32(huge_idat, std::uint32_t(gib));
    huge_idat.insert(huge_idat.end(), {'I', 'D', 'A', 'T'});

    struct Case {
        const char* what;
        Bytes bytes;
        std::uint64_t file_size;
        std::uint64_t read;
    };
    const std::vector<Case> cases = {
        {"zeros after IEND", png, 12 * gib, png.size()},
        {"zeros where IEND belongs", no_end, 12 * gib, no_end.size()},
        {"image data past the bound", huge_idat, huge_idat.size() + gib,
         huge_idat.size() + 169 + 65536 - stream_size},
        {"nothing after IEND", png, png.size(), png.size()},
    };
    kestrune::testing::TempDir temp;
    const fs::path path = temp.path() / "big.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path, c.bytes, c.file_size);
        EXPECT_EQ(png::needed_size(path), c.read);
        EXPECT_EQ(png::read_needed(path).size(), c.read);
        const auto header = read_png_header(path);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->read_size, c.read);
        // What the export scheduler and the preview reckon with: the same as for the bare file.
        EXPECT_EQ(decode_bytes(*header), c.read + 5 * 4 * 4);
        EXPECT_EQ(read_png(path), image);
    }
}

TEST(InputLimits, LargeInputsAreRefusedNamingFileAndSize) {
    struct Case {
        const char* name;
        std::uint64_t limit;
        std::function<void(const fs::path&)> read;
    };
    const std::vector<Case> cases = {
        {"mesh.obj", 64 * mib, [](const fs::path& p) { ImageWork::file_analyze(4, 4, p); }},
        {"sprites.atlas", 16 * mib,
         [](const fs::path& p) { ImageWork::atlas_regions(Image(4, 4, PixelFormat::RGBA), p); }},
        {"names.json", 256 * mib, [](const fs::path& p) { load_names(p); }},
        {"setting.json", 256 * mib,
         [](const fs::path& p) {
             std::vector<std::string> warnings;
             load_settings(p, warnings);
         }},
    };
    kestrune::testing::TempDir temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = temp.path() / c.name;
        const std::string limit = std::to_string(c.limit / mib) + " MiB";
        const auto message_of = [&](std::uint64_t size) -> std::string {
            write_file(path, {}, size);
            try {
                c.read(path);
            } catch (const IoError& e) {
                return e.what();
            } catch (const Error&) {
                // Zeros are no atlas or JSON; but they were read.
            }
            return "";
        };
        const std::string over = "文件过大，未读取：" + files::to_utf8(path) + "（";
        EXPECT_NE(message_of(c.limit + 1)
                      .find(over + std::to_string(c.limit / mib) + ".1 MiB，上限 " + limit + "）"),
                  std::string::npos);
        EXPECT_NE(message_of(12'000'000'000).find(over + "11.2 GiB，上限 " + limit + "）"),
                  std::string::npos);
        EXPECT_EQ(message_of(c.limit).find("文件过大"), std::string::npos);
    }
}

}  // namespace
