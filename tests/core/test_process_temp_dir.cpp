// The process's own temporary folder: private, removed with its owner, and the leftovers of a
// crashed run removed only when no running process holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/process_temp_dir.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::files::ProcessTempDir;

constexpr const char* prefix = "kestrune-drag-";

TEST(ProcessTempDir, MadeOnFirstUsePrivateAndRemovedWithItsOwner) {
    kestrune::testing::TempDir parent;
    fs::path made;
    {
        ProcessTempDir dir(prefix, parent.path());
        EXPECT_TRUE(dir.made_path().empty());
        made = dir.path();
        EXPECT_EQ(dir.path(), made);  // once
        EXPECT_EQ(made.parent_path(), parent.path());
        const std::string name = kestrune::files::to_utf8(made.filename());
        EXPECT_EQ(name.size(), std::string(prefix).size() + 6) << name;
        EXPECT_TRUE(name.starts_with(prefix)) << name;
        std::ofstream(made / "a.png") << "x";
        // Its own process holds it: a start meanwhile leaves it alone.
        EXPECT_EQ(ProcessTempDir::remove_abandoned(parent.path(), prefix), 0u);
        EXPECT_TRUE(fs::exists(made / "a.png"));
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(ProcessTempDir, LeftoversGoOnlyWhenNobodyHoldsThem) {
    kestrune::testing::TempDir parent;
    const fs::path root = parent.path();
    const auto folder = [&](const std::string& name, bool owner_file) {
        fs::create_directories(root / name);
        std::ofstream(root / name / "painting.png") << "x";
        if (owner_file) std::ofstream(root / name / ".owner");
        return root / name;
    };
    const fs::path crashed = folder(std::string(prefix) + "Ab3xYz", true);
    const fs::path unlocked_fresh = folder(std::string(prefix) + "fresh1", false);
    const fs::path unlocked_old = folder(std::string(prefix) + "old123", false);
    // MinGW's library cannot set a folder's time; that row then stays a fresh one.
    std::error_code no_time;
    fs::last_write_time(unlocked_old, fs::file_time_type::clock::now() - std::chrono::hours(2),
                        no_time);
    const bool aged = !no_time;
    const fs::path other_prefix = folder("kestrune-gui-Ab3xYz", true);
    const fs::path longer_name = folder(std::string(prefix) + "Ab3xYz7", true);
    // A link with a matching name is not followed: what it points to stays.
    const fs::path target = folder("elsewhere", true);
    std::error_code no_links;
    fs::create_directory_symlink(target, root / (std::string(prefix) + "link00"), no_links);
    ProcessTempDir living(prefix, root);
    const fs::path held = living.path();

    EXPECT_EQ(ProcessTempDir::remove_abandoned(root, prefix), aged ? 2u : 1u);
    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_EQ(fs::exists(unlocked_old), !aged);
    for (const fs::path& kept : {unlocked_fresh, other_prefix, longer_name, held, target})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::exists(target / "painting.png"));
}

}  // namespace
