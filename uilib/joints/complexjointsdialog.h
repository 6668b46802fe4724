#pragma once

// The complex joint assessment of one trip file: the list of its joints with each rail's gap,
// overstep, insulation and exclusion, the camera picture of each rail's gap, the joint's values,
// defects and kinds in three property grids, the commands that bind or remove pictures, exclude
// gaps or include them again and set a kind on every joint, and the three requests of the gap
// camera pictures. Everything is edited in a private data set in memory; "ОК" writes it into the
// trip file (complexjointassessment.h) and ends the dialog with wxID_OK only when the file was
// saved; "Отмена" or closing writes nothing. GUI thread only.

#include "calclib/trips/tripprogress.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>

class VComplexJointsViewer;
class VDataSet;
class VFileName;
class VIBDatabase;
class VImagePanel;
class VJointDefectsProperties;
class VJointProperties;
struct VJointImageRequest;
struct VPicture;
class wxButton;
class wxListEvent;
class wxMenu;

class VComplexJointsDialog : public wxDialog
{
public:
    enum
    {
        ID_REQUEST_IMAGE = 0,
        ID_REQUEST_ALL_IMAGES = 1,
        ID_REQUEST_OVER_NORM_IMAGES = 2,
        ID_JOINT_LIST = 3,
    };

    // Opens the trip file and its assessment under a progress window made by the factory; the
    // database gives the a-priori information (the trip's stored one without it).
    VComplexJointsDialog(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                         const VTripProgressFactory& newProgress);

    // A file that did not open shows the data set's text and gives wxID_CANCEL without showing
    // the dialog.
    int ShowModal() override;

    // Whether the trip file opened.
    bool IsOpened() const { return opened; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    VComplexJointsViewer* GetViewer() const { return viewer; }
    VImagePanel* GetImagePanel(std::int32_t side) const { return side == -1 ? leftPanel : rightPanel; }
    wxMenu* GetPopupMenu() const { return popup.get(); }
    // The menu entries enabled for the selected row (what OnContextMenu shows).
    void UpdatePopupMenu();

    // Shows the pictures of the selected row's rails, empty panels without a row.
    void UpdateImagePanels();
    // Shows the selected row in the three grids (their empty state without a row).
    void UpdatePropertyGrids();

    // The commands of the menu, for the selected row.
    void ExcludeGap(std::int32_t side);
    void IncludeGap(std::int32_t side);
    void RemoveImage(std::int32_t side);
    // The viewer of the rail's camera at the joint's frame; its picture on Ok is bound to the rail.
    void BindImage(std::int32_t side);
    // Asks for the kind in a PropertyDialog and sets it on every joint.
    void SetKindForAll(int commandId);

private:
    void BuildWindows();
    void BuildPopupMenu();

    void OnContextMenu(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnRequestImage(wxCommandEvent& event);
    void OnRequestAllImages(wxCommandEvent& event);
    void OnRequestOverNormImages(wxCommandEvent& event);

    // The picture in the panel of the side.
    void ShowPicture(std::int32_t side, const VPicture& picture);
    // Redraws the row of the selected joint.
    void RefreshSelectedRow();
    // What the picture requests work on: the shown pictures go to the panels of the selected row.
    VJointImageRequest MakeImageRequest();

    boost::shared_ptr<VDataSet> dataSet;
    VTripProgressFactory newProgress;
    bool opened = false;
    VImagePanel* leftPanel = nullptr;
    VImagePanel* rightPanel = nullptr;
    VComplexJointsViewer* viewer = nullptr;
    VJointProperties* jointGrid = nullptr;
    VJointDefectsProperties* leftDefects = nullptr;
    VJointDefectsProperties* rightDefects = nullptr;
    std::unique_ptr<wxMenu> popup;
};
