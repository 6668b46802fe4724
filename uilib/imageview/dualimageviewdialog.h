#pragma once

// Two camera sources' pictures side by side, each under the text lines its owner chose, with a
// one-line description per side: the gap cameras of both rails at one point of a ride, stepped
// together and exported side by side. The overstep and gap lists of the live program open it.

#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include <memory>
#include <string>
#include <vector>

class VImagePanel;
class VImageSource;
class wxSizer;
class wxTextCtrl;

class VDualImageViewDialog : public wxDialog
{
public:
    enum
    {
        ID_PREV = 0,
        ID_NEXT = 1,
        ID_EXPORT_LEFT = 2,
        ID_EXPORT_RIGHT = 3
    };

    // Either source may be empty; the dialog shares both while it lives. Opens at the library's
    // dialog size, is then fitted to the sides (which it never gets smaller than) and shows the
    // current pictures. Below the sides: "Предыдущий кадр", "Экспорт (лев.сторона)", "Закрыть",
    // "Экспорт (прав.сторона)", "Следующий кадр"; a wxID_OK command ends the modal dialog.
    VDualImageViewDialog(wxWindow* parent, const std::wstring& title, const std::shared_ptr<VImageSource>& left,
                         const std::shared_ptr<VImageSource>& right, const std::vector<std::wstring>& leftLines,
                         const std::vector<std::wstring>& rightLines);

    // Both sides' current frames.
    void ShowFrame();
    // side -1 the left ("Левая"), otherwise the right ("Правая"). A source without a picture for
    // the frame gets the frame's description over an empty area of its last picture's size.
    void ShowSide(VImagePanel& panel, wxTextCtrl& description, const std::shared_ptr<VImageSource>& source,
                  const std::vector<std::wstring>& lines, int side);

    VImagePanel* GetLeftPanel() const { return leftPanel; }
    VImagePanel* GetRightPanel() const { return rightPanel; }
    wxTextCtrl* GetLeftText() const { return leftText; }
    wxTextCtrl* GetRightText() const { return rightText; }

protected:
    void OnPrev(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnExportLeft(wxCommandEvent& event);
    void OnExportRight(wxCommandEvent& event);
    void Export(VImageSource& source, VImagePanel& panel);

    wxSizer* mainSizer = nullptr;
    wxTextCtrl* leftText = nullptr;
    wxTextCtrl* rightText = nullptr;
    std::vector<std::wstring> leftLines;
    std::vector<std::wstring> rightLines;
    VImagePanel* leftPanel = nullptr;
    VImagePanel* rightPanel = nullptr;
    std::shared_ptr<VImageSource> leftSource;
    std::shared_ptr<VImageSource> rightSource;
    wxSize leftPictureSize{640, 480};
    wxSize rightPictureSize{640, 480};
};
