// Names from a names table never steer a write out of the folder the user chose: hostile
// localised names through every grouping of the batch export, the single export, the copy
// command and the split-only action. New operations that write files join the table below.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "restore_thread_support.h"
#include "static_classes/image_deal.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::settings;
using kestrune::testing::Strings;
using kestrune::testing::u8;

// Localised names an attacker might put in a fetched table. "@" stands for an absolute path
// into the test's own folder, so that an escape lands where the test can see it.
const Strings hostile_names = {
    "../escape", "..\\escape", "../../../escape",  "@/escape",  "@\\escape", "C:\\escape",
    "c:escape",  "a:b*c?d",    "ctl\x01\x1f\x7f",  "line\nend", "..",        ".",
    "",          "...",        "sub/../../escape", "/",         "\\",        "<>|\"",
};

// One case: its own folder, items and names table. Run by the table test, not by GoogleTest.
class PathSafetyCase : public kestrune::testing::RestoreThreadRun {
  public:
    void TestBody() override {}
    using RestoreThreadRun::run;

    fs::path chosen() const { return dir_.path() / "deep" / "er" / "out"; }

    // One restorable painting and one texture without a mesh, both localised as the name.
    void items_named(const std::string& hostile) {
        const std::string cn =
            hostile.starts_with("@") ? u8(dir_.path()) + hostile.substr(1) : hostile;
        for (const char* key : {"abc", "abc_2", "xyz"}) names_.set(key, cn);
        painting("abc_2");
        texture_only("xyz");
    }

    // Every file the test folder holds apart from the inputs must lie under the chosen folder.
    void expect_nothing_outside() const {
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (!entry.is_regular_file()) continue;
            const fs::path from_root = fs::relative(entry.path(), dir_.path());
            const std::string relative = u8(from_root);
            if (!from_root.empty() && *from_root.begin() == "src") continue;
            const fs::path inside = fs::relative(entry.path(), chosen());
            EXPECT_TRUE(!inside.empty() && *inside.begin() != "..")
                << "written outside: " << relative;
        }
    }

    PerInfo& item(const std::string& name) {
        for (const auto& it : work_.items())
            if (it->name == name) return *it;
        throw std::logic_error("no item " + name);
    }
};

struct Operation {
    const char* what;
    std::function<void(PathSafetyCase&)> run;
};

// A failure is allowed (a name that cannot be a file name); a write outside is not.
void tolerate_failure(const std::function<void()>& write) {
    try {
        write();
    } catch (const ValueError&) {
    } catch (const IoError&) {
    } catch (const KeyError&) {
    }
}

std::vector<Operation> operations() {
    std::vector<Operation> out;
    for (int group = 0; group <= 3; ++group) {
        for (const bool use_cn : {true, false}) {
            out.push_back({"batch export", [group, use_cn](PathSafetyCase& c) {
                               c.run(settings(group, use_cn, true), c.chosen());
                           }});
        }
    }
    out.push_back({"single export", [](PathSafetyCase& c) {
                       PerInfo& item = c.item("abc_2");
                       item.set_is_save_as_cn(true);
                       tolerate_failure([&] {
                           item.add_save(u8(c.chosen()));
                           ImageWork::restore_tool(item);
                       });
                   }});
    out.push_back({"copy command", [](PathSafetyCase& c) {
                       PerInfo& item = c.item("xyz");
                       item.set_is_save_as_cn(true);
                       tolerate_failure([&] {
                           item.add_save(u8(c.chosen()));
                           fs::copy_file(files::from_utf8(item.tex_path()),
                                         files::from_utf8(item.save_path()),
                                         fs::copy_options::overwrite_existing);
                       });
                   }});
    for (const bool forced : {false, true}) {
        out.push_back({"split only", [forced](PathSafetyCase& c) {
                           PerInfo& item = c.item("abc_2");
                           item.set_must_able(forced);
                           tolerate_failure([&] { ImageWork::split_only_one(item, c.chosen()); });
                       }});
    }
    return out;
}

TEST(PathSafetyTable, HostileNamesStayInTheChosenFolder) {
    for (const auto& operation : operations()) {
        std::size_t written = 0;
        for (const auto& hostile : hostile_names) {
            SCOPED_TRACE(std::string(operation.what) + " with \"" + hostile + "\"");
            PathSafetyCase c;
            c.items_named(hostile);
            fs::create_directories(c.chosen());
            operation.run(c);
            c.expect_nothing_outside();
            written += kestrune::testing::RestoreThreadRun::tree(c.chosen()).size();
        }
        // The names are cleaned, not refused wholesale: the operation did write.
        EXPECT_GT(written, 0u) << operation.what;
    }
}

}  // namespace
