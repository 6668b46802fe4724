#include "live/windows/liveparaminfopanel.h"

#include "live/ride/currentvalues.h"
#include "live/text/fixedstream.h"
#include "uilib/controls/screenbox.h"

#include <wx/gbsizer.h>
#include <wx/statbox.h>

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
    int width;
    int columns;
};

const std::vector<BoxLayout>& GetLayouts()
{
    static const std::vector<BoxLayout> layouts = {
        {Box::DPP, false, {0, 0}, {1, 1}, L"ДПП", {L"код дпп", L"пр. путь", L"сист.коорд"}, 100, 1},
        {Box::PITS, false, {0, 1}, {1, 1}, L"Просадки", {L"левая", L"правая"}, 60, 1},
        {Box::RICH, false, {0, 2}, {1, 1}, L"Рихтовки", {L"левая", L"правая"}, 60, 1},
        {Box::TEMPERATURE, false, {0, 3}, {1, 1}, L"Температура", {L"левая", L"правая"}, 60, 1},
        {Box::WEAR, false, {0, 4}, {1, 1}, L"Износы", {L"левый", L"правый"}, 60, 1},
        {Box::ZAZOR_OPTICAL, false, {0, 5}, {1, 1}, L"Зазор опт.", {L"левый", L"правый"}, 60, 1},
        {Box::ZAZOR_MAGNETIC, false, {0, 6}, {1, 1}, L"Зазор магн.", {L"левый", L"правый"}, 60, 1},
        {Box::SHORT_IRREGULARITIES, false, {0, 7}, {2, 1}, L"Короткие неровности",
         {L"левый 0.2м", L"правый 0.2м", L"левый 0.7м", L"правый 0.7м", L"левый 1.5м", L"правый 1.5м"}, 60, 1},
        {Box::BUKS_ACCELERATIONS, false, {0, 8}, {2, 1}, L"Ускорения буксы",
         {L"Лев. X", L"Лев. Y", L"Лев. Z", L"Прав. X", L"Прав. Y", L"Прав. Z"}, 60, 1},
        {Box::GNSS, false, {1, 0}, {1, 1}, L"Коорд. СНС", {L"широта", L"долгота", L"высота"}, 100, 1},
        {Box::ACCELERATIONS, false, {1, 1}, {1, 1}, L"Ускорения", {L"верт", L"гор", L"продол"}, 60, 1},
        {Box::GAUGE, false, {1, 2}, {1, 1}, L"ШК", {L"спереди", L"главная", L"сзади"}, 60, 1},
        {Box::INERTIAL, false, {2, 0}, {1, 1}, L"Коорд. ИНС", {L"широта", L"долгота"}, 100, 1},
        {Box::LEVEL_SLOPE, false, {2, 1}, {1, 1}, L"Уровень/Уклон", {L"уровень", L"уклон"}, 60, 1},
        {Box::ROLL_PITCH, false, {2, 2}, {1, 1}, L"Крен/Тангаж", {L"крен", L"тангаж"}, 60, 1},
        {Box::PLAN, false, {2, 7}, {1, 1}, L"План", {L"кривизна", L"курс"}, 60, 1},
        {Box::RAIL_LENGTH, false, {2, 8}, {1, 1}, L"Длина рельса", {L"левая", L"правая"}, 60, 1},
        {Box::PROFILE, true, {0, 0}, {1, 1}, L"", {L"шк", L"изн. лев", L"изн. пр"}, 60, 1},
        {Box::PROFILE_INNER_WEAR, true, {0, 1}, {1, 1}, L"Износ внутр.", {L"левый", L"правый"}, 60, 1},
        {Box::PROFILE_OUTER_WEAR, true, {0, 2}, {1, 1}, L"Износ внешн.", {L"левый", L"правый"}, 60, 1},
        {Box::PROFILE_VERTICAL_WEAR, true, {0, 3}, {1, 1}, L"Износ верт.", {L"левый", L"правый"}, 60, 1},
        {Box::PROFILE_CANT, true, {1, 0}, {1, 1}, L"Подуклонка", {L"левая", L"правая"}, 60, 1},
        {Box::PROFILE_TILT, true, {1, 1}, {1, 1}, L"Наклон", {L"левый", L"правый"}, 60, 1},
        {Box::PROFILE_STEP, true, {1, 2}, {1, 2}, L"Ступенька", {L"левый X", L"прав X", L"левый Y", L"прав Y"}, 60, 2},
    };
    return layouts;
}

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
    for (const BoxLayout& layout : GetLayouts())
    {
        wxWindow* owner = layout.inProfile ? profile->GetStaticBox() : static_cast<wxWindow*>(this);
        auto* box = new VScreenBox(owner, layout.title, layout.columns);
        for (const wchar_t* line : layout.lines)
            box->AddTextValue(line, layout.width, wxID_ANY, true);
        box->FitWindowToSizer();
        (layout.inProfile ? profileGrid : grid)->Add(box, layout.position, layout.span, wxALL | wxEXPAND, 1);
        boxes[static_cast<std::size_t>(layout.box)] = box;
    }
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
