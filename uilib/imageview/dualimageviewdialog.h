#pragma once

// Two camera sources' pictures side by side, each under the text lines its owner chose, with a
// one-line description per side. The live program extends the window; the frame display and
// the four buttons (previous, next, export left, export right) are here.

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

    // Either source may be empty. A plain layout: the sides with their descriptions, the buttons
    // below.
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
