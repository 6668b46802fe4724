/*
 * Writes two tables of the track's vertical and plan shape into the package folder: one row per
 * way metre from the frame channels, and one row per stored slope section. Both methods open a
 * table, write its header, build the direction and way cells once, convert coordinates into
 * kilometre and metre, and close the table. The column descriptions come after the close, because
 * AddColumn takes no file name and relies on that order. Channels and slopes are read from the
 * shared data set and are not loaded here.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirstelmrows.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/profile/slope.h"

#include <algorithm>
#include <cstdint>

// The metre walk hands over a frame index, and seven channels are read at that frame. Nothing is
// averaged or interpolated: a cell is the frame's stored value divided by a constant.
void VLIRS_Processor::WriteProfileTapes()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"tapes.csv");
    table.WriteHeader({L"Direction", L"Way", L"km", L"m", L"Val", L"DevLinePr", L"UnevenPr", L"Slope", L"Curvature",
                       L"DevLinePl", L"DevEnvelope", L"UnevenPl"});
    const std::wstring prefix = DirectionWayCells(*dataSet);
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VParameter& profile = dataSet->GetParameter(PROFILE);
    // The channels of the columns after Val, in thousandths.
    const VParameter* const thousandths[] = {&dataSet->GetParameter(DIFF_PROFILE),
                                             &dataSet->GetParameter(JAGGY_PROFILE), &dataSet->GetParameter(GRADIENT),
                                             &dataSet->GetParameter(CURV), &dataSet->GetParameter(PLAN_OFFSET)};
    const VParameter& jaggyPlan = dataSet->GetParameter(JAGGY_PLAN);
    // A frame counts only when the trip and its coordinates both have it. The loop below lowers
    // the limit further: with 5000 trip frames and a GRADIENT of 4800 items, the walk is given
    // 4800.
    const std::size_t tripFrames = std::min<std::size_t>(dataSet->GetFrameCount(), coordinates.GetCount());
    std::size_t frames = tripFrames;
    std::int32_t shortest = 0;
    // The list has to name every channel the rows read, or a shorter one could be indexed past its
    // end. The strict comparison keeps the first of equally short channels for the warning.
    for (const std::int32_t code : {PROFILE, DIFF_PROFILE, JAGGY_PROFILE, GRADIENT, CURV, PLAN_OFFSET, JAGGY_PLAN})
        if (dataSet->GetParameter(code).GetCount() < frames)
        {
            frames = dataSet->GetParameter(code).GetCount();
            shortest = code;
        }
    if (frames < tripFrames)
        VLogStream(LOG_LEVEL_WARN) << L"Ленты профиля записаны по " << frames << L" кадров из " << tripFrames
                                   << L": короче всех канал " << GetParameterTitle(shortest);
    // A stored 12345 in PROFILE becomes 123.45 with divisor 100; a stored 1500 in the other
    // channels becomes 1.500000 with divisor 1000.
    const auto value = [](const VParameter& channel, std::size_t i, float divisor) {
        return static_cast<double>(channel.GetItem(i) / divisor);
    };
    ForEachWayMetre(*this, frames, [&](std::size_t i, const VWayCoord& way, std::int16_t metre) {
        table << prefix << way.km << L";" << metre << L";" << FixedText(value(profile, i, 100), 2) << L";";
        for (const VParameter* channel : thousandths)
            table << FixedText(value(*channel, i, 1000), 6) << L";";
        // The extra separator leaves DevEnvelope empty, so that the last value falls under
        // UnevenPl.
        table << L";" << FixedText(value(jaggyPlan, i, 1000), 6) << L"\n";
    });
    table.Close(L"Файл лент профиля пути");
    AddColumn(L"Direction", L"Направление/Станция");
    AddColumn(L"Way", L"Номер пути");
    AddColumn(L"Km", L"Километр");
    AddColumn(L"m", L"Метр");
    PackageInfo.AddColumnWithAttr(L"Val", L"Значение отметки", L"Значение отметки");
    AddColumn(L"DevLinePr", L"Отклонение от прямой по профилю");
    AddColumn(L"UnevenPr", L"Неровность профиля");
    AddColumn(L"Slope", L"Уклон профиля");
    AddColumn(L"Curvature", L"Кривизна");
    AddColumn(L"DevLinePl", L"Отклонение от прямой в плане");
    AddColumn(L"DevEnvelope", L"Отклонение от огибающей");
    AddColumn(L"UnevenPl", L"Неровность в плане");
}

void VLIRS_Processor::WriteSlopeTable()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"grlgprofpk.csv");
    table.WriteHeader({L"Direction", L"Way", L"km", L"m", L"Val", L"Slope"});
    const std::wstring prefix = DirectionWayCells(*dataSet);
    const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_PK);
    for (std::size_t i = 0; i < slopes.GetCount(); ++i)
    {
        const VSlope& slope = slopes.GetItem(i);
        // Only the section's start is tested, so one that begins before a crossover and runs onto
        // it is kept. Without loaded side tracks no section is dropped.
        if (sidewaysLoaded &&
            dataSet->GetSideways().IsOnCrossover(dataSet->GetAbsCoord().FindIndex(slope.start.coordinate, true)))
            continue;
        // Place and height both belong to the section's start. The metre is rounded, so 99.6
        // prints as 100, and a stored height of 15230 prints as 152.30.
        const VWayCoord way = dataSet->GetAprinfo().GetRealCoord(slope.start.coordinate);
        // The slope in the stream's own number form: six significant digits, "0" for none.
        table << prefix << way.km << L";" << (ClassicFormat(L"%0.0f;%0.2f;") % way.m % (slope.start.height / 100)).str()
              << slope.GetSlope() << L"\n";
    }
    table.Close(L"Файл приведенных уклонов на пикетных отрезках");
    AddColumn(L"Direction", L"Направление/Станция");
    AddColumn(L"Way", L"Номер пути");
    AddColumn(L"Km", L"Километр");
    AddColumn(L"m", L"Метр");
    AddColumn(L"Val", L"Значение отметки");
    AddColumn(L"Slope", L"Уклон профиля");
}
