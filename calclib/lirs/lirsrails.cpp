#include "calclib/lirs/lirsprocessor.h"

#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/lirs/lirscsv.h"

#include <cmath>
#include <cstdint>

namespace {

// A joint of one rail: its frame and its position in the joint list, which identifies it.
struct VRailJoint
{
    std::uint64_t frame = 0;
    std::uint64_t position = 0;
};

// The keys written as they are stored, in column order after "stpros".
const wchar_t* const COUNT_KEYS[] = {L"pros",    L"zazor",  L"vstup", L"gstup", L"smatie", L"nakl",   L"bolt",
                                     L"viplesk", L"skrepl", L"podkl", L"shpal", L"epur",   L"ballast"};

std::wstring IntegerCell(const VRaRailgap& record, const wchar_t* key)
{
    return record.Has(key) ? std::to_wstring(record.GetInt(key, 0)) : std::wstring();
}

} // namespace

void VLIRS_Processor::WriteRails()
{
    const VRaRailgapList& records = dataSet->GetRaRailgaps();
    std::vector<VRailJoint> sides[2];
    for (std::size_t g = 0; g < records.GetCount(); ++g)
    {
        const VRaRailgap& record = records.GetItem(g);
        if (sidewaysLoaded && dataSet->GetSideways().IsOnCrossover(record.GetFrameIndex()))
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
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const std::wstring direction = dataSet->GetDirCode();
    const auto coordinateOf = [&coordinates](const VRailJoint& joint) {
        return joint.frame < coordinates.GetCount() ? coordinates.GetItem(static_cast<std::size_t>(joint.frame)) : 0.0;
    };
    const auto writeJoint = [&](const VRailJoint& joint, const wchar_t* left) {
        const VRaRailgap& record = records.GetItem(static_cast<std::size_t>(joint.position));
        const double x = coordinateOf(joint);
        const VWayCoord way = aprinfo.GetRealCoord(x);
        joints << joint.position << L";" << IntegerCell(record, L"gaptype") << L";" << IntegerCell(record, L"nakltype")
               << L";" << IntegerCell(record, L"temp") << L";" << left << L";"
               << VLIRS_CSV::Cell(aprinfo.GetSpeeds(x).ToShortString()) << L";" << way.km << L";"
               << (ClassicFormat(L"%0.0f") % way.m).str() << L";"
               << (record.HasStpros() ? VLIRS_CSV::Cell(record.GetStpros()) : std::wstring()) << L";";
        for (const wchar_t* key : COUNT_KEYS)
            joints << IntegerCell(record, key) << L";";
        joints << (record.HasSneg() ? (record.GetSneg() ? L"1" : L"0") : L"") << L";"
               << IntegerCell(record, L"diffelasticity") << L";;";
        const VGpsPoint point = joint.frame < coordinates.GetCount()
                                    ? dataSet->GetGpsPointAt(static_cast<std::size_t>(joint.frame))
                                    : VGpsPoint();
        joints << FormatLatLonAlt(point, false) << L"\n";
    };
    // The rails of the whole package, left side first; 32 bits keep every identifier unique.
    std::uint32_t rail = 0;
    for (int s = 0; s < 2; ++s)
    {
        const std::vector<VRailJoint>& side = sides[s];
        const wchar_t* left = s == 0 ? L"1" : L"0";
        for (std::size_t i = 0; i + 1 < side.size(); ++i)
        {
            const VRailJoint& a = side[i];
            const VRailJoint& b = side[i + 1];
            const double xa = coordinateOf(a);
            const double xb = coordinateOf(b);
            const VWayCoord wa = aprinfo.GetRealCoord(xa);
            const VWayCoord wb = aprinfo.GetRealCoord(xb);
            rails << VLIRS_CSV::Cell(direction + (ClassicFormat(L"%06u") % rail).str()) << L";" << a.position << L";"
                  << b.position << L";" << left << L";" << wa.km << L";" << (ClassicFormat(L"%0.0f") % wa.m).str()
                  << L";" << wb.km << L";" << (ClassicFormat(L"%0.0f") % wb.m).str() << L";"
                  << (ClassicFormat(L"%0.0f") % std::fabs(xb - xa)).str() << L";;;;;;\n";
            ++rail;
            if (i == 0)
                writeJoint(a, left);
            writeJoint(b, left);
        }
    }
    rails.Close(L"Файл информации по рельсам");
    for (const wchar_t* name : {L"relsid", L"bgapid", L"egapid", L"left", L"bkm", L"bm", L"ekm", L"em", L"length",
                                L"mark", L"zavod", L"Mm", L"yyyy", L"Rtype", L"Plav"})
        AddColumnNoDesc(name);
    joints.Close(L"Файл информации по стыкам");
    for (const wchar_t* name :
         {L"gapid", L"gaptype", L"nakltype", L"temp",    L"left",   L"speedlimit",     L"km",   L"m",       L"stpros",
          L"pros",  L"zazor",   L"vstup",    L"gstup",   L"smatie", L"nakl",           L"bolt", L"viplesk", L"skrepl",
          L"podkl", L"shpal",   L"epur",     L"ballast", L"sneg",   L"diffelasticity", L"pic"})
        AddColumnNoDesc(name);
    AddCoordColumns();
}
