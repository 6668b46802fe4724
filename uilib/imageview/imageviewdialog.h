#pragma once

// The modal browser of one image source's frames: previous and next frame, export of the shown
// picture to PNG, and Ok, which makes the source store its camera shift.

#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <memory>
#include <string>

class VImagePanel;
class VImageSource;
class wxBoxSizer;

class VImageViewDialog : public wxDialog
{
public:
    enum
    {
        ID_PREV = 0,
        ID_NEXT = 1,
        ID_EXPORT = 2
    };

    // navigation and withOk place the browsing and Ok buttons. Without a source only "Закрыть"
    // is usable.
    VImageViewDialog(wxWindow* parent, const std::shared_ptr<VImageSource>& source, bool navigation, bool withOk,
                     const std::wstring& title);

    // Shows the source's current frame: the date and title lines over its picture, or over an
    // empty area of the last picture's size when the frame has none.
    void ShowFrame(bool textLines);

    VImagePanel* GetPanel() const { return panel; }

private:
    void OnPrev(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    wxBoxSizer* mainSizer = nullptr;
    VImagePanel* panel = nullptr;
    std::shared_ptr<VImageSource> source;
    // The size of the last picture shown, for a frame without one.
    wxSize pictureSize{640, 480};
};

// The picture of the source's current frame, or an invalid image when it has no bytes or they
// do not decode (logged at warning level with the frame).
wxImage ReadSourcePicture(VImageSource& source);

// Asks where to save the shown picture (proposing the source's image name with ".png") and saves
// it there, the format following the chosen extension.
void ExportShownPicture(wxWindow* parent, VImageSource& source, const wxImage& shown);
