/*
 * Shows one document in a web view and saves or prints it from the toolbar. The constructor turns
 * the path into an address and loads it. Saving runs from OnSave through SavePage, which takes the
 * live page from GetShownPage, normalises it with ToReportFile and hands the bytes to the atomic
 * write. Printing goes straight to the web view.
 */
#include "uilib/reportview/reportview.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/theme/windowtheme.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/windowplacement.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/dialogs/toolwindow.h"
#include "uilib/messages/errormessages.h"

#include <wx/filedlg.h>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/toolbar.h>
#include <wx/webview.h>

wxBEGIN_EVENT_TABLE(VReportView, wxFrame)
    EVT_TOOL(VReportView::ID_SAVE, VReportView::OnSave)
    EVT_TOOL(VReportView::ID_PRINT, VReportView::OnPrint)
wxEND_EVENT_TABLE()

namespace
{
// A file path becomes a file address; an address stays as it is.
wxString DocumentAddress(const std::wstring& path)
{
    if (path.find(L"://") != std::wstring::npos)
        return wxString(path);
    return wxFileName::FileNameToURL(wxFileName(wxString(path)));
}

// The page as a produced HTML file has it: UTF-8 with a byte order mark, every line ended by CR LF.
std::string ToReportFile(const wxString& source)
{
    const wxScopedCharBuffer utf8 = source.utf8_str();
    std::string text(utf8.data(), utf8.length());
    // A mark the page already begins with is dropped, so the one put in front below does not
    // double it.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::string result = "\xEF\xBB\xBF";
    // One extra byte per 32 is only an estimate for the added CRs; with shorter lines the string
    // simply grows further.
    result.reserve(text.size() + text.size() / 32 + 3);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r')
        {
            // A CR LF pair is one line end, so its LF is skipped here; otherwise it would be
            // written as a second one. "a\r\nb\rc\nd" gives "a\r\nb\r\nc\r\nd".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            result += "\r\n";
        }
        else if (c == '\n')
            result += "\r\n";
        else
            result += c;
    }
    return result;
}
}

VReportView::VReportView(wxWindow* parent, const std::wstring& path, const std::wstring& caption)
    : wxFrame(parent, wxID_ANY, wxString(caption), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxMAXIMIZE),
      path(path)
{
    wxToolBar* tools = CreateToolBar();
    const wxSize iconSize(22, 22);
    tools->SetToolBitmapSize(iconSize);
    const wxString saveLabel = wxString::FromUTF8("Сохранить");
    const wxString printLabel = wxString::FromUTF8("Печать");
    tools->AddTool(ID_SAVE, saveLabel, wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_TOOLBAR, iconSize), saveLabel);
    tools->AddTool(ID_PRINT, printLabel, wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR, iconSize), printLabel);
    tools->AddTool(wxID_CLOSE, CLOSE_WINDOW_TEXT, wxArtProvider::GetBitmap(wxART_CLOSE, wxART_TOOLBAR, iconSize),
                   CLOSE_WINDOW_TEXT);
    // Realize comes after the last AddTool, because tools added later do not show until it is
    // called again.
    tools->Realize();
    CloseOnEscape(*this);
    CreateStatusBar();
    // The view is a child of the frame, which deletes it; the member is a plain pointer that owns
    // nothing.
    webView = wxWebView::New(this, wxID_ANY, DocumentAddress(path));
    ApplyWindowTheme(this);
    // Maximising needs a window manager; without one the report keeps most of the display.
    PlaceOnDisplay(*this);
    Maximize(true);
}

wxString VReportView::GetShownPage() const
{
    // The document as it stands now (the engine's own source is the file as it was loaded).
    static const char* const SHOWN_PAGE_SCRIPT =
        "(function(){var d=document.doctype;"
        "return (d?'<!DOCTYPE '+d.name+(d.publicId?' PUBLIC \"'+d.publicId+'\"':'')+"
        "(d.systemId?' \"'+d.systemId+'\"':'')+'>\\n':'')+document.documentElement.outerHTML;})()";
    wxString page;
    // A script that fails or returns nothing falls back to the loaded source, which lacks later
    // changes made by scripts.
    if (webView->RunScript(SHOWN_PAGE_SCRIPT, &page) && !page.empty())
        return page;
    return webView->GetPageSource();
}

bool VReportView::SavePage(const std::wstring& target)
{
    if (!WriteFileAtomically(ToNativePath(target), ToReportFile(GetShownPage())))
    {
        ShowErrorMessage(L"Не удалось сохранить файл " + target, this);
        return false;
    }
    return true;
}

void VReportView::OnSave(wxCommandEvent&)
{
    const std::optional<VChosenFile> target =
        ChooseFile({L"Сохранить ведомость", VProgramFolders::Instance().GetReportFolder().GetPath(),
                    VFileName(path).GetName(), L"Файлы html(*.html)|*.html", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this});
    // An empty result means that no file was chosen, and nothing is written.
    if (target)
        SavePage(target->path);
}

void VReportView::OnPrint(wxCommandEvent&)
{
    webView->Print();
}
