// Starts the wx application without its main loop and in Chinese, makes wx assertions fail the
// running test, and runs every GUI test with an active event loop for pumping.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include "frame_classes/interface_language.h"
#include "frame_classes/process_locale.h"

namespace {

class TestApp : public wxApp {
  public:
    bool OnInit() override {
        kestrune::use_environment_locale();  // as the program does
        wxInitAllImageHandlers();
        // Chinese whatever the developer's language: the tests compare the source texts.
        kestrune::use_interface_language(kestrune::ui_language::Choice::chinese, {});
        return true;
    }
};

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_string() << ": "
                                          << cond.utf8_string() << " " << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    wxSetAssertHandler(fail_on_assert);
    int status = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        status = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
