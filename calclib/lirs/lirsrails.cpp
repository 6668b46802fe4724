/*
 * Turns the imported joint records into two linked tables: rails, each spanning two neighbouring
 * joints of one side, and the joints themselves. The records are first filtered and split by side,
 * then a single pass over each side writes a rail and the joints at its ends. A joint is
 * identified in both tables by its position in the source list, which is what links them. Both
 * tables are filled before either is closed, and a failure to close the second withdraws the
 * first.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/lirs/lirscsv.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

// A joint of one rail: its frame and its position in the joint list, which identifies it.
struct VRailJoint
{
    std::uint64_t frame = 0;
    // Counted over the whole record list before filtering, so the numbers in the tables may have
    // gaps but stay unique across both sides.
    std::uint64_t position = 0;
};

// The integer keys after "zazor", in column order.
const wchar_t* const COUNT_KEYS[] = {L"vstup", L"gstup",  L"smatie", L"nakl", L"bolt",    L"viplesk",
                                     L"skrepl", L"podkl", L"shpal",  L"epur", L"ballast"};

// The key's integer as stored; empty when the record lacks it or holds a value of another type.
std::wstring IntegerCell(const VRaRailgap& record, const wchar_t* key)
{
    const VMultiDataValue& value = record.Find(key);
    return value.type == MULTIDATA_INT ? std::to_wstring(value.intValue) : std::wstring();
}

// The gap, which the import stores as a decimal number and older files as an integer, "%0.0f".
std::wstring ZazorCell(const VRaRailgap& record)
{
    // The type is checked first so that a missing gap gives an empty cell instead of a number. A
    // stored 12.6 is written as 13.
    const std::int32_t type = record.Find(L"zazor").type;
    return type == MULTIDATA_DOUBLE || type == MULTIDATA_INT ? FixedText(record.GetZazor(), 0) : std::wstring();
}

} // namespace

void VLIRS_Processor::WriteRails()
{
    const VRaRailgapList& records = dataSet->GetRaRailgaps();
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    // Index 0 holds the left joints and index 1 the right ones, each in the order of the record
    // list. That order decides which joints count as neighbours, as nothing is sorted here.
    std::vector<VRailJoint> sides[2];
    for (std::size_t g = 0; g < records.GetCount(); ++g)
    {
        const VRaRailgap& record = records.GetItem(g);
        // A joint whose frame is not on the trip has no place to be written at.
        if (record.GetFrameIndex() >= coordinates.GetCount() ||
            (sidewaysLoaded && dataSet->GetSideways().IsOnCrossover(record.GetFrameIndex())))
            continue;
        sides[record.GetLeft() ? 0 : 1].push_back(VRailJoint{record.GetFrameIndex(), g});
    }
    VLIRS_CSV rails(PackageInfo, packageFiles, workFolder, L"rails.csv");
    VLIRS_CSV joints(PackageInfo, packageFiles, workFolder, L"railgap.csv");
    rails.WriteHeader({L"relsid", L"bgapid", L"egapid", L"left", L"bkm", L"bm", L"ekm", L"em", L"length", L"mark",
                       L"zavod", L"Mm", L"yyyy", L"Rtype", L"Plav"});
    joints.WriteHeader({L"gapid",   L"gaptype", L"nakltype",       L"temp",   L"left",  L"speedlimit", L"km",
                        L"m",       L"stpros",  L"pros",           L"zazor",  L"vstup", L"gstup",      L"smatie",
                        L"nakl",    L"bolt",    L"viplesk",        L"skrepl", L"podkl", L"shpal",      L"epur",
                        L"ballast", L"sneg",    L"diffelasticity", L"pic",    L"Lat",   L"Lon",        L"Alt"});
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const std::wstring direction = dataSet->GetDirCode();
    // Needs no range check, because joints with a frame beyond the coordinates were dropped while
    // the sides were filled.
    const auto coordinateOf = [&coordinates](const VRailJoint& joint) {
        return coordinates.GetItem(static_cast<std::size_t>(joint.frame));
    };
    // Writes one joint row in header order. The caller passes the side as text, so the cell
    // matches the one in the rail row.
    const auto writeJoint = [&](const VRailJoint& joint, const wchar_t* left) {
        const VRaRailgap& record = records.GetItem(static_cast<std::size_t>(joint.position));
        const double x = coordinateOf(joint);
        const VWayCoord way = aprinfo.GetRealCoord(x);
        joints << joint.position << L";" << IntegerCell(record, L"gaptype") << L";" << IntegerCell(record, L"nakltype")
               << L";" << IntegerCell(record, L"temp") << L";" << left << L";"
               << VLIRS_CSV::Cell(aprinfo.GetSpeeds(x).ToShortString()) << L";" << way.km << L";"
               << (ClassicFormat(L"%0.0f") % way.m).str() << L";"
               << (record.HasStpros() ? VLIRS_CSV::Cell(record.GetStpros()) : std::wstring()) << L";"
               << IntegerCell(record, L"pros") << L";" << ZazorCell(record) << L";";
        // Fills the eleven columns from vstup to ballast. A key added to or moved in COUNT_KEYS
        // needs the same change in the header and in the column names registered below, or the
        // later cells shift.
        for (const wchar_t* key : COUNT_KEYS)
            joints << IntegerCell(record, key) << L";";
        // Unlike the other integers this one is reduced to a flag: 3 gives 1, 0 gives 0, and a
        // missing or non-integer value gives an empty cell.
        const VMultiDataValue& snow = record.Find(L"sneg");
        // The double separator ends diffelasticity and leaves pic empty.
        joints << (snow.type == MULTIDATA_INT ? (snow.intValue != 0 ? L"1" : L"0") : L"") << L";"
               << IntegerCell(record, L"diffelasticity") << L";;";
        joints << FormatLatLonAlt(dataSet->GetGpsPointAt(static_cast<std::size_t>(joint.frame)), false) << L"\n";
    };
    // The rails of the whole package, left side first; 32 bits keep every identifier unique.
    std::uint32_t rail = 0;
    for (int s = 0; s < 2; ++s)
    {
        const std::vector<VRailJoint>& side = sides[s];
        const wchar_t* left = s == 0 ? L"1" : L"0";
        // Writing the bound as i + 1 avoids the unsigned wrap of size() - 1 on an empty side. Left
        // joints at positions 0, 2 and 5 give the rails 0-2 and 2-5; a side with a single joint
        // gives no rail and no joint row.
        for (std::size_t i = 0; i + 1 < side.size(); ++i)
        {
            const VRailJoint& a = side[i];
            const VRailJoint& b = side[i + 1];
            const double xa = coordinateOf(a);
            const double xb = coordinateOf(b);
            const VWayCoord wa = aprinfo.GetRealCoord(xa);
            const VWayCoord wb = aprinfo.GetRealCoord(xb);
            // The length comes from absolute coordinates, not from the kilometre and metre cells,
            // so it holds across a kilometre boundary: 1990 and 2015 give 25. The absolute value
            // allows joints listed in falling order. The six columns after the length stay empty.
            rails << VLIRS_CSV::Cell(direction + (ClassicFormat(L"%06u") % rail).str()) << L";" << a.position << L";"
                  << b.position << L";" << left << L";" << wa.km << L";" << (ClassicFormat(L"%0.0f") % wa.m).str()
                  << L";" << wb.km << L";" << (ClassicFormat(L"%0.0f") % wb.m).str() << L";"
                  << (ClassicFormat(L"%0.0f") % std::fabs(xb - xa)).str() << L";;;;;;\n";
            ++rail;
            // The first pair writes both ends and later pairs only the far one, so a joint shared
            // by two rails gets a single row.
            if (i == 0)
                writeJoint(a, left);
            writeJoint(b, left);
        }
    }
    // The rail columns are registered before the joint table closes, so that they are described
    // under rails.csv.
    rails.Close(L"Файл информации по рельсам");
    for (const wchar_t* name : {L"relsid", L"bgapid", L"egapid", L"left", L"bkm", L"bm", L"ekm", L"em", L"length",
                                L"mark", L"zavod", L"Mm", L"yyyy", L"Rtype", L"Plav"})
        AddColumnNoDesc(name);
    // The two tables describe the same joints: neither is in the package without the other.
    try
    {
        joints.Close(L"Файл информации по стыкам");
    }
    catch (...)
    {
        // An entry is removed only when the last one is really rails.csv, which protects other
        // tables' entries if the failed close left the lists in another state.
        if (!packageFiles.empty() && packageFiles.back() == rails.GetFileName())
            packageFiles.pop_back();
        if (!PackageInfo.files.empty() && PackageInfo.files.back().name == rails.GetFileName())
            PackageInfo.files.pop_back();
        // The error code overload keeps a failed deletion from throwing, so the exception that
        // reaches the caller is the one from the joint table.
        std::error_code ignored;
        std::filesystem::remove(workFolder + WStringToUtf8(rails.GetFileName()), ignored);
        throw;
    }
    for (const wchar_t* name :
         {L"gapid", L"gaptype", L"nakltype", L"temp",    L"left",   L"speedlimit",     L"km",   L"m",       L"stpros",
          L"pros",  L"zazor",   L"vstup",    L"gstup",   L"smatie", L"nakl",           L"bolt", L"viplesk", L"skrepl",
          L"podkl", L"shpal",   L"epur",     L"ballast", L"sneg",   L"diffelasticity", L"pic"})
        AddColumnNoDesc(name);
    AddCoordColumns();
}
