#include "calclib/lirs/lirscurvetables.h"

#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirscurvespeeds.h"
#include "calclib/lirs/lirsfpo.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/curvecells.h"
#include "t6flib/multidata/multidata.h"

#include <string>
#include <vector>

namespace {

// How the repair-assessment element table reads and prints a column.
enum VElementColumnKind
{
    ELEMENT_COLUMN_INT,
    ELEMENT_COLUMN_DOUBLE,
    // Written empty, no key read.
    ELEMENT_COLUMN_EMPTY
};

struct VElementColumn
{
    const wchar_t* name;
    VElementColumnKind kind;
    int decimals;
};

// The columns in header order, each with its getter and decimals in the repair-assessment form;
// the curve form prints the same decimals but for danp_pass and danp_gruz (one).
const VElementColumn ELEMENT_COLUMNS[] = {
    {L"id", ELEMENT_COLUMN_INT, 0},
    {L"RBKm", ELEMENT_COLUMN_INT, 0},
    {L"RBM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"REKm", ELEMENT_COLUMN_INT, 0},
    {L"REM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"HBKm", ELEMENT_COLUMN_INT, 0},
    {L"HBM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"HEKm", ELEMENT_COLUMN_INT, 0},
    {L"HEM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"RCBKm", ELEMENT_COLUMN_INT, 0},
    {L"RCBM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"RCEKm", ELEMENT_COLUMN_INT, 0},
    {L"RCEM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"HCBKm", ELEMENT_COLUMN_INT, 0},
    {L"HCBM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"HCEKm", ELEMENT_COLUMN_INT, 0},
    {L"HCEM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"RLen", ELEMENT_COLUMN_DOUBLE, 1},
    {L"HLen", ELEMENT_COLUMN_DOUBLE, 1},
    {L"RCLen", ELEMENT_COLUMN_DOUBLE, 1},
    {L"HCLen", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Angle", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Rmin", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Ravg", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Rmax", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Rstdv", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Hmin", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Havg", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Hmax", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Hstdv", ELEMENT_COLUMN_DOUBLE, 2},
    {L"Smin", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Savg", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Smax", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Sstdv", ELEMENT_COLUMN_DOUBLE, 2},
    {L"Wmin", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Wavg", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Wmax", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Wstdv", ELEMENT_COLUMN_DOUBLE, 2},
    {L"BHavg1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BHmax1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BHlen1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BHavg2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BHmax2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BHlen2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"PHavg1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"PHmax1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BRlen1", ELEMENT_COLUMN_DOUBLE, 1},
    {L"PHavg2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"PHmax2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"BRlen2", ELEMENT_COLUMN_DOUBLE, 1},
    {L"AnpP", ELEMENT_COLUMN_DOUBLE, 1},
    {L"AnpC", ELEMENT_COLUMN_DOUBLE, 1},
    {L"danp_pass", ELEMENT_COLUMN_DOUBLE, 2},
    {L"danp_gruz", ELEMENT_COLUMN_DOUBLE, 2},
    {L"Ppl", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Plev", ELEMENT_COLUMN_DOUBLE, 1},
    {L"F", ELEMENT_COLUMN_EMPTY, 0},
    {L"Psi", ELEMENT_COLUMN_DOUBLE, 1},
    {L"ACrdKm", ELEMENT_COLUMN_INT, 0},
    {L"ACrdM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"PsiCrdKm", ELEMENT_COLUMN_INT, 0},
    {L"PsiCrdM", ELEMENT_COLUMN_DOUBLE, 0},
    {L"Vpz_pass", ELEMENT_COLUMN_INT, 0},
    {L"Vpz_gruz", ELEMENT_COLUMN_INT, 0},
    {L"Apz", ELEMENT_COLUMN_DOUBLE, 1},
    {L"Vkr", ELEMENT_COLUMN_INT, 0},
    {L"VkrC", ELEMENT_COLUMN_INT, 0},
    {L"Vpr", ELEMENT_COLUMN_INT, 0},
    {L"Viz", ELEMENT_COLUMN_INT, 0},
    {L"Vsp", ELEMENT_COLUMN_INT, 0},
    {L"Vdp", ELEMENT_COLUMN_INT, 0},
    {L"VdpC", ELEMENT_COLUMN_INT, 0},
};
const wchar_t* const ELEMENT_DESCRIPTION = L"Данные об элементах кривой";

std::vector<std::wstring> ElementHeader()
{
    std::vector<std::wstring> names;
    for (const VElementColumn& column : ELEMENT_COLUMNS)
        names.push_back(column.name);
    return names;
}

// The fields joined by ";", then the line end.
void WriteRow(VLIRS_CSV& table, const std::vector<std::wstring>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        table << (i ? L";" : L"") << fields[i];
    table << L"\n";
}

} // namespace

void VLIRS_Processor::WriteElementTable()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"element.csv");
    const std::vector<std::wstring> header = ElementHeader();
    table.WriteHeader(header);
    VDataSet& data = *dataSet;
    const VAprinfo& aprinfo = data.GetAprinfo();
    std::vector<std::wstring> fields;
    const auto number = [&fields](double value, int decimals) { fields.push_back(FixedText(value, decimals)); };
    const auto place = [&](double coordinate) {
        const VWayCoord way = aprinfo.GetRealCoord(coordinate);
        fields.push_back(std::to_wstring(way.km));
        fields.push_back(FixedText(way.m, 0));
    };
    const auto speeds = [&fields](const std::vector<VCurveSpeedSegment>& list) {
        fields.push_back(SpeedListText(list));
    };
    ForEachWrittenCurve(*this, [&](std::uint64_t id, const VCurve& curve) {
        const double ppl = curve.GetPpl(data);
        const double plev = curve.GetPlev(data);
        const int elements = static_cast<int>(curve.GetRadiusCount());
        for (int e = 0; e < elements; ++e)
        {
            double plan[4];
            double level[4];
            for (int k = 0; k < 4; ++k)
            {
                plan[k] = curve.GetMarkAbsCoord(data, CURVE_MARK_PLAN, k, e);
                level[k] = curve.GetMarkAbsCoord(data, CURVE_MARK_LEVEL, k, e);
            }
            fields.clear();
            fields.push_back(std::to_wstring(id));
            for (double coordinate : {plan[0], plan[3], level[0], level[3], plan[1], plan[2], level[1], level[2]})
                place(coordinate);
            number(plan[3] - plan[0], 1);
            number(level[3] - level[0], 1);
            number(plan[2] - plan[1], 1);
            number(level[2] - level[1], 1);
            number(curve.GetTurnAngle(data, e).GetDegrees(), 1);
            number(curve.GetMinRadius(data, e), 1);
            number(curve.GetAvgRadius(data, e), 1);
            number(curve.GetMaxRadius(data, e), 1);
            number(curve.GetRadiusSKO(data, e), 1);
            number(curve.GetMinLevel(data, e), 1);
            number(curve.GetAvgLevel(data, e), 1);
            number(curve.GetMaxLevel(data, e), 1);
            number(curve.GetLevelSKO(data, e), 2);
            number(curve.GetMinWidth(data, e), 1);
            number(curve.GetAvgWidth(data, e), 1);
            number(curve.GetMaxWidth(data, e), 1);
            number(curve.GetWidthSKO(data, e), 2);
            number(curve.GetMinWear(data, e), 1);
            number(curve.GetAvgWear(data, e), 1);
            number(curve.GetMaxWear(data, e), 1);
            number(curve.GetSKOWear(data, e), 2);
            // A transition between two circular parts is described by the element that owns it;
            // the other one has it of no length.
            const std::size_t entry = static_cast<std::size_t>(e);
            const std::size_t exit = entry + 1;
            const bool ownsEntry = curve.GetMarkIndex(e, CURVE_ENTRY_START) != curve.GetMarkIndex(e, CURVE_ARC_START);
            const bool ownsExit = curve.GetMarkIndex(e, CURVE_ARC_END) != curve.GetMarkIndex(e, CURVE_EXIT_END);
            const auto group = [&](bool owned, double average, double maximum, double length) {
                if (owned)
                {
                    number(average, 1);
                    number(maximum, 1);
                    number(length, 1);
                }
                else
                    fields.insert(fields.end(), {L"", L"", L"0"});
            };
            group(ownsEntry, ownsEntry ? curve.GetAvgLevelOtvod(data, entry) : 0,
                  ownsEntry ? curve.GetMaxLevelOtvod(data, entry) : 0, level[1] - level[0]);
            group(ownsExit, ownsExit ? curve.GetAvgLevelOtvod(data, exit) : 0,
                  ownsExit ? curve.GetMaxLevelOtvod(data, exit) : 0, level[3] - level[2]);
            group(ownsEntry, ownsEntry ? curve.GetAvgCurvatureOtvod(data, entry) : 0,
                  ownsEntry ? curve.GetMaxCurvatureOtvod(data, entry) : 0, plan[1] - plan[0]);
            group(ownsExit, ownsExit ? curve.GetAvgCurvatureOtvod(data, exit) : 0,
                  ownsExit ? curve.GetMaxCurvatureOtvod(data, exit) : 0, plan[3] - plan[2]);
            // The extremes fill their coordinates only when their frame lies in the trip's data;
            // otherwise the element's start stands.
            double anpCoordinate = plan[0];
            double psiCoordinate = plan[0];
            number(curve.GetMaxAnp(data, &anpCoordinate, SPEED_PASSENGER, e), 1);
            number(curve.GetMaxAnp(data, nullptr, SPEED_FREIGHT, e), 1);
            const std::size_t entryMark = curve.GetMarkIndex(e, CURVE_ENTRY_START);
            number(curve.GetAnpDiff(data, SPEED_PASSENGER, entryMark), 1);
            number(curve.GetAnpDiff(data, SPEED_FREIGHT, entryMark), 1);
            number(ppl, 1);
            number(plev, 1);
            fields.emplace_back();
            number(curve.GetMaxPsi(data, &psiCoordinate, SPEED_PASSENGER, e), 1);
            place(anpCoordinate);
            place(psiCoordinate);
            speeds(curve.GetVpz(data, SPEED_PASSENGER, e));
            speeds(curve.GetVpz(data, SPEED_FREIGHT, e));
            number(curve.GetAnpNorm(SPEED_PASSENGER, e), 1);
            const VCurveSpeedList vkrPassenger = curve.GetVkr(data, SPEED_PASSENGER, e);
            const VCurveSpeedList vkrFreight = curve.GetVkr(data, SPEED_FREIGHT, e);
            const VCurveSpeedList vprPassenger = curve.GetVpr(data, SPEED_PASSENGER, false, e);
            const VCurveSpeedList vizPassenger = curve.GetViz(data, SPEED_PASSENGER, e);
            speeds(vkrPassenger);
            speeds(vkrFreight);
            speeds(vprPassenger);
            speeds(vizPassenger);
            fields.emplace_back();
            fields.push_back(VdpText(vkrPassenger, vprPassenger, vizPassenger));
            fields.push_back(VdpText(vkrFreight, curve.GetVpr(data, SPEED_FREIGHT, false, e),
                                     curve.GetViz(data, SPEED_FREIGHT, e)));
            WriteRow(table, fields);
        }
    });
    table.Close(ELEMENT_DESCRIPTION);
    AddColumnsNoDesc(*this, header);
}

void VLIRS_Processor::WriteElementTableFpo()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"element.csv", FPO_TABLE_SUFFIX);
    const std::vector<std::wstring> header = ElementHeader();
    table.WriteHeader(header);
    const VMultiData& store = dataSet->GetRepairEstimation();
    const std::wstring prefix = L"ctrfpo.element";
    const std::int64_t count = GetFpoRecordCount(store, prefix + L".recCount");
    std::vector<std::wstring> fields;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const VFpoRecord record(store, prefix, static_cast<std::uint64_t>(i));
        fields.clear();
        for (const VElementColumn& column : ELEMENT_COLUMNS)
            switch (column.kind)
            {
            case ELEMENT_COLUMN_INT:
                fields.push_back(std::to_wstring(record.Int(column.name)));
                break;
            case ELEMENT_COLUMN_DOUBLE:
                fields.push_back(FixedText(record.Double(column.name), column.decimals));
                break;
            case ELEMENT_COLUMN_EMPTY:
                fields.emplace_back();
                break;
            }
        WriteRow(table, fields);
    }
    table.Close(ELEMENT_DESCRIPTION);
    AddColumnsNoDesc(*this, header);
}
