// The log file: lines appended, at most the limit, one previous file kept, never read and never
// written through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "static_classes/program_log.h"
#include "temp_dir.h"

namespace kestrune::testing {
namespace {

TEST(ProgramLog, KeepsTheNewestLinesInTwoFilesOfAtMostTheLimit) {
    TempDir dir;
    ProgramLog log(program_log_file(dir.path()), 100);  // three lines of 30 bytes fit
    // Each line is 29 letters and a newline. "a" to "c" make 90 bytes, so "d" would pass the limit
    // and starts a new file; "g" does so again, and the file with "d" to "f" replaces the one with
    // "a" to "c".
    for (char c : std::string("abcdefg")) log.write(std::string(29, c));
    const auto now = files::read_file(dir.path() / "kestrune.log");
    const auto before = files::read_file(dir.path() / "kestrune.log.1");
    EXPECT_EQ(now, std::string(29, 'g') + "\n");
    EXPECT_EQ(before, std::string(29, 'd') + "\n" + std::string(29, 'e') + "\n" +
                          std::string(29, 'f') + "\n");
    EXPECT_LE(now.size(), 100u);
}

TEST(ProgramLog, ALogThatCannotBeWrittenIsLeftAloneWithoutAThrow) {
    TempDir dir;
    // A folder where the file should go: writing fails even for root.
    std::filesystem::create_directories(dir.path() / "kestrune.log");
    // No limit is passed here, so the constructor's default applies.
    ProgramLog log(program_log_file(dir.path()));
    EXPECT_NO_THROW(log.write("one"));
    // A second write shows that the first failure does not make later calls throw.
    EXPECT_NO_THROW(log.write("two"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "kestrune.log"));
}

TEST(ProgramLog, ALinkInThePlaceOfTheLogIsNotWrittenThrough) {
    TempDir dir;
    const auto target = dir.path() / "other.txt";
    files::write_atomic(target, std::string("not the log\n"));
    std::error_code no_link;
    std::filesystem::create_symlink(target, dir.path() / "kestrune.log", no_link);
    // Some systems or accounts cannot create links, and without one there is nothing to test.
    if (no_link) GTEST_SKIP() << "no links here: " << no_link.message();
    ProgramLog log(program_log_file(dir.path()), 100);
    EXPECT_NO_THROW(log.write("one"));
    EXPECT_NO_THROW(log.write("two"));
    EXPECT_EQ(files::read_file(target), "not the log\n");
    // The link itself must stay as it was, neither replaced by a real log nor moved to the name of
    // the previous file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "kestrune.log"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "kestrune.log.1"));
}

TEST(ProgramLog, ALogPastItsLimitIsMovedAsideWhole) {
    TempDir dir;
    const auto file = program_log_file(dir.path());
    files::write_atomic(file, std::string("old\n"));
    // 2^31 is one more than a signed 32-bit number can hold, so a size kept in one would come out
    // wrong.
    std::filesystem::resize_file(file, std::uintmax_t{1} << 31);  // sparse: no disk taken
    ProgramLog log(file, 100);
    log.write("new");
    EXPECT_EQ(files::read_file(file), "new\n");
    // The unchanged size shows that the old file was moved as it was, not shortened to the limit.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "kestrune.log.1"), std::uintmax_t{1} << 31);
}

}  // namespace
}  // namespace kestrune::testing
