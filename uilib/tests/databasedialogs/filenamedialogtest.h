#pragma once

// What the window tests of the file name dialogs (restore, repair, create from a backup) share:
// the dialog's file pickers and labels as the user sees them, the box and file dialog recorders,
// and a scratch folder.

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/controls/filepicker.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

class VFileNameDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    std::wstring Path(const std::string& name) const { return FromFsPath(folder / name); }

    // The dialog's pickers in the order of their rows.
    static std::vector<VFilePicker*> Pickers(wxWindow& dialog)
    {
        std::vector<VFilePicker*> pickers;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* picker = dynamic_cast<VFilePicker*>(child))
                pickers.push_back(picker);
        return pickers;
    }

    // The dialog's texts of the labels, top to bottom.
    static std::vector<std::wstring> Labels(wxWindow& dialog)
    {
        std::vector<wxStaticText*> labels;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                labels.push_back(label);
        std::sort(labels.begin(), labels.end(),
                  [](wxStaticText* a, wxStaticText* b) { return a->GetPosition().y < b->GetPosition().y; });
        std::vector<std::wstring> texts;
        for (wxStaticText* label : labels)
            texts.push_back(label->GetLabel().ToStdWstring());
        return texts;
    }

    // The window's client area once the screen shows it still.
    static VTestPicture GrabClientWhenStill(const wxWindow& window)
    {
        return GrabScreenWhenStill(wxRect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize()));
    }

    // Chooses the file with the picker's browse button, the file dialog answered with the path.
    void Browse(VFilePicker& picker, const std::wstring& path)
    {
        const std::size_t asked = chooser.choices.size();
        chooser.answers.push_back(VChosenFile{path, 0});
        ClickWithMouse(*picker.GetBrowseButton());
        WaitFor([&] { return chooser.choices.size() > asked; }, "the file dialog");
    }

    // Types the name into the picker's field as the user does, over what it held.
    static void Type(VFilePicker& picker, const std::wstring& name)
    {
        TypeInto(*picker.GetTextCtrl(), WStringToUtf8(name).c_str());
    }

    VScratchFolder folder;
    VMessageBoxRecorder boxes{wxYES};
    VFileChooserRecorder chooser;
};
