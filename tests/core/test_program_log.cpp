// The log file: lines appended, at most the limit, one previous file kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "static_classes/program_log.h"
#include "temp_dir.h"

namespace kestrune::testing {
namespace {

TEST(ProgramLog, KeepsTheNewestLinesInTwoFilesOfAtMostTheLimit) {
    TempDir dir;
    ProgramLog log(program_log_file(dir.path()), 100);  // three lines of 30 bytes fit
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
    ProgramLog log(program_log_file(dir.path()));
    EXPECT_NO_THROW(log.write("one"));
    EXPECT_NO_THROW(log.write("two"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "kestrune.log"));
}

}  // namespace
}  // namespace kestrune::testing
