/*
 * Writes the scanning package's tables from the overstep lists of the data set. WriteBalastWsbp
 * opens the table, writes its header, lets BalastWsbpCSV add the lines of each side and closes it;
 * the other writers go through WriteHeaderOnlyTable. In both paths the table is closed before
 * RegisterLirsColumns runs, because columns attach to the table registered last. The lists must
 * already be loaded when a writer is called, as nothing here loads them.
 */
#include "calclib/lirs/lirsballast.h"

#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsballastcolumns.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"

namespace {

const wchar_t* const BALAST_WSBP_FILE = L"balastwsbp.csv";

// "km;m;" of the way coordinate of an absolute one.
std::wstring WayFields(const VAprinfo& aprinfo, double coordinate)
{
    // Metres are rounded to a whole number without a carry into the kilometre: km 12, m 999.7
    // gives "12;1000;".
    const VWayCoord way = aprinfo.GetRealCoord(coordinate);
    return (ClassicFormat(L"%d;%0.0f;") % way.km % way.m).str();
}

} // namespace

void RegisterLirsColumns(VLIRS_Processor& processor, const std::vector<std::wstring>& columns)
{
    for (const std::wstring& column : columns)
    {
        // The coordinate columns are added as a group after the loop, so a list must keep them
        // last: a column placed after "Lat" would appear in the header but not be registered.
        if (column == L"Lat")
            break;
        processor.AddColumnNoDesc(column);
    }
    processor.AddCoordColumns();
}

void WriteHeaderOnlyTable(VLIRS_Processor& processor, const std::wstring& fileName,
                          const std::vector<std::wstring>& columns)
{
    VLIRS_CSV table(processor.PackageInfo, processor.packageFiles, processor.workFolder, fileName);
    table.WriteHeader(columns);
    table.Close(L"");
    RegisterLirsColumns(processor, columns);
}

void BalastWsbpCSV(VLIRS_Processor& processor, VLIRS_CSV& table, const VOverstepList& list, std::int32_t side)
{
    if (side == 0)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"BalastWsbpCSV: SIDE_UNDEFINED";
        return;
    }
    VDataSet& dataSet = *processor.dataSet;
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const std::wstring sideText = side == -1 ? L"слева" : L"справа";
    const std::wstring direction = VLIRS_CSV::Cell(dataSet.GetDirCode());
    const std::wstring way = VLIRS_CSV::Cell(dataSet.GetWayCode());
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *list.GetItem(i);
        if (overstep.IsExcluded())
            continue;
        const double start = overstep.GetStart();
        const double end = overstep.GetEnd();
        std::wstring line = direction + L";" + way + L";";
        // The four positions fill the km/m pairs _beg, _end, _min and _avg in that order; the
        // order has to match BalastWsbpColumns, since fields are matched to the header by position
        // alone.
        line += WayFields(aprinfo, start);
        line += WayFields(aprinfo, end);
        line += WayFields(aprinfo, overstep.GetAbsCoord());
        // The middle of the overstep: its length is no coordinate.
        line += WayFields(aprinfo, (start + end) / 2);
        line += sideText + L";";
        // The doubled semicolon leaves "nominal_nas" empty. A start of 1200, an end of 1212.5,
        // value 38.4, norm 40, degree 2 and amount 1 give "12.50;38;40;;2;1;".
        line += (ClassicFormat(L"%0.2f;%0.0f;%0.0f;;%u;%u;") % (end - start) % overstep.GetValue() %
                 overstep.GetNorma() % overstep.GetDegree() % overstep.GetAmount())
                    .str();
        if (overstep.HasRestriction())
            line += FormatRestrictionSpeeds(overstep.GetRestriction());
        // The separator is written whether or not there is a restriction; inside the condition it
        // would shift all later fields by one column. The radius and thread fields below follow
        // the same rule.
        line += L";";
        const double radius = overstep.GetPassportRadius();
        if (IsValidRadius(radius))
            line += (ClassicFormat(L"%0.0f") % radius).str();
        line += L";";
        const auto* arm = dynamic_cast<const VBallastArmOverstep*>(&overstep);
        // An overstep of another class gets 0 and ends in the error branch below; its line is
        // still written, with the thread field empty.
        const std::int32_t thread = arm ? arm->GetThread() : 0;
        if (thread == -1)
            line += L"лев";
        else if (thread == 1)
            line += L"пр";
        else
            VLogStream(LOG_LEVEL_ERROR) << L"Неопределенная рихтовочная нить у отступления ширины плеча балластной призмы "
                                        << overstep.GetMText();
        line += L";";
        // The geographic point is that of the start, not of the middle or of the overstep's own
        // coordinate.
        line += FormatLatLonAlt(dataSet.GetGpsPoint(start), false);
        table << line << L'\n';
    }
}

// Here side 0 means both sides, whereas BalastWsbpCSV refuses 0; the lambda therefore passes on an
// explicit -1 or 1.
void VLIRS_Processor::WriteBalastWsbp(std::int32_t side)
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, BALAST_WSBP_FILE);
    // Written before the lists are looked at, so a table whose lists are both empty still has its
    // header.
    table.WriteHeader(BalastWsbpColumns());
    const auto sideLines = [this, &table](std::int32_t listSide, std::int32_t code, const wchar_t* missing)
    {
        const VOverstepList& list = dataSet->GetOverstepList(code);
        if (list.GetCount() != 0)
            BalastWsbpCSV(*this, table, list, listSide);
        else
            VLogStream(LOG_LEVEL_WARN) << missing;
    };
    if (side == -1 || side == 0)
        sideLines(-1, BALLAST_ARM_LEFT_OVERSTEPS,
                  L"В файле T6F отсутствуют отступления ширины плеча балластной призмы слева");
    if (side == 0 || side == 1)
        sideLines(1, BALLAST_ARM_RIGHT_OVERSTEPS,
                  L"В файле T6F отсутствуют отступления ширины плеча балластной призмы справа");
    table.Close(L"Нарушения ширины плеча балластной призмы");
    RegisterLirsColumns(*this, BalastWsbpColumns());
}

// Asks for no overstep list, so it can run after the shoulder oversteps are unloaded; the same
// holds for the four writers below.
void VLIRS_Processor::WriteBalastHg()
{
    WriteHeaderOnlyTable(*this, L"balasthg.csv", BalastHgColumns());
}

void VLIRS_Processor::WriteBalastWbp()
{
    WriteHeaderOnlyTable(*this, L"balastwbp.csv", BalastWbpColumns());
}

void VLIRS_Processor::WriteBalastWs()
{
    WriteHeaderOnlyTable(*this, L"balastws.csv", BalastWsColumns());
}

void VLIRS_Processor::WriteNotGbrPl()
{
    WriteHeaderOnlyTable(*this, L"notgbrpl.csv", NotGbrPlColumns());
}

void VLIRS_Processor::WritePereezd()
{
    WriteHeaderOnlyTable(*this, L"pereezd.csv", PereezdColumns());
}
