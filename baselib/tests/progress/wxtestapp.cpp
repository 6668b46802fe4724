/*
 * Starts wxWidgets for the window tests and routes its failed assertions into GoogleTest, so that
 * they fail the running test.
 */
#include "baselib/tests/progress/wxtestapp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/debug.h>

namespace {

// A failed wxWidgets assertion would open a message box and block; it fails the test instead.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wxWidgets assertion in " << func.utf8_str() << ": "
                                          << cond.utf8_str() << " " << msg.utf8_str();
}

} // namespace

void EnsureWxTestApp()
{
    static bool started = false;
    if (started)
        return;
    // Installed before the start, so that an assertion failing during startup is reported too.
    wxSetAssertHandler(FailOnAssert);
    wxApp::SetInstance(new wxApp);
    static char name[] = "baselib_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "wxWidgets could not start: the window tests need an X display "
                                             "(run them under xvfb-run)";
    ASSERT_TRUE(wxTheApp->CallOnInit());
    // Reached only when both steps passed: a failed ASSERT_TRUE returns early, so the next call
    // tries again.
    started = true;
}
