/*
 * Writes the table of rail joint gaps for one rail or both, one row per usable gap, with the norm,
 * the temperature and the speed limit found at the gap's own frame. One lambda serves both rails
 * and differs only in the channel codes it picks, which the processor's fields must hold before
 * the call. The file is made and described even when no gap is found.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirstelmrows.h"
#include "calclib/lists/ballast.h"
#include "calclib/norms/normlookups.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/zazorlist.h"

#include <cstdint>

void VLIRS_Processor::WriteZazor(int side)
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"s_zazor.csv");
    table.WriteHeader({L"Direction", L"Way", L"Km", L"M", L"sm", L"thread", L"Norm", L"Zaz", L"Tmp", L"spgOgr", L"Img",
                       L"Lat", L"Lon", L"Alt"});
    const std::wstring prefix = DirectionWayCells(*dataSet);
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const auto writeSide = [&](int thread) {
        // Gap and temperature codes are chosen as a pair, so a gap is printed with the temperature
        // of its own rail.
        const std::int32_t gapCode = thread == -1 ? zazorCodeLeft : zazorCodeRight;
        const std::int32_t temperatureCode = thread == -1 ? temperatureCodeLeft : temperatureCodeRight;
        // The pointer stays null when the code is no parameter code or its channel is not loaded.
        // Temperature is optional: the rows are still written, with Tmp empty.
        const VParameter* temperature =
            VDataSet::IsVParameterCode(temperatureCode) && dataSet->IsLoaded(temperatureCode)
                ? &dataSet->GetParameter(temperatureCode)
                : nullptr;
        const VZazorList& gaps = dataSet->GetZazorList(gapCode);
        // An empty list is only logged; the loop then does nothing and the other rail is still
        // written.
        if (gaps.GetCount() == 0)
            VLogStream(LOG_LEVEL_WARN) << L"В файле T6F отсутствует параметр " << GetParameterTitle(gapCode);
        std::uint32_t skipped = 0;
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        {
            // This test must come before any use of the frame, since the side tracks, coordinates
            // and GNSS point below are all looked up by it.
            const VZazor& gap = gaps.GetItem(i);
            // A corrupt gap and one whose frame is not on the trip are skipped and counted.
            if (gaps.IsCorrupt(i) || gap.frameIndex >= coordinates.GetCount())
            {
                ++skipped;
                continue;
            }
            // Gaps on a crossover are left out on purpose and do not enter the skipped count, so
            // rows plus skipped can be less than the list's size.
            if (sidewaysLoaded && dataSet->GetSideways().IsOnCrossover(gap.frameIndex))
                continue;
            const std::size_t frame = static_cast<std::size_t>(gap.frameIndex);
            const double x = coordinates.GetItem(frame);
            const VWayCoord way = aprinfo.GetRealCoord(x);
            // The speeds at this coordinate serve twice: the gap norm is derived from them and
            // they fill the speed limit cell.
            const VSpeeds speeds = aprinfo.GetSpeeds(x);
            const VMetreCentimetre place = SplitMetre(way.m);
            table << prefix << way.km << L";" << (ClassicFormat(L"%0.0f;%0.0f;") % place.metre % place.centimetre).str()
                  << ThreadText(thread) << L";"
                  << (ClassicFormat(L"%0.0f;%0.0f;") % GetZazorNorm(speeds) % gap.value).str();
            // The temperature channel can be shorter than the trip; past its end the cell stays
            // empty. The separator is written below in either case, which keeps the later columns
            // in place.
            if (temperature != nullptr && frame < temperature->GetCount())
                table << (ClassicFormat(L"%0.1f") % temperature->GetItem(frame)).str();
            // The double separator closes the speed limit and leaves Img empty.
            table << L";" << VLIRS_CSV::Cell(speeds.ToShortString()) << L";;"
                  << FormatLatLonAlt(dataSet->GetGpsPointAt(frame), false) << L"\n";
        }
        VLogStream(LOG_LEVEL_DEBUG) << (thread == -1 ? L"Пропущено левых зазоров " : L"Пропущено правых зазоров ")
                                    << skipped << L" из " << gaps.GetCount();
    };
    // A side of 0 passes both tests and writes the left gaps first, then the right; -1 passes only
    // this one and 1 only the next.
    if (side <= 0)
        writeSide(-1);
    if (side >= 0)
        writeSide(1);
    table.Close(L"Зазоры рельсовых стыков");
    AddColumn(L"Direction", L"Направление/Станция");
    AddColumn(L"Way", L"Номер пути");
    AddColumn(L"Km", L"Километр");
    AddColumn(L"M", L"Метр");
    AddColumn(L"sm", L"Сантиметр");
    AddColumn(L"thread", L"Нить");
    AddColumn(L"Norm", L"Нормативное значение");
    AddColumn(L"Zaz", L"Величина зазора");
    AddColumn(L"Tmp", L"Температура");
    AddColumn(L"spdOgr", L"Ограничение скорости, км/ч");
    AddColumnNoDesc(L"Img");
    AddCoordColumns();
}
