#pragma once

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

// A window case whose dialogs and boxes stand over a shown frame with the database editor's
// title, destroyed at the end.
class VEditorParentFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        parent = new wxFrame(nullptr, wxID_ANY, L"Редактор БД");
        parent->Show();
    }
    void TearDown() override
    {
        if (parent == nullptr)
            return;
        parent->Destroy();
        FlushWindows();
    }

    wxFrame* parent = nullptr;
};
