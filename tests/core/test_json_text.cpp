// The two JSON text forms (exact layout, pure ASCII escapes, numbers) and reading JSON back:
// large objects, keys that come twice, nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "base/errors.h"
#include "formats/json_text.h"
#include "platform/files.h"
#include "platform/os.h"
#include "structs_classes/names_table.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::json::Json;
using namespace kestrune;

TEST(JsonText, ChineseIsEscapedInBothForms) {
    Json names = Json::object();
    names["skin"] = "皮肤";
    // The doubled backslash makes the expected text a literal backslash, a u and four lower-case
    // hex digits, so the output holds ASCII alone.
    EXPECT_EQ(json::to_indented(names), "{\n    \"skin\": \"\\u76ae\\u80a4\"\n}");
    EXPECT_EQ(json::to_compact(names), "{\"skin\": \"\\u76ae\\u80a4\"}");
}

// The keys go in as z, then a, because an object that sorted its keys would pass with a first and
// z second.
TEST(JsonText, KeepsMemberOrder) {
    Json j = Json::object();
    j["z"] = 1;
    j["a"] = 2;
    EXPECT_EQ(json::to_compact(j), "{\"z\": 1, \"a\": 2}");
    EXPECT_EQ(json::to_indented(j), "{\n    \"z\": 1,\n    \"a\": 2\n}");
}

TEST(JsonText, Layout) {
    struct Case {
        Json value;
        const char* indented;
        const char* compact;
    };
    // Both forms are compared whole. The compact one has a space after each comma and colon, the
    // indented one uses four spaces a level, empty containers stay on one line at any depth, and
    // neither ends with a line break.
    const Case cases[] = {
        {Json::object(), "{}", "{}"},
        {Json::array(), "[]", "[]"},
        {Json::parse(R"({"local_data": {}, "list": []})"),
         "{\n    \"local_data\": {},\n    \"list\": []\n}", "{\"local_data\": {}, \"list\": []}"},
        {Json::parse(R"({"a": 1, "b": [true, {"c": null, "d": "x"}], "e": {"f": [2]}})"),
         "{\n"
         "    \"a\": 1,\n"
         "    \"b\": [\n"
         "        true,\n"
         "        {\n"
         "            \"c\": null,\n"
         "            \"d\": \"x\"\n"
         "        }\n"
         "    ],\n"
         "    \"e\": {\n"
         "        \"f\": [\n"
         "            2\n"
         "        ]\n"
         "    }\n"
         "}",
         "{\"a\": 1, \"b\": [true, {\"c\": null, \"d\": \"x\"}], \"e\": {\"f\": [2]}}"},
        {Json::parse("[[], [false]]"), "[\n    [],\n    [\n        false\n    ]\n]",
         "[[], [false]]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::to_indented(c.value), c.indented);
        EXPECT_EQ(json::to_compact(c.value), c.compact);
    }
}

TEST(JsonText, StringEscapes) {
    // The explicit length 4 keeps the leading NUL, which would otherwise end the string at once.
    // DEL and the slash are written as they are. A code point past U+FFFF becomes a surrogate
    // pair: U+1F600 less 0x10000 is 0xF600, whose upper bits give d83d and lower ten bits de00. A
    // cut-off sequence counts as one broken piece, but C0 AF as two, since neither byte can start
    // a character.
    const std::pair<std::string, std::string> cases[] = {
        {"q\"b\\s/", R"("q\"b\\s/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"é\xEF\xBB\xBF", R"("\u00e9\ufeff")"},
        {"😀", R"("\ud83d\ude00")"},
        {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},  // U+10FFFF, the last code point
        // Ill-formed UTF-8: each broken piece becomes one U+FFFD, the text around it survives.
        {"a\xFF"
         "b",
         R"("a\ufffdb")"},
        {"\xE7\x9A"
         "x",
         R"("\ufffdx")"},                                       // truncated sequence
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong slash
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // encoded surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
        {"\xE7\x9A\xAE", R"("\u76ae")"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(json::to_compact(Json(in)), out) << in;
        EXPECT_EQ(json::to_indented(Json(in)), out) << in;
    }
    // Keys go through the same escaping.
    EXPECT_EQ(json::to_compact(Json{{"肤\n", 1}}), R"({"\u80a4\n": 1})");
}

TEST(JsonText, Numbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 3.0 keeps its fraction so that it reads back as a floating-point number, and the largest
    // unsigned value does not fit a signed 64-bit integer. JSON has no text for NaN or infinity,
    // so both become null.
    const std::pair<Json, std::string> cases[] = {
        {Json(42), "42"},
        {Json(-7), "-7"},
        {Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Json(0.1), "0.1"},
        {Json(-2.5), "-2.5"},
        {Json(3.0), "3.0"},
        {Json(1e300), "1e+300"},
        {Json(nan), "null"},
        {Json(-inf), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json::to_compact(value), text);
}

TEST(JsonText, RoundTripsThroughBothForms) {
    // NaN and infinity are left out because they come back as null. 0.1 + 0.2 is here because it
    // needs 17 digits to return as the same double.
    const Json values[] = {
        Json::object(),
        Json::array(),
        Json(nullptr),
        Json("皮肤 😀 \"q\" \\ \t\x01"),
        Json(0.1 + 0.2),
        Json(-1e-300),
        Json(std::numeric_limits<std::uint64_t>::max()),
        Json::parse(R"({"z": {"y": [1, -2, 3.25, "é", {}], "x": []}, "a": false, "": ""})"),
    };
    for (const auto& v : values) {
        EXPECT_EQ(json::parse(json::to_indented(v), "indented"), v) << v.dump();
        EXPECT_EQ(json::parse(json::to_compact(v), "compact"), v) << v.dump();
    }
}

// Objects are found through an index once they grow: a table of 200k keys (the time it takes is
// for the benchmark) reads and writes back in its order, and a key that comes twice keeps its
// first place and its last value, in small objects and large ones alike.
TEST(JsonText, LargeObjectsKeepTheirOrder) {
    std::string text = "{";
    // 7919 shares no factor with 200000, so each key from k0 to k199999 comes exactly once: k0,
    // k7919, k15838 and so on. The largest product, about 1.58 billion, still fits an int.
    for (int i = 0; i < 200000; ++i) {
        // Neither sorted nor in hash order.
        const int k = (i * 7919) % 200000;
        text += (i ? ", \"k" : "\"k") + std::to_string(k) + "\": \"v" + std::to_string(i) + "\"";
    }
    text += "}";
    Json table = json::parse(text, "table");
    ASSERT_EQ(table.size(), 200000u);
    // The text was built in the compact form, so equality proves the order and the values of all
    // members at once.
    EXPECT_EQ(json::to_compact(table), text);
    EXPECT_EQ(json::to_compact(NamesTable::from_json(table, "table").to_json()), text);
    EXPECT_EQ(table.at("k7919"), "v1");
    // Erasing the first member moves all later ones up by one place. The lookups after it would go
    // wrong if an index still held the old places: k15838 moves from place 2 to place 1 and must
    // still give v2.
    table.erase("k0");
    EXPECT_EQ(table.size(), 199999u);
    EXPECT_FALSE(table.contains("k0"));
    EXPECT_EQ(table.at("k15838"), "v2");
    EXPECT_EQ(table.begin().key(), "k7919");

    std::string twice = "{";
    for (int i = 0; i < 40; ++i)
        twice += "\"d" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // The same three members are read alone, giving 2 members, and after 40 others, giving 42.
    for (const std::string& head : {std::string("{"), twice}) {
        const Json parsed = json::parse(head + R"("a": 1, "b": 2, "a": 3})", "twice");
        EXPECT_EQ(parsed.at("a"), 3);
        // The last member but one must be a. Had the second a taken a new place at the end, b
        // would stand here.
        EXPECT_EQ(std::next(parsed.begin(), static_cast<long>(parsed.size()) - 2).key(), "a");
    }
}

TEST(JsonText, DeepNestingIsRefused) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // Exactly the limit is still accepted; the size is 1 because the outermost array holds just
    // the next one.
    EXPECT_EQ(json::parse(nested(json::max_depth), "deep").size(), 1u);
    // Brackets inside a string are text and do not count as nesting, even 1000 of them.
    EXPECT_EQ(json::parse("[\"" + std::string(1000, '[') + "\"]", "brackets in a string").size(),
              1u);
    try {
        json::parse("{\"a\":\n" + nested(json::max_depth) + "}", "deep.json");
        FAIL() << "no ValueError";
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot parse deep.json: nested deeper than 512 levels at line 2, column 512");
    }
}

class JsonFileTest : public ::testing::Test {
  protected:
    kestrune::testing::TempDir temp_;
    // Members are initialised in the order they are declared, so temp_ must stay above this line.
    fs::path dir_ = temp_.path();
};

TEST_F(JsonFileTest, ParseErrorNamesTheFileAndPlace) {
    const fs::path path = dir_ / "setting.json";
    files::write_atomic(path, std::string_view("{\n    \"a\": 1,\n    oops\n}"));
    try {
        json::read_file(path);
        FAIL() << "no ValueError";
    } catch (const ValueError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(files::to_utf8(path)), std::string::npos) << message;
        EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    }
    // A missing file is an IoError, not a ValueError, so a caller can tell it from a file with bad
    // content.
    EXPECT_THROW(json::read_file(dir_ / "missing.json"), IoError);
}

// The text form, its lines ending the platform's way: CR LF on Windows.
std::string with_line_ends(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The input must end its lines with LF alone; text that already had CR LF would get a
        // second CR on Windows. Line breaks inside JSON strings are escaped as a backslash and an
        // n, so they are not touched.
        if (c == '\n') {
            out += kestrune::os::line_end;
        } else {
            out += c;
        }
    }
    return out;
}

TEST_F(JsonFileTest, WritesExactlyTheTextForm) {
    const Json names = Json::parse(R"({"a": "皮肤", "b": "x\ny"})");
    const fs::path path = dir_ / "names.json";
    json::write_indented(path, names);
    // The indented file follows the platform's line ends, yet must read back as the same value.
    EXPECT_EQ(files::read_file(path), with_line_ends(json::to_indented(names)));
    EXPECT_EQ(json::read_file(path), names);
    json::write_compact(path, names);
    // The compact form replaces the longer indented text completely and has no line break, so the
    // expected bytes are the same on every platform.
    EXPECT_EQ(files::read_file(path), R"({"a": "\u76ae\u80a4", "b": "x\ny"})");
}

// Data files edited on Windows (CR LF) or elsewhere (LF) read the same everywhere.
TEST_F(JsonFileTest, ReadsEitherLineEnd) {
    const Json expected = Json::parse(R"({"a": "皮肤", "b": [1, 2]})");
    for (const std::string end : {"\n", "\r\n"}) {
        const fs::path path = dir_ / "setting.json";
        const std::string text = "{" + end + "    \"a\": \"\\u76ae\\u80a4\"," + end +
                                 "    \"b\": [" + end + "        1," + end + "        2" + end +
                                 "    ]" + end + "}" + end;
        files::write_atomic(path, text);
        EXPECT_EQ(json::read_file(path), expected) << (end.size() == 2 ? "CR LF" : "LF");
        files::write_atomic(path, "{" + end + "    \"a\": 1," + end + "    oops" + end + "}");
        try {
            json::read_file(path);
            // ADD_FAILURE lets the loop go on to the other line end, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no ValueError";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
