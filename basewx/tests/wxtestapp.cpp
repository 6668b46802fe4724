// Every window test of this executable runs inside one wxWidgets application, started once
// for the process. It needs an X display: run the tests under xvfb-run.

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

class VWxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        wxSetAssertHandler(FailOnAssert);
        wxApp::SetInstance(new wxApp);
        static char name[] = "basewx_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "wxWidgets could not start: the window tests need an X display "
                                                 "(run them under xvfb-run)";
        started = true;
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }

    void TearDown() override
    {
        if (started)
            wxEntryCleanup();
    }

private:
    bool started = false;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new VWxEnvironment);

} // namespace
