/*
 * Writes two tables for the package: one row per sleeper in urran_sleepers.csv and one row per
 * metre of way in urran_wm2.csv. Each method opens its table, writes the header, then the rows,
 * closes the table and registers the column names. Both build the direction and way cells once and
 * put them before each row.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirstelmrows.h"
#include "calclib/lists/ballast.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void VLIRS_Processor::WriteSleepers()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"urran_sleepers.csv");
    table.WriteHeader(
        {L"Direction", L"Way", L"Km", L"M", L"sm", L"Zap_shpal1", L"Zap_shpal2", L"Ball_l", L"Ball_r", L"Zshp"});
    const VSleeperStateList& sleepers = dataSet->GetSleeperStates();
    // A trip without sleepers is only a warning: the loop adds nothing, and the table is closed
    // and registered with its header alone.
    if (sleepers.GetCount() == 0)
        VLogStream(LOG_LEVEL_WARN) << L"В файле T6F отсутствуют шпалы";
    const std::wstring prefix = DirectionWayCells(*dataSet);
    for (std::size_t i = 0; i < sleepers.GetCount(); ++i)
    {
        const VSleeperState& sleeper = sleepers.GetItem(i);
        // Sleepers on a crossover get no row. The crossover data is asked by frame, so the
        // sleeper's coordinate is first turned into a frame index; the flag is tested first so
        // that the sideways are consulted only when loaded.
        if (sidewaysLoaded &&
            dataSet->GetSideways().IsOnCrossover(dataSet->GetAbsCoord().FindIndex(sleeper.coordinate, true)))
            continue;
        // Measurements are rounded to whole numbers with halves away from zero, so 2.5 gives 3.
        // Zshp alone keeps one decimal.
        table << prefix << sleeper.GetWayCoord().km << L";" << std::lround(sleeper.GetMetre()) << L";"
              << std::lround(sleeper.GetCentimetre()) << L";" << std::lround(sleeper.GetFillBefore()) << L";"
              << std::lround(sleeper.GetFillAfter()) << L";" << std::lround(sleeper.armLeft) << L";"
              << std::lround(sleeper.armRight) << L";" << (ClassicFormat(L"%.1f") % sleeper.GetZshp()).str() << L"\n";
    }
    table.Close(L"Шпалы в пути");
    for (const wchar_t* name :
         {L"Direction", L"Way", L"km", L"m", L"sm", L"Zap_shpal1", L"Zap_shpal2", L"Ball_l", L"Ball_r", L"Zshp"})
        AddColumnNoDesc(name);
}

void VLIRS_Processor::WriteMainParameters()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"urran_wm2.csv");
    table.WriteHeader(
        {L"Direction", L"Way", L"km", L"m", L"Pir_l", L"Pir_r", L"N_shab", L"speed", L"Lat", L"Lon", L"Alt"});
    const std::wstring prefix = DirectionWayCells(*dataSet);
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    // The smaller count is the limit, so frame indexes stay inside both: 1000 frames with 998
    // coordinates give 998.
    const std::size_t frames = std::min<std::size_t>(dataSet->GetFrameCount(), coordinates.GetCount());
    // The callback writes one complete row per call. Its values must follow the header order: left
    // temperature, right temperature, gauge difference, speed, then the GPS cells of the same
    // frame.
    ForEachWayMetre(*this, frames, [&](std::size_t i, const VWayCoord& way, std::int16_t metre) {
        table << prefix << way.km << L";" << metre << L";";
        table.WriteCheckedValue(*dataSet, temperatureCodeLeft, i, 1, false);
        table.WriteCheckedValue(*dataSet, temperatureCodeRight, i, 1, false);
        table.WriteCheckedValue(*dataSet, DIFF_WIDTH, i, 1, false);
        table.WriteCheckedValue(*dataSet, SPEED, i, 1, false);
        table << FormatLatLonAlt(dataSet->GetGpsPointAt(i), false) << L"\n";
    });
    table.Close(L"Основные параметры для расчёта ТЕЛМ");
    AddColumn(L"Direction", L"Направление/Станция");
    AddColumn(L"Way", L"Номер пути");
    AddColumn(L"Km", L"Километр");
    AddColumn(L"m", L"Метр");
    AddColumn(L"Pir_l", L"Температура левая");
    AddColumn(L"Pir_r", L"Температура правая");
    AddColumnNoDesc(L"N_shab");
    AddColumnNoDesc(L"speed");
    AddCoordColumns();
}
