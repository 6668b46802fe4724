/*
 * Writes LSroug.csv, the table of rail irregularities, from the overstep lists of the data set.
 * WriteRoughnessTable takes the two long-irregularity lists first, then hands the impulse lists to
 * WriteImpulseRows together with the rail each belongs to. Both paths drop the same oversteps and
 * end in one shared row writer, so the cell layout is kept in a single place. The header has to go
 * out before the rows, and a list that is not loaded simply adds none.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsside.h"
#include "calclib/lirs/lirstelmrows.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/oversteps/pitoversteps.h"
#include "calclib/parameters/parametercodes.h"

#include <cstdint>
#include <utility>

namespace {

// The impulse lists and the rail each describes, in table order after the two long lists.
const std::pair<std::int32_t, int> IMPULSE_LISTS[] = {{IMPULSE_LEFT_OVERSTEP02, -1}, {IMPULSE_RIGHT_OVERSTEP02, 1},
                                                      {IMPULSE_LEFT_OVERSTEP07, -1}, {IMPULSE_RIGHT_OVERSTEP07, 1},
                                                      {IMPULSE_LEFT_OVERSTEP15, -1}, {IMPULSE_RIGHT_OVERSTEP15, 1}};

// Whether the overstep is left out of the table: excluded, or on a side track of the trip.
bool IsLeftOut(VLIRS_Processor& processor, const VBasicOverstep& overstep)
{
    return overstep.IsExcluded() || processor.IsOnSideway(overstep.GetStart(), overstep.GetEnd());
}

// The row of the overstep after its side cell.
void WriteRow(VLIRS_Processor& processor, VLIRS_CSV& table, const VBasicOverstep& overstep, const std::wstring& side)
{
    VDataSet& dataSet = *processor.dataSet;
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    // Positions in the overstep are absolute and are turned into way coordinates here; the GPS
    // cells at the end of the row are looked up by the absolute start instead.
    const VWayCoord start = aprinfo.GetRealCoord(overstep.GetStart());
    const VWayCoord centre = aprinfo.GetRealCoord(overstep.GetAbsCoord());
    const VWayCoord end = aprinfo.GetRealCoord(overstep.GetEnd());
    const std::uint32_t type = overstep.GetType();
    // The cells must keep the order of the header in WriteRoughnessTable. The mark cell packs four
    // flags, each '1' or '-': the "стр." comment, bridge, insulating joint, the "свар.ст."
    // comment. An overstep with the first and third gives "1-1-". The doubled separator after the
    // restriction leaves pAnp empty.
    table << DirectionWayCells(dataSet) << side << L";" << start.km << L";"
          << (ClassicFormat(L"%0.0f;") % start.m).str() << centre.km << L";"
          << (ClassicFormat(L"%0.0f;") % centre.m).str() << end.km << L";" << (ClassicFormat(L"%0.0f;") % end.m).str()
          << (ClassicFormat(L"%0.1f;") % overstep.GetLength()).str() << VLIRS_CSV::Cell(overstep.GetFullTypeText())
          << L";" << (ClassicFormat(L"%.1f;") % overstep.GetValue()).str()
          << (overstep.HasComment(L"стр.", false) ? L'1' : L'-') << ((type & OVERSTEP_BRIDGE_VARIANT) ? L'1' : L'-')
          << ((type & OVERSTEP_INSULATED_JOINT_VARIANT) ? L'1' : L'-')
          << (overstep.HasComment(L"свар.ст.", false) ? L'1' : L'-') << L";"
          << (overstep.HasRestriction() ? VLIRS_CSV::Cell(overstep.GetRestriction().ToString()) : std::wstring())
          << L";;" << FormatLatLonAlt(dataSet.GetGpsPoint(overstep.GetStart()), false) << L"\n";
}

} // namespace

void VLIRS_Processor::WriteRoughnessTable()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"LSroug.csv");
    const std::vector<std::wstring> columns{L"Direction", L"Way",    L"LSSide", L"Km_beg", L"M_beg",  L"Km_c",
                                            L"M_c",       L"Km_end", L"M_end",  L"Lsr",    L"SrType", L"SrValue",
                                            L"SrPriznak", L"Vogr",   L"pAnp",   L"Lat",    L"Lon",    L"Alt"};
    table.WriteHeader(columns);
    for (const std::int32_t code : {JAGGY_PROFILE_OVERSTEP, JAGGY_PLAN_OVERSTEP})
    {
        if (!dataSet->IsLoaded(code))
            continue;
        const VOverstepList& oversteps = dataSet->GetOverstepList(code);
        for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
        {
            const VBasicOverstep& overstep = *oversteps.GetItem(i);
            if (IsLeftOut(*this, overstep))
                continue;
            // The side is read from the overstep itself here, while impulse rows take it from
            // their list.
            WriteRow(*this, table, overstep, LirsSideText(overstep.GetSide()));
        }
    }
    for (const auto& [code, side] : IMPULSE_LISTS)
        if (dataSet->IsLoaded(code))
            WriteImpulseRows(table, dataSet->GetOverstepList(code), side);
    table.Close(L"Длинные и короткие неровности");
    // Of the 18 columns the loop registers the first 15 and AddCoordColumns covers the last three.
    // Writing i + 3 on the left avoids an unsigned subtraction.
    for (std::size_t i = 0; i + 3 < columns.size(); ++i)
        AddColumnNoDesc(columns[i]);
    AddCoordColumns();
}

void VLIRS_Processor::WriteImpulseRows(VLIRS_CSV& table, const VOverstepList& oversteps, int side)
{
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        if (IsLeftOut(*this, overstep))
            continue;
        // A mismatch is only logged: the row is still written, with the side of the list and not
        // that of the overstep.
        if (overstep.GetSide() != side)
            VLogStream(LOG_LEVEL_ERROR) << L"Сторона отступления не соответует стороне списка отступлений!";
        WriteRow(*this, table, overstep, ThreadText(side));
    }
}
