// The data files at start: the shipped defaults, and the repairs a hand-edited settings file gets.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"

namespace kestrune {
namespace {

using json::Json;
namespace fs = std::filesystem;

// Checks what the loading functions and normalise_settings make of good, incomplete and broken
// data files. The shipped files are read from the source tree through source_dir, whose path comes
// from a macro the build must define; the other cases parse JSON text or write files into a
// temporary folder. Key order is part of the contract, so keys_of lists keys in the map's order
// and the tests compare whole sequences.
fs::path source_dir() {
    return KESTRUNE_SOURCE_DIR;
}

std::vector<std::string> keys_of(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

// The order counts: the defaults must list these twelve keys in this sequence, and an empty file
// is filled in the same sequence.
const std::vector<std::string> all_keys = {"input_clear",       "input_filter", "input_filter_tex",
                                           "input_filter_mesh", "output_group", "use_cn",
                                           "skip_exist",        "open_dir",     "finish_exit",
                                           "make_new_dir",      "export_copy",  "local_data"};

TEST(DataFiles, ShippedSettingsAreTheDefaultsInTheIndentedForm) {
    const fs::path file = source_dir() / "core" / "assets" / "setting.json";
    // Compares the text itself, so a changed default needs the same change in the shipped file,
    // down to spacing and key order.
    EXPECT_EQ(files::read_file(file), json::to_indented(default_settings()));
    EXPECT_EQ(keys_of(default_settings()), all_keys);
    std::vector<std::string> warnings;
    load_settings(file, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_NO_THROW(load_names(source_dir() / "core" / "assets" / "names.json"));
}

TEST(DataFiles, NormaliseFillsMissingKeysAndReplacesWrongValues) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<std::string> expected_keys;
        std::vector<std::pair<std::string, Json>> expected_values;
        // One warning is due for each filled key, replaced value or dropped source. The third case
        // gives 4 + 7: use_cn, output_group, input_filter and the source a are wrong, and 7 of the
        // 12 keys are missing.
        size_t warnings;
    };
    // A held key keeps its place even when its value is replaced, missing ones follow at the end
    // in default order, and unknown ones such as own survive. The filled filters depend on
    // input_filter: 3 gives patterns for names ending in _g, while 9 is replaced by 0 and the mesh
    // pattern then takes any stem.
    const Case cases[] = {
        {"empty file gets every key in order",
         "{}",
         all_keys,
         {{"open_dir", true}, {"use_cn", false}, {"local_data", Json::object()}},
         12},
        {"missing filters follow the file's own input_filter, tex first, at the end",
         R"({"own": [1, {"x": null}], "input_filter": 3, "input_clear": true, "output_group": 2,
             "use_cn": true, "skip_exist": false, "open_dir": false, "finish_exit": false,
             "make_new_dir": true, "export_copy": false, "local_data": {"src": "http://a"}})",
         {"own", "input_filter", "input_clear", "output_group", "use_cn", "skip_exist", "open_dir",
          "finish_exit", "make_new_dir", "export_copy", "local_data", "input_filter_tex",
          "input_filter_mesh"},
         {{"input_filter_tex", "^.+(?<=_g)\\.[Pp][Nn][Gg]$"},
          {"input_filter_mesh", "^.+(?<=_g)-mesh\\.[Oo][Bb][Jj]$"},
          {"own", Json::parse(R"([1, {"x": null}])")},
          {"open_dir", false}},
         2},
        {"wrong types are replaced in place, the file's own filters are kept",
         R"({"use_cn": 1, "output_group": "2", "input_filter": 9, "input_filter_tex": "^x$",
             "local_data": {"a": 5}})",
         {"use_cn", "output_group", "input_filter", "input_filter_tex", "local_data", "input_clear",
          "input_filter_mesh", "skip_exist", "open_dir", "finish_exit", "make_new_dir",
          "export_copy"},
         {{"use_cn", false},
          {"output_group", 0},
          {"input_filter", 0},
          {"input_filter_tex", "^x$"},
          {"input_filter_mesh", "^.+-mesh\\.[Oo][Bb][Jj]$"},
          {"local_data", Json::object()}},
         4 + 7},
        {"a source without a text address is dropped alone, the others keep their order",
         R"({"local_data": {"甲": "http://a", "bad": 5, "乙": "http://b", "n": null}})",
         {"local_data", "input_clear", "input_filter", "input_filter_tex", "input_filter_mesh",
          "output_group", "use_cn", "skip_exist", "open_dir", "finish_exit", "make_new_dir",
          "export_copy"},
         {{"local_data", Json::parse(R"({"甲": "http://a", "乙": "http://b"})")}},
         11 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        const Json map = normalise_settings(Json::parse(c.input), warnings);
        EXPECT_EQ(keys_of(map), c.expected_keys);
        for (const auto& [key, value] : c.expected_values) EXPECT_EQ(map[key], value) << key;
        EXPECT_EQ(warnings.size(), c.warnings);
    }
}

TEST(DataFiles, WarningsNameTheRepairedKey) {
    std::vector<std::string> warnings;
    Json map = default_settings();
    map["output_group"] = "2";
    normalise_settings(map, warnings);
    // ASSERT ends the test here on a wrong count, since the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"output_group\""), std::string::npos);
}

TEST(DataFiles, StartFailsOnTheFirstBadFileNamingIt) {
    const fs::path work = fs::temp_directory_path() / "kestrune-data-files-test";
    // The folder name is fixed, so leftovers of a run that broke off are cleared first.
    fs::remove_all(work);
    fs::create_directories(assets_dir(work));
    auto write = [&](const char* name, const char* text) {
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // load_start_data reads it; opening the file also truncates what the case before left.
        std::ofstream(assets_dir(work) / name, std::ios::binary) << text;
    };
    struct Case {
        const char* names;
        const char* settings;
        const char* failing;
    };
    // The third case has both files broken and expects names.json, so that one must be reported
    // before setting.json. In the second the JSON is well formed, but a name's value is a number
    // instead of text.
    const Case cases[] = {
        {"{\"a\": ", "{}", "names.json"},      {"{\"a\": 1}", "{}", "names.json"},
        {"[]", "broken", "names.json"},        {"{\"a\": \"甲\"}", "[]", "setting.json"},
        {"{}", "{\"a\": tru", "setting.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names + std::string(" / ") + c.settings);
        write("names.json", c.names);
        write("setting.json", c.settings);
        try {
            load_start_data(work);
            ADD_FAILURE() << "no failure";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.file().filename(), c.failing);
            EXPECT_NE(std::string(e.what()).find(c.failing), std::string::npos) << e.what();
        }
    }
    fs::remove(assets_dir(work) / "names.json");
    EXPECT_THROW(load_start_data(work), DataFileError);
    fs::remove_all(work);
}

}  // namespace
}  // namespace kestrune
