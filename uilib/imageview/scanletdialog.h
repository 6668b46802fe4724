#pragma once

// The left and right gap cameras' pictures of one frame side by side: both sides step together,
// jump to a way coordinate together, and either picture can be saved as PNG.

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include <memory>

class VDataSet;
class VImagePanel;
class VImageSource;
class wxBoxSizer;

class VScanletDialog : public wxDialog
{
public:
    enum
    {
        ID_GO_TO = 0,
        ID_PREV = 1,
        ID_NEXT = 2,
        ID_SAVE_LEFT = 4,
        ID_SAVE_RIGHT = 5
    };

    // The trip opened with its a-priori information; the sides are its gap camera sources from
    // frame 0.
    VScanletDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet);
    // The same over the sources given.
    VScanletDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                   const std::shared_ptr<VImageSource>& left, const std::shared_ptr<VImageSource>& right);

    // Both sides' current frames, each its captions over its picture or over an empty area of its
    // last picture's size.
    void ShowFrame();

    VImagePanel* GetLeftPanel() const { return leftPanel; }
    VImagePanel* GetRightPanel() const { return rightPanel; }

private:
    void Build();
    void ShowSide(VImageSource& source, VImagePanel& panel, wxSize& pictureSize);
    void Save(VImageSource& source, VImagePanel& panel);
    void OnGoToCoordinate(wxCommandEvent& event);
    void OnPrev(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnSaveLeft(wxCommandEvent& event);
    void OnSaveRight(wxCommandEvent& event);

    boost::shared_ptr<VDataSet> dataSet;
    wxBoxSizer* mainSizer = nullptr;
    VImagePanel* leftPanel = nullptr;
    VImagePanel* rightPanel = nullptr;
    std::shared_ptr<VImageSource> leftSource;
    std::shared_ptr<VImageSource> rightSource;
    wxSize leftPictureSize{640, 480};
    wxSize rightPictureSize{640, 480};
};
