#include "live/windows/liveparaminfopanel.h"

#include "live/ride/currentvalues.h"
#include "live/text/fixedstream.h"
#include "uilib/controls/screenbox.h"

#include <wx/gbsizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <iterator>
#include <vector>

namespace
{
using Box = VLiveParamBox;

// Where a value panel sits: in the page's grid, or in the grid of the rail-profile frame.
struct BoxLayout
{
    Box box;
    bool inProfile;
    wxGBPosition position;
    wxGBSpan span;
    const wchar_t* title;
    std::vector<const wchar_t*> lines;
    // The widest value a line shows, which its field is sized for.
    const wchar_t* widest;
    int columns;
};

// The widest values of the lines: counters and coordinates in metres, angles in degrees with
// four decimals, roll and pitch with three, axle-box accelerations with two, the rest with one
// (the widest gauge, 1580.0 mm, as wide as a clamped pit of -500.0 mm).
constexpr const wchar_t* WIDEST_COUNTER = L"4294967295";
constexpr const wchar_t* WIDEST_ANGLE = L"-180.0000";
constexpr const wchar_t* WIDEST_FINE = L"-180.000";
constexpr const wchar_t* WIDEST_HUNDREDTHS = L"-100.00";
constexpr const wchar_t* WIDEST_TENTHS = L"1580.0";

const std::vector<BoxLayout>& GetLayouts()
{
    static const std::vector<BoxLayout> layouts = {
        {Box::DPP, false, {0, 0}, {1, 1}, L"ДПП", {L"код дпп", L"пр. путь", L"сист.коорд"}, WIDEST_COUNTER, 1},
        {Box::PITS, false, {0, 1}, {1, 1}, L"Просадки", {L"левая", L"правая"}, WIDEST_TENTHS, 1},
        {Box::RICH, false, {0, 2}, {1, 1}, L"Рихтовки", {L"левая", L"правая"}, WIDEST_TENTHS, 1},
        {Box::TEMPERATURE, false, {0, 3}, {1, 1}, L"Температура", {L"левая", L"правая"}, WIDEST_TENTHS, 1},
        {Box::WEAR, false, {0, 4}, {1, 1}, L"Износы", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::ZAZOR_OPTICAL, false, {0, 5}, {1, 1}, L"Зазор опт.", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::ZAZOR_MAGNETIC, false, {0, 6}, {1, 1}, L"Зазор магн.", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::SHORT_IRREGULARITIES, false, {0, 7}, {2, 1}, L"Короткие неровности",
         {L"левый 0.2м", L"правый 0.2м", L"левый 0.7м", L"правый 0.7м", L"левый 1.5м", L"правый 1.5м"}, WIDEST_TENTHS, 1},
        {Box::BUKS_ACCELERATIONS, false, {0, 8}, {2, 1}, L"Ускорения буксы",
         {L"Лев. X", L"Лев. Y", L"Лев. Z", L"Прав. X", L"Прав. Y", L"Прав. Z"}, WIDEST_HUNDREDTHS, 1},
        {Box::GNSS, false, {1, 0}, {1, 1}, L"Коорд. СНС", {L"широта", L"долгота", L"высота"}, WIDEST_ANGLE, 1},
        {Box::ACCELERATIONS, false, {1, 1}, {1, 1}, L"Ускорения", {L"верт", L"гор", L"продол"}, WIDEST_TENTHS, 1},
        {Box::GAUGE, false, {1, 2}, {1, 1}, L"ШК", {L"спереди", L"главная", L"сзади"}, WIDEST_TENTHS, 1},
        {Box::INERTIAL, false, {2, 0}, {1, 1}, L"Коорд. ИНС", {L"широта", L"долгота"}, WIDEST_ANGLE, 1},
        {Box::LEVEL_SLOPE, false, {2, 1}, {1, 1}, L"Уровень/Уклон", {L"уровень", L"уклон"}, WIDEST_TENTHS, 1},
        {Box::ROLL_PITCH, false, {2, 2}, {1, 1}, L"Крен/Тангаж", {L"крен", L"тангаж"}, WIDEST_FINE, 1},
        {Box::PLAN, false, {2, 7}, {1, 1}, L"План", {L"кривизна", L"курс"}, WIDEST_TENTHS, 1},
        {Box::RAIL_LENGTH, false, {2, 8}, {1, 1}, L"Длина рельса", {L"левая", L"правая"}, WIDEST_TENTHS, 1},
        {Box::PROFILE, true, {0, 0}, {1, 1}, L"", {L"шк", L"изн. лев", L"изн. пр"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_INNER_WEAR, true, {0, 1}, {1, 1}, L"Износ внутр.", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_OUTER_WEAR, true, {0, 2}, {1, 1}, L"Износ внешн.", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_VERTICAL_WEAR, true, {0, 3}, {1, 1}, L"Износ верт.", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_CANT, true, {1, 0}, {1, 1}, L"Подуклонка", {L"левая", L"правая"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_TILT, true, {1, 1}, {1, 1}, L"Наклон", {L"левый", L"правый"}, WIDEST_TENTHS, 1},
        {Box::PROFILE_STEP, true, {1, 2}, {1, 2}, L"Ступенька", {L"левый X", L"прав X", L"левый Y", L"прав Y"}, WIDEST_TENTHS, 2},
    };
    return layouts;
}

// A line only shows its value: neither the keyboard nor a click gives it the focus, so that no
// caret stands in it and the keys stay with the window the user works in.
void KeepOutOfFocus(wxTextCtrl& text)
{
    text.SetCanFocus(false);
    text.DisableFocusFromKeyboard();
    // Taken and not skipped, a press never reaches the toolkit's field.
    const auto swallow = [](wxMouseEvent&) {};
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
        text.Bind(type, swallow);
}

// Pixels a field keeps beside its text for the caret.
constexpr int CARET_ROOM = 1;

// The frame of the rail profile in the page's grid.
const wxGBPosition PROFILE_POSITION(1, 3);
const wxGBSpan PROFILE_SPAN(2, 4);

class VTextList
{
public:
    explicit VTextList(std::vector<VLiveParamText>& texts) : texts(texts) {}

    void Fixed(Box box, std::size_t line, double value, int decimals)
    {
        std::wostringstream stream = MakeFixedStream(decimals);
        stream << value;
        texts.push_back({box, line, stream.str()});
    }
    void Plain(Box box, std::size_t line, std::uint32_t value)
    {
        std::wostringstream stream = MakeFixedStream(-1);
        stream << value;
        texts.push_back({box, line, stream.str()});
    }
    void Pair(Box box, double left, double right, int decimals)
    {
        Fixed(box, 0, left, decimals);
        Fixed(box, 1, right, decimals);
    }
    // A negative gap was not measured.
    void Gaps(Box box, float left, float right)
    {
        if (left >= 0)
            Fixed(box, 0, left, 0);
        if (right >= 0)
            Fixed(box, 1, right, 0);
    }

private:
    std::vector<VLiveParamText>& texts;
};
}

std::vector<VLiveParamText> MakeParamTexts(const VLiveCurrentValues& values)
{
    std::vector<VLiveParamText> texts;
    VTextList out(texts);
    out.Plain(Box::DPP, 0, values.dpp);
    out.Fixed(Box::DPP, 1, values.path, 0);
    out.Plain(Box::DPP, 2, values.raCoord);
    out.Pair(Box::PITS, values.pitLeft, values.pitRight, 1);
    out.Pair(Box::RICH, values.richLeft, values.richRight, 1);
    out.Pair(Box::WEAR, values.wearLeft, values.wearRight, 1);
    out.Pair(Box::TEMPERATURE, values.tempLeft, values.tempRight, 1);
    out.Gaps(Box::ZAZOR_OPTICAL, values.zazorLeft, values.zazorRight);
    out.Gaps(Box::ZAZOR_MAGNETIC, values.magZazorLeft, values.magZazorRight);
    out.Pair(Box::INERTIAL, values.latitude, values.longitude, 4);
    out.Pair(Box::LEVEL_SLOPE, values.level, values.gradient, 1);
    out.Pair(Box::PLAN, values.curv, values.kurs, 1);
    out.Pair(Box::GNSS, values.gpsLatitude, values.gpsLongitude, 4);
    out.Fixed(Box::GNSS, 2, values.gpsAltitude, 1);
    out.Fixed(Box::ACCELERATIONS, 0, values.uskVert, 1);
    out.Fixed(Box::ACCELERATIONS, 1, values.uskHor, 1);
    out.Fixed(Box::ACCELERATIONS, 2, values.uskLinear, 1);
    out.Fixed(Box::GAUGE, 0, values.widthFront, 1);
    out.Fixed(Box::GAUGE, 1, values.width, 1);
    out.Fixed(Box::GAUGE, 2, values.widthBack, 1);
    out.Fixed(Box::PROFILE, 0, values.pprWidth, 1);
    out.Fixed(Box::PROFILE, 1, values.pprIznLeft, 1);
    out.Fixed(Box::PROFILE, 2, values.pprIznRight, 1);
    out.Pair(Box::PROFILE_OUTER_WEAR, values.pprIznExtLeft, values.pprIznExtRight, 1);
    out.Pair(Box::PROFILE_INNER_WEAR, values.pprIznIntLeft, values.pprIznIntRight, 1);
    out.Pair(Box::PROFILE_VERTICAL_WEAR, values.pprIznVertLeft, values.pprIznVertRight, 1);
    out.Pair(Box::PROFILE_CANT, values.pprPodLeft, values.pprPodRight, 1);
    out.Pair(Box::PROFILE_TILT, values.pprNakLeft, values.pprNakRight, 1);
    out.Pair(Box::ROLL_PITCH, values.kren, values.tangage, 3);
    for (std::size_t line = 0; line < values.shortIrregularities.size(); ++line)
        out.Fixed(Box::SHORT_IRREGULARITIES, line, values.shortIrregularities[line], 1);
    // A length of 0 or less was not measured.
    if (values.railLenLeft > 0)
        out.Fixed(Box::RAIL_LENGTH, 0, values.railLenLeft, 1);
    if (values.railLenRight > 0)
        out.Fixed(Box::RAIL_LENGTH, 1, values.railLenRight, 1);
    const float buks[] = {values.buksXLeft,  values.buksYLeft,  values.buksZLeft,
                          values.buksXRight, values.buksYRight, values.buksZRight};
    for (std::size_t line = 0; line < std::size(buks); ++line)
        out.Fixed(Box::BUKS_ACCELERATIONS, line, buks[line], 2);
    return texts;
}

VLiveParamInfoPanel::VLiveParamInfoPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* grid = new wxGridBagSizer();
    auto* profile = new wxStaticBoxSizer(wxVERTICAL, this, L"Полный профиль рельса");
    auto* profileGrid = new wxGridBagSizer();
    profile->Add(profileGrid, 1, wxEXPAND);
    // A field as wide as its widest value with the field's own frame and margins, measured on a
    // field of the kind the boxes make, and the caret's pixels to spare, which the toolkit leaves
    // out of the margins it tells before the window is shown.
    auto* probe = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    const auto widthOf = [probe](const wchar_t* text) {
        return probe->GetSizeFromTextSize(probe->GetTextExtent(text).GetWidth()).GetWidth() + CARET_ROOM;
    };
    for (const BoxLayout& layout : GetLayouts())
    {
        wxWindow* owner = layout.inProfile ? profile->GetStaticBox() : static_cast<wxWindow*>(this);
        auto* box = new VScreenBox(owner, layout.title, layout.columns);
        for (const wchar_t* line : layout.lines)
        {
            box->AddTextValue(line, widthOf(layout.widest), wxID_ANY, true);
            KeepOutOfFocus(*box->GetField(box->GetCount() - 1)->GetTextCtrl());
        }
        box->FitWindowToSizer();
        (layout.inProfile ? profileGrid : grid)->Add(box, layout.position, layout.span, wxALL | wxEXPAND, 1);
        boxes[static_cast<std::size_t>(layout.box)] = box;
    }
    probe->Destroy();
    grid->Add(profile, PROFILE_POSITION, PROFILE_SPAN, wxALL | wxEXPAND, 1);
    SetSizer(grid);
    SetMinSize(grid->GetMinSize());
}

void VLiveParamInfoPanel::Update(const VLiveCurrentValues& values)
{
    for (const VLiveParamText& text : MakeParamTexts(values))
        GetBox(text.box)->SetValue(text.line, text.text);
}

void VLiveParamInfoPanel::Clear()
{
    for (std::size_t index = 0; index < PARAM_BOX_COUNT; ++index)
    {
        if (static_cast<Box>(index) == Box::ROLL_PITCH)
            continue;
        for (std::size_t line = 0; line < boxes[index]->GetCount(); ++line)
            boxes[index]->SetValue(line, wxEmptyString);
    }
}
