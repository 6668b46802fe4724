#pragma once

#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/webview.h>

#include <string>

// The web view of the result preview; none (a failure of the test) when it has none.
inline wxWebView* PreviewView(wxDialog& preview)
{
    for (wxWindow* child : preview.GetChildren())
        if (auto* view = dynamic_cast<wxWebView*>(child))
            return view;
    ADD_FAILURE() << "no web view in the preview";
    return nullptr;
}

// The preview's page once the view has loaded the page of the title, as its text.
inline std::wstring ShownText(wxDialog& preview, const std::wstring& title)
{
    wxWebView* view = PreviewView(preview);
    if (view == nullptr)
        return {};
    WaitFor(
        [view, &title] {
            wxString state;
            return !view->IsBusy() && view->RunScript("document.readyState + ' ' + document.title", &state) &&
                   state == L"complete " + title;
        },
        "the page to load");
    wxString text;
    view->RunScript("document.body.innerText", &text);
    return text.ToStdWstring();
}
