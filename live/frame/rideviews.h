#pragma once

// The lists, panels and dialogs of the main frame as the ride tick writes to them: an interface,
// so that the tick's dispatch is seen without windows, and its form over the frame's windows.

#include <boost/shared_ptr.hpp>

#include <array>
#include <optional>
#include <string>

class VBasicOverstep;
class VLiveAprInfoPanel;
class VLiveCtrlAreaList;
class VLiveKmData;
class VLiveKmList;
class VLiveOvrList;
class VLiveOvrsDialog;
class VLiveParamInfoPanel;
class VLiveRideInfoPanel;
class VLiveZazorList;
struct VLiveCurrentValues;
struct VLiveZazor;
struct VTrackLocation;
struct VWayCoord;

// The groups of the oversteps (VBasicOverstep::GetGroup) that have a place of their own.
inline constexpr int OVERSTEP_GROUP_EXPRESS_GEOMETRY = 5;
inline constexpr int OVERSTEP_GROUP_EXPRESS_EXTRA = 6;
inline constexpr int OVERSTEP_GROUP_CONTROL_AREA = 8;

// The four overstep panes of the main window, each with its list in one of the two dialogs.
enum class VLiveOverstepPane : int
{
    // List 127 and the first list of the overstep dialog.
    GEOMETRY = 0,
    // List 128 and the second list of the overstep dialog.
    EXTRA = 1,
    // List 129 and the first list of the express-assessment dialog.
    EXPRESS_GEOMETRY = 2,
    // List 130 and the second list of the express-assessment dialog.
    EXPRESS_EXTRA = 3,
};

// The pane of an overstep group: 1 and 3 geometry, 2 and 4 additional parameters, 5 and 6 the
// express assessments; none for any other group.
std::optional<VLiveOverstepPane> OverstepPaneOfGroup(int group);

// The lists, panels and dialogs the tick writes to.
class VLiveRideViews
{
public:
    virtual ~VLiveRideViews() = default;

    // The a-priori panel's object and operator-mark lists.
    virtual void AddAprinfoObject(const std::wstring& text, const VWayCoord& coord) = 0;
    virtual void AddOperatorMark(const std::wstring& text, const VWayCoord& coord) = 0;
    virtual void AddKm(const boost::shared_ptr<VLiveKmData>& km) = 0;
    // A kilometre the car has passed whose rating is still to come.
    virtual void AddPendingKm(std::int32_t km) = 0;
    virtual void AddGap(const VLiveZazor& gap) = 0;
    virtual void AddControlArea(const boost::shared_ptr<VBasicOverstep>& overstep) = 0;
    // To the pane's list of the main window and to its list in the dialog.
    virtual void AddOverstep(VLiveOverstepPane pane, const boost::shared_ptr<VBasicOverstep>& overstep) = 0;
    // A separator row in every list of the main window, so that the crew still sees the results
    // before a restart of the registration; the dialogs get none.
    virtual void AddSeparators() = 0;
    // The ride information panel.
    virtual void UpdateLocation(const VTrackLocation& location) = 0;
    // The ride information panel and the measured-parameter panel.
    virtual void UpdateMeasured(const VLiveCurrentValues& values) = 0;
};

// The main frame's windows the tick writes to. Every pointer must be set.
struct VLiveRideWindows
{
    // Lists 127 to 130, in the order of VLiveOverstepPane.
    std::array<VLiveOvrList*, 4> overstepLists{};
    VLiveCtrlAreaList* controlAreas = nullptr;
    VLiveKmList* kms = nullptr;
    VLiveZazorList* gaps = nullptr;
    VLiveAprInfoPanel* aprinfo = nullptr;
    VLiveRideInfoPanel* rideInfo = nullptr;
    VLiveParamInfoPanel* parameters = nullptr;
    VLiveOvrsDialog* overstepDialog = nullptr;
    VLiveOvrsDialog* expressDialog = nullptr;
};

class VLiveRideWindowViews : public VLiveRideViews
{
public:
    // A missing window is an internal error.
    explicit VLiveRideWindowViews(const VLiveRideWindows& windows);

    void AddAprinfoObject(const std::wstring& text, const VWayCoord& coord) override;
    void AddOperatorMark(const std::wstring& text, const VWayCoord& coord) override;
    void AddKm(const boost::shared_ptr<VLiveKmData>& km) override;
    void AddPendingKm(std::int32_t km) override;
    void AddGap(const VLiveZazor& gap) override;
    void AddControlArea(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void AddOverstep(VLiveOverstepPane pane, const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void AddSeparators() override;
    void UpdateLocation(const VTrackLocation& location) override;
    void UpdateMeasured(const VLiveCurrentValues& values) override;

private:
    VLiveRideWindows windows;
};
