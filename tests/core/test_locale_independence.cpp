// The text forms read and write numbers the same under any process locale. The tests of the
// formats run once more under a comma-decimal locale (tests/with_comma_locale.sh); this file
// makes that run take the locale from the environment and proves it is in effect.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

#include "formats/json_text.h"

namespace kestrune {
namespace {

// Named by the run under a comma locale; absent in the ordinary run, which keeps the C locale.
const char* comma_locale() {
    return std::getenv("KESTRUNE_COMMA_LOCALE");
}

// Sets the whole process locale from the environment, LC_NUMERIC included, before any test.
class LocaleFromEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (comma_locale() == nullptr) return;
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr)
            << "the environment's locale " << comma_locale() << " cannot be set";
    }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new LocaleFromEnvironment);

TEST(LocaleIndependence, NumbersReadAndWriteWithADot) {
    if (const char* locale = comma_locale()) {
        // The locale really is in effect: the C library now reads "0.5" as 0.
        ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), locale);
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(std::strtod("0.5", nullptr), 0.0);
    }
    double value = 0;
    const std::string text = "0.5";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(ec, std::errc{});
    EXPECT_EQ(end, text.data() + text.size());
    EXPECT_EQ(value, 0.5);

    const std::string form = R"({"a": 0.25, "b": [1.5, -0.002]})";
    const json::Json parsed = json::parse(form, "numbers");
    EXPECT_EQ(parsed["a"].get<double>(), 0.25);
    EXPECT_EQ(parsed["b"][1].get<double>(), -0.002);
    EXPECT_EQ(json::to_compact(parsed), form);
}

}  // namespace
}  // namespace kestrune
