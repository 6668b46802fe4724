#pragma once

// The page of the latest measured values of the ride: the distance counter, track geometry,
// rail temperatures and wear, gaps, satellite and inertial coordinates, accelerations, the rail
// profile, short irregularities, rail lengths and axle-box accelerations, each line a read-only
// text field of a value panel. Values are shown as text only, nothing is coloured.

#include <wx/panel.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class VScreenBox;
struct VLiveCurrentValues;

// The value panels of the page.
enum class VLiveParamBox
{
    DPP,
    PITS,
    RICH,
    TEMPERATURE,
    WEAR,
    ZAZOR_OPTICAL,
    ZAZOR_MAGNETIC,
    SHORT_IRREGULARITIES,
    BUKS_ACCELERATIONS,
    GNSS,
    ACCELERATIONS,
    GAUGE,
    INERTIAL,
    LEVEL_SLOPE,
    ROLL_PITCH,
    PLAN,
    RAIL_LENGTH,
    // Inside the frame "Полный профиль рельса".
    PROFILE,
    PROFILE_INNER_WEAR,
    PROFILE_OUTER_WEAR,
    PROFILE_VERTICAL_WEAR,
    PROFILE_CANT,
    PROFILE_TILT,
    PROFILE_STEP,
    COUNT
};
inline constexpr std::size_t PARAM_BOX_COUNT = static_cast<std::size_t>(VLiveParamBox::COUNT);

// One line an update writes.
struct VLiveParamText
{
    VLiveParamBox box;
    std::size_t line;
    std::wstring text;

    bool operator==(const VLiveParamText&) const = default;
};
// The lines an update writes from the record, in the order it writes them. A gap below 0 and a
// rail length of 0 or less give no line, so the field keeps the value measured before; the
// lines of "Ступенька" are never written.
std::vector<VLiveParamText> MakeParamTexts(const VLiveCurrentValues& values);

class VLiveParamInfoPanel : public wxPanel
{
public:
    explicit VLiveParamInfoPanel(wxWindow* parent);

    void Update(const VLiveCurrentValues& values);
    // Empties every line as at the start of a ride, except roll and pitch, which keep the last
    // values.
    void Clear();

    VScreenBox* GetBox(VLiveParamBox box) const { return boxes[static_cast<std::size_t>(box)]; }

private:
    std::array<VScreenBox*, PARAM_BOX_COUNT> boxes{};
};
