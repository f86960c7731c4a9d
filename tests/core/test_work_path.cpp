// Finding the work path at start: the option, a folder that holds the data, the user's folder
// filled from the installed defaults; and the window program's command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "kestrune_version.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "static_classes/start_command.h"
#include "structs_classes/data_files.h"
#include "structs_classes/work_path.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using Source = WorkPath::Source;

// Checks how a work path is chosen from the candidates in a WorkPlaces, how missing data is copied
// into the user's folder, and how the command line supplies the option. The fixture builds the
// candidates in a temporary tree, and its tests pass them to choose_work_path, which may create
// and fill the user's folder, or to existing_work_path, which must leave the disk alone. Later
// tests ask work_places and app_dirs for the real places of the running process, then take
// arguments through parse_start_command and on to answer_start_command.
const std::vector<std::string> default_names = {"img.png", "names.json", "setting.json",
                                                "sf_icon.ico"};

// Each test starts with a full set of defaults, a current folder without data and a user's folder
// that is named but not yet created. The option and the portable folder are not set here, so with
// nothing else arranged the choice falls to the user's folder.
class WorkPathChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The content carries the file's name, so names.json holds "default names.json" and a copy
        // can be told from an edited file or a copy of the wrong one.
        for (const auto& name : default_names)
            dir_.touch("share/core/assets/" + name, "default " + name);
        fs::create_directories(dir_.path() / "here");
        places_.current = dir_.path() / "here";
        places_.user = dir_.path() / "home" / "data" / "kestrune";
        places_.defaults = dir_.path() / "share";
    }

    // Dereferences the optional, so places_.user must stay set; a test that needs it empty resets
    // it in a copy of places_.
    fs::path user_assets() const { return assets_dir(*places_.user); }
    std::string user_file(const std::string& name) const {
        return files::read_file(user_assets() / name);
    }

    testing::TempDir dir_;
    WorkPlaces places_;
};

TEST_F(WorkPathChoice, FollowsTheOrderAndCopiesOnlyWhatTheUserLacks) {
    struct Case {
        const char* name;
        // Gets the case's own WorkPlaces to change and the temporary folder to put files in, after
        // the tree has been rebuilt.
        std::function<void(WorkPlaces&, const testing::TempDir&)> arrange;
        Source source;
        // File names without their folder, in the order choose_work_path reports them.
        std::vector<std::string> copied;
        std::map<std::string, std::string> user_files;  // expected content afterwards
    };
    const Case cases[] = {
        {"the option wins over a current folder with data, as given",
         [](WorkPlaces& p, const testing::TempDir& d) {
             d.touch("here/core/assets/names.json", "{}");
             // This folder is never created, so the case also shows that an option is taken
             // without a look for core/assets inside it.
             p.option = d.path() / "given";
         },
         Source::option,
         {},
         {}},
        {"the current folder with core/assets",
         [](WorkPlaces&, const testing::TempDir& d) {
             d.touch("here/core/assets/names.json", "{}");
         },
         Source::current,
         {},
         {}},
        {"the executable's folder with core/assets, on platforms that have one",
         [](WorkPlaces& p, const testing::TempDir& d) {
             d.touch("portable/core/assets/names.json", "{}");
             p.portable = d.path() / "portable";
         },
         Source::portable,
         {},
         {}},
        {"the executable's folder without core/assets is passed over",
         [](WorkPlaces& p, const testing::TempDir& d) { p.portable = d.path() / "here"; },
         Source::user,
         default_names,
         {}},
        {"first start copies every default",
         [](WorkPlaces&, const testing::TempDir&) {},
         Source::user,
         default_names,
         {{"names.json", "default names.json"}, {"img.png", "default img.png"}}},
        {"a later start keeps the user's edited copies and brings back what was deleted",
         [](WorkPlaces&, const testing::TempDir& d) {
             d.touch("home/data/kestrune/core/assets/setting.json", "edited settings");
             d.touch("home/data/kestrune/core/assets/names.json", "edited names");
             // An empty file still counts as present: it must stay empty and not be replaced by
             // the default, which leaves img.png as the one file to copy.
             d.touch("home/data/kestrune/core/assets/sf_icon.ico", "");
         },
         Source::user,
         {"img.png"},
         {{"setting.json", "edited settings"},
          {"names.json", "edited names"},
          {"sf_icon.ico", ""},
          {"img.png", "default img.png"}}},
        {"a current folder without core/assets is passed over",
         [](WorkPlaces&, const testing::TempDir& d) { d.touch("here/names.json", "{}"); },
         Source::user,
         default_names,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case.
        fs::remove_all(dir_.path());
        // The fixture has already run this once, but the line above deleted the defaults and the
        // current folder, so they are built again.
        SetUp();
        // A copy, because SetUp does not reset option or portable: a value set by one case would
        // otherwise decide the next.
        WorkPlaces places = places_;
        c.arrange(places, dir_);
        const WorkPath chosen = choose_work_path(places);
        EXPECT_EQ(chosen.source, c.source);
        // One path for each source; at() throws if a case expects a source that is not listed, so
        // a new source needs an entry here.
        const std::map<Source, fs::path> expected_path = {
            {Source::option, dir_.path() / "given"},
            {Source::current, dir_.path() / "here"},
            {Source::portable, dir_.path() / "portable"},
            {Source::user, *places_.user}};
        EXPECT_EQ(chosen.path, expected_path.at(c.source));
        std::vector<std::string> copied;
        for (const auto& file : chosen.copied) {
            EXPECT_EQ(file.parent_path(), user_assets());
            copied.push_back(files::to_utf8(file.filename()));
        }
        // Vectors compare in order, so default_names must list the files in the order they are
        // reported as copied.
        EXPECT_EQ(copied, c.copied);
        // The user's folder is made only when it is the one chosen.
        EXPECT_EQ(fs::exists(*places_.user), c.source == Source::user);
        for (const auto& [name, content] : c.user_files) EXPECT_EQ(user_file(name), content);
        // The installed defaults are never written.
        for (const auto& name : default_names)
            EXPECT_EQ(files::read_file(dir_.path() / "share/core/assets" / name),
                      "default " + name);
    }
}

// With no defaults to copy, the error must carry the user's names file and its message both the
// user's assets folder and what was tried for the defaults. The last part needs names.json still
// absent from the user's folder, so that its copy can be observed.
TEST_F(WorkPathChoice, MissingDefaultsFailNamingTheFolders) {
    struct Case {
        const char* name;
        std::optional<fs::path> defaults;
        std::string looked_in;  // named in the message besides the user's file
    };
    const Case cases[] = {
        {"no defaults folder where the executable expects it", dir_.path() / "elsewhere",
         files::to_utf8(fs::path("elsewhere") / "core" / "assets")},
        {"the executable's folder is unknown", std::nullopt, "cannot be found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkPlaces places = places_;
        places.defaults = c.defaults;
        try {
            choose_work_path(places);
            // Reached when nothing was thrown; without it a call that returns normally would pass
            // unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.file(), names_file(*places_.user));
            const std::string message = e.what();
            EXPECT_NE(message.find(files::to_utf8(user_assets())), std::string::npos) << message;
            EXPECT_NE(message.find(c.looked_in), std::string::npos) << message;
        }
    }
    // Defaults without a settings file: the names are copied, the failure names the settings.
    fs::remove(dir_.path() / "share/core/assets/setting.json");
    try {
        choose_work_path(places_);
        ADD_FAILURE() << "no failure";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.file(), setting_file(*places_.user));
    }
    // The names file is copied before the missing settings are reported, and the failure does not
    // take it away again.
    EXPECT_EQ(user_file("names.json"), "default names.json");
}

TEST_F(WorkPathChoice, AUserFolderThatCannotBeMadeFailsNamingIt) {
    // The user's folder is home/data/kestrune, so a plain file at home/data keeps its directories
    // from being created.
    dir_.touch("home/data", "a file where the folder should be");
    try {
        choose_work_path(places_);
        ADD_FAILURE() << "no failure";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.file(), user_assets());
        EXPECT_NE(std::string(e.what()).find(files::to_utf8(user_assets())), std::string::npos);
    }
    WorkPlaces no_home = places_;
    // With no user's folder known and no data in the current one, there is nothing left to choose,
    // which must also end in a DataFileError.
    no_home.user.reset();
    EXPECT_THROW(choose_work_path(no_home), DataFileError);
}

// The steps build on each other: the user's folder gets data first, then the current folder, then
// an option is given, and each new place must win over those already there.
TEST_F(WorkPathChoice, ReadersFindAnExistingFolderAndCreateNothing) {
    EXPECT_EQ(existing_work_path(places_), std::nullopt);
    EXPECT_FALSE(fs::exists(*places_.user));
    dir_.touch("home/data/kestrune/core/assets/names.json", "{}");
    EXPECT_EQ(existing_work_path(places_), places_.user);
    // A settings file alone is enough here, as a names file alone was for the user's folder.
    dir_.touch("here/core/assets/setting.json", "{}");
    EXPECT_EQ(existing_work_path(places_), places_.current);
    WorkPlaces given = places_;
    given.option = dir_.path() / "given";
    // The option is returned although the folder does not exist, and asking for it must not create
    // it.
    EXPECT_EQ(existing_work_path(given), given.option);
    EXPECT_FALSE(fs::exists(*given.option));
}

TEST(WorkPlaces, TheOptionIsMadeAbsoluteAndTheDefaultsLieBesideTheExecutable) {
    const WorkPlaces places = work_places(fs::path("relative/folder"));
    EXPECT_EQ(places.option, fs::current_path() / "relative/folder");
    EXPECT_EQ(places.current, fs::current_path());
    const auto exe = app_dirs::executable_folder();
    // Fatal, since the checks below dereference exe.
    ASSERT_TRUE(exe.has_value());
#ifdef _WIN32
    // The installer's defaults folder, and the portable zip's own folder tried before %APPDATA%.
    EXPECT_TRUE(fs::exists(*exe / "kestrune_core_tests.exe"));
    EXPECT_EQ(places.defaults, *exe / "defaults");
    EXPECT_EQ(places.portable, *exe);
#else
    EXPECT_TRUE(fs::exists(*exe / "kestrune_core_tests"));
    // Paths compare by their text, so the ".." has to be folded away: /opt/x/bin/../share/kestrune
    // becomes /opt/x/share/kestrune. The folder itself need not exist.
    EXPECT_EQ(places.defaults, (*exe / ".." / "share" / "kestrune").lexically_normal());
    EXPECT_EQ(app_dirs::installed_defaults("/opt/x/bin"), fs::path("/opt/x/share/kestrune"));
    EXPECT_EQ(places.portable, std::nullopt);
#endif
}

#ifdef _WIN32
TEST(WorkPlaces, UserDataFolderIsUnderAppData) {
    const std::wstring saved = _wgetenv(L"APPDATA") ? _wgetenv(L"APPDATA") : L"";
    // A name outside ASCII shows that the variable is read as wide text.
    const fs::path roaming = fs::temp_directory_path() / u8"漫游";
    ASSERT_EQ(_wputenv_s(L"APPDATA", roaming.wstring().c_str()), 0);
    EXPECT_EQ(app_dirs::user_data_folder(), roaming / "Kestrune");
    // A relative value is refused and gives no folder, rather than one that depends on the current
    // directory.
    ASSERT_EQ(_wputenv_s(L"APPDATA", L"relative"), 0);
    EXPECT_EQ(app_dirs::user_data_folder(), std::nullopt);
    // Restores the variable for later tests in this process; an empty string removes it, which
    // matches a variable that was unset at the start.
    _wputenv_s(L"APPDATA", saved.c_str());
}
#endif

TEST(WorkPlaces, UserDataFolderFollowsTheBaseDirectoryRule) {
#ifdef _WIN32
    GTEST_SKIP() << "the freedesktop.org layout is the Linux one";
#endif
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    // An empty or relative xdg counts as unset and falls back to home, which must itself be
    // absolute: "relative/data" with "/home/u" gives /home/u/.local/share/kestrune, while "" with
    // "relative" gives nothing.
    const Case cases[] = {
        {"/x/data", "/home/u", fs::path("/x/data/kestrune")},
        {nullptr, "/home/u", fs::path("/home/u/.local/share/kestrune")},
        {"", "/home/u", fs::path("/home/u/.local/share/kestrune")},
        {"relative/data", "/home/u", fs::path("/home/u/.local/share/kestrune")},
        {"/x/data", nullptr, fs::path("/x/data/kestrune")},
        {nullptr, nullptr, std::nullopt},
        {"", "relative", std::nullopt},
    };
    for (const auto& c : cases) {
        // A std::string cannot be built from a null pointer, so unset values are replaced by a
        // label.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(app_dirs::user_data_folder_from(c.xdg, c.home), c.expected);
    }
}

TEST(StartCommand, ReadsTheWindowProgramsOptions) {
    using Action = StartCommand::Action;
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::optional<fs::path> work_path;
        // An empty part is found in every string, so cases with "" make no demand on the message.
        const char* message_part;
    };
    const Case cases[] = {
        {{}, Action::start, std::nullopt, ""},
        {{"--work-path", "/data/我的"}, Action::start, fs::path(u8"/data/我的"), ""},
        {{"--work-path=rel"}, Action::start, fs::path("rel"), ""},
        {{"--help"}, Action::help, std::nullopt, ""},
        {{"-h"}, Action::help, std::nullopt, ""},
        {{"--version"}, Action::version, std::nullopt, ""},
        {{"--work-path", "/a", "--version"}, Action::version, std::nullopt, ""},
        {{"--work-path"}, Action::wrong, std::nullopt, "needs a folder"},
        {{"--work-path="}, Action::wrong, std::nullopt, "needs a folder"},
        {{"--work-path", "/a", "--work-path", "/b"}, Action::wrong, std::nullopt, "twice"},
        {{"--verbose"}, Action::wrong, std::nullopt, "unknown option \"--verbose\""},
        {{"picture.png"}, Action::wrong, std::nullopt, "unexpected argument \"picture.png\""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const StartCommand command = parse_start_command(c.args);
        EXPECT_EQ(command.action, c.action);
        // The path matters just for a start; "--work-path /a --version" is expected to be a
        // version request whatever path the command holds.
        if (c.action == Action::start) {
            EXPECT_EQ(command.work_path, c.work_path);
        }
        EXPECT_NE(command.message.find(c.message_part), std::string::npos) << command.message;
    }
}

TEST(StartCommand, AnswersHelpVersionAndWrongLines) {
    struct Case {
        std::vector<std::string> args;
        // 0 for an answered request, 2 for a wrong command line.
        int status;
        std::string out_part;
        std::string err_part;
    };
    const Case cases[] = {
        {{"--version"}, 0, "kestrune " + std::string(kestrune_version) + "\n", ""},
        {{"--help"}, 0, "Usage: kestrune [--work-path DIR]", ""},
        {{"--nope"}, 2, "", "kestrune: unknown option \"--nope\"\nTry \"kestrune --help\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::ostringstream out, err;
        EXPECT_EQ(answer_start_command(parse_start_command(c.args), out, err), c.status);
        EXPECT_NE(out.str().find(c.out_part), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.err_part), std::string::npos) << err.str();
        // The searches above also succeed for an empty part, so these two checks are what prove
        // that help and version leave the error stream empty and a wrong line the output stream.
        EXPECT_EQ(out.str().empty(), c.out_part.empty());
        EXPECT_EQ(err.str().empty(), c.err_part.empty());
    }
}

}  // namespace
}  // namespace kestrune
