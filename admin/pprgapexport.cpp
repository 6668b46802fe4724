/*
 * Turns the rail gaps of a loaded data set into text lines and gives the name and folder for their
 * file; nothing is written to disk here. MakePprGapLines walks the records of each side asked for,
 * drops unusable ones, finds the place of the rest by their frame index and lets PprGapLine format
 * them. The data set must have its parameters and gap lists loaded beforehand.
 */
#include "admin/pprgapexport.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/programfolders.h"
#include "uilib/importexport/raimportframe.h"

#include <cmath>

VMetreSplit SplitMetres(double metres)
{
    const double whole = std::trunc(metres);
    std::int64_t wholeMetres = static_cast<std::int64_t>(whole);
    // 12.3456 gives 12 and 346; -0.25 gives 0 and -250, where only the millimetres carry the sign.
    std::int64_t millimetres = std::llround((metres - whole) * 1000);
    // Rounding can reach a full metre: -12.9996 gives -1000 here and becomes -13 and 0.
    if (millimetres >= 1000 || millimetres <= -1000)
    {
        wholeMetres += millimetres > 0 ? 1 : -1;
        millimetres = 0;
    }
    return {wholeMetres, static_cast<std::int32_t>(millimetres)};
}

std::string PprGapLine(std::uint32_t sysCoord, std::int32_t km, double metres, int side, float gap)
{
    const VMetreSplit split = SplitMetres(metres);
    // For example 1000, km 12, 345.678 m, side 1 and a gap of 7.6 give "1000;12;345;678;1;8".
    return std::to_string(sysCoord) + ";" + std::to_string(km) + ";" + std::to_string(split.whole) + ";" +
           std::to_string(split.millimetres) + ";" + std::to_string(side) + ";" +
           std::to_string(std::llround(gap)) + "\r\n";
}

VPprGapLines MakePprGapLines(VDataSet& dataSet, bool left, bool right, const VGapRecordStep& step)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VTemplateParameter<unsigned int>& sysCoords = dataSet.GetUlongParameter(RA_SYSCOORD);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    VPprGapLines lines;
    const std::pair<bool, std::int32_t> sides[] = {{left, PPR_ZAZOR_LEFT}, {right, PPR_ZAZOR_RIGHT}};
    // The index is also the side number written to the line, so the order of the array matters.
    for (int side = 0; side < 2; ++side)
    {
        if (!sides[side].first)
            continue;
        const VZazorList& gaps = dataSet.GetZazorList(sides[side].second);
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        {
            // Counted before any test, so total can exceed written: five records with one corrupt
            // give 5 and 4. The step is called untested and must not be empty.
            step(++lines.total);
            const VZazor& gap = gaps.GetItem(i);
            if (gap.corrupt)
                continue;
            const std::uint64_t frame = gap.frameIndex;
            if (frame >= coordinates.GetCount() || frame >= sysCoords.GetCount())
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Зазор ППР за пределами кадров файла: кадр " << frame << L" ("
                                            << dataSet.GetFileName().GetPath() << L")";
                continue;
            }
            const VWayCoord place = aprinfo.GetRealCoord(coordinates.GetItem(frame));
            // Checked before formatting, as rounding a NaN or an infinity to an integer has no
            // defined result.
            if (!std::isfinite(place.m) || !std::isfinite(gap.value))
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Зазор ППР без координаты или величины: кадр " << frame << L" ("
                                            << dataSet.GetFileName().GetPath() << L")";
                continue;
            }
            lines.bytes += PprGapLine(sysCoords.GetItem(frame), place.km, place.m, side, gap.value);
            ++lines.written;
        }
    }
    return lines;
}

std::optional<std::wstring> PprGapFileName(const std::wstring& rideId)
{
    if (!IsPlainFileName(rideId))
        return std::nullopt;
    return rideId + L".csv";
}

std::wstring PprGapExportFolder()
{
    return LocalFolderFromSetting(VSingleton<VCalcOptions>::Instance().GetOption(L"RA_EXPORT_ZAZPPR_FOLDER").GetValue());
}
