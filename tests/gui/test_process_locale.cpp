// The window program's locale: the user's language from the environment, while numbers keep
// the C locale's dot.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <wx/stockitem.h>
#include <wx/string.h>
#include <wx/utils.h>

#include "frame_classes/interface_language.h"
#include "frame_classes/process_locale.h"
#include "platform/ui_language.h"

namespace kestrune::testing {
namespace {

std::string category(int which) {
    const char* name = std::setlocale(which, nullptr);
    return name ? name : "";
}

void expect_numbers_with_a_dot() {
    EXPECT_EQ(category(LC_NUMERIC), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(wxString::Format("%.2f", 0.25).utf8_string(), "0.25");
    double value = 0;
    EXPECT_TRUE(wxString("0.5").ToDouble(&value));
    EXPECT_EQ(value, 0.5);
}

TEST(ProcessLocale, NumbersKeepTheDotAndStockLabelsStayChinese) {
    // The test program sets the locale up as the window program does; once more changes nothing.
    expect_numbers_with_a_dot();
    use_environment_locale();
    expect_numbers_with_a_dot();
    EXPECT_EQ(wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS).utf8_string(), "确认");
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS).utf8_string(), "取消");

    // Run under a comma locale (tests/with_comma_locale.sh), everything else follows it.
    if (const char* comma = std::getenv("KESTRUNE_COMMA_LOCALE")) {
        EXPECT_EQ(category(LC_CTYPE), comma);
        EXPECT_EQ(category(LC_TIME), comma);
#ifdef LC_MESSAGES
        EXPECT_EQ(category(LC_MESSAGES), comma);
#endif
    }
}

#ifdef __WXGTK__
TEST(ProcessLocale, TheLanguageComesFromTheEnvironment) {
    // C.UTF-8 is built into the C library, so it is there on every machine.
    wxString saved;
    const bool had = wxGetEnv("LC_ALL", &saved);
    ASSERT_TRUE(wxSetEnv("LC_ALL", "C.UTF-8"));
    use_environment_locale();
    const std::string ctype = category(LC_CTYPE);
    const std::string messages = category(LC_MESSAGES);
    if (had) {
        wxSetEnv("LC_ALL", saved);
    } else {
        wxUnsetEnv("LC_ALL");
    }
    use_environment_locale();
    EXPECT_EQ(ctype, "C.UTF-8");
    EXPECT_EQ(messages, "C.UTF-8");
    expect_numbers_with_a_dot();
}

TEST(ProcessLocale, AnExplicitLanguageReachesTheToolkitAndAutomaticLeavesTheSystems) {
    wxString saved;
    const bool had = wxGetEnv("LANGUAGE", &saved);
    wxUnsetEnv("LANGUAGE");
    let_toolkit_follow(ui_language::Choice::automatic);
    EXPECT_FALSE(wxGetEnv("LANGUAGE", nullptr));
    const std::pair<ui_language::Choice, const char*> cases[] = {
        {ui_language::Choice::english, "en"}, {ui_language::Choice::chinese, "zh_CN"}};
    for (const auto& [choice, language] : cases) {
        let_toolkit_follow(choice);
        wxString value;
        EXPECT_TRUE(wxGetEnv("LANGUAGE", &value));
        EXPECT_EQ(value, language);
    }
    if (had) {
        wxSetEnv("LANGUAGE", saved);
    } else {
        wxUnsetEnv("LANGUAGE");
    }
}
#endif

}  // namespace
}  // namespace kestrune::testing
