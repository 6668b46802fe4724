/*
 * Collects the texts, tables and file blocks of one package and turns them into a package name and
 * the bytes of info.xml. The setters keep raw numbers beside formatted texts, because the name is
 * built from the numbers and the XML mostly from the texts. A table must be added before its
 * columns, since a column goes to the last table. MakeInfoXml calls MakePackageName itself, so the
 * name in the XML follows the same fields as the name a caller asks for.
 */
#include "calclib/lirs/lirspackageinfo.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "calclib/xml/xmlelementwriter.h"

#include <cmath>
#include <string_view>

namespace {

std::wstring Integer(std::int64_t value)
{
    return std::to_wstring(value);
}

// The metres of a section text: "%.0f", a half going to the even neighbour.
std::wstring SectionMetre(double value)
{
    return (ClassicFormat(L"%.0f") % value).str();
}

// The metres of the package name: rounded half away from zero.
std::wstring NameMetre(double value)
{
    // At an exact half the two roundings can part: 250.5 gives 251 here but 250 in SectionMetre,
    // so the package name and m_begin may differ by a metre.
    return Integer(std::llround(value));
}

void TextElement(VXmlElementWriter& xml, const char* name, const std::wstring& text)
{
    xml.Start(name);
    xml.Content(text);
    xml.End();
}

} // namespace

void VLIRS_PackageInfo::SetTripStart(const VLIRS_TripStart& value)
{
    // The numbers are kept because MakePackageName formats them again with underscores instead of
    // dots.
    start = value;
    date = (ClassicFormat(L"%02i.%02i.%04i") % value.day % value.month % value.year).str();
    time = (ClassicFormat(L"%02d.%02d.%02d") % value.hour % value.minute % value.second).str();
}

void VLIRS_PackageInfo::SetWaySection(const VLIRS_Section& value)
{
    // The numbers are kept for the package name, which rounds the metres in its own way.
    waySection = value;
    km_begin = Integer(value.startKm);
    m_begin = SectionMetre(value.startM);
    km_end = Integer(value.endKm);
    m_end = SectionMetre(value.endM);
}

void VLIRS_PackageInfo::ClearPackageInfo()
{
    // repairSection is not reset here: once set, it goes on ruling the section texts and the name
    // of later packages.
    files.clear();
    fileBlocks.clear();
}

void VLIRS_PackageInfo::AddFile(const std::wstring& name, const std::wstring& description, const std::wstring& object)
{
    files.push_back(VLIRS_FileRecord{name, description, object, {}});
}

// The reference holds only until the next AddFile, which may move the records as the vector grows.
VLIRS_FileRecord& VLIRS_PackageInfo::LastFile()
{
    // back() on an empty vector is undefined, so the wrong order of calls is turned into an
    // exception.
    if (files.empty())
        throw RUNTIME_ERROR("a table column added before its file");
    return files.back();
}

void VLIRS_PackageInfo::AddColumn(const std::wstring& name, const std::wstring& description)
{
    // The empty middle text makes MakeInfoXml leave out the "desc" attribute.
    LastFile().columns.push_back(VLIRS_Column{name, L"", description});
}

void VLIRS_PackageInfo::AddColumnNoDesc(const std::wstring& name)
{
    AddColumn(name, L"");
}

void VLIRS_PackageInfo::AddColumnWithAttr(const std::wstring& name, const std::wstring& attrDescription,
                                          const std::wstring& description)
{
    LastFile().columns.push_back(VLIRS_Column{name, attrDescription, description});
}

void VLIRS_PackageInfo::AddCoordColumns()
{
    AddColumn(L"Lat", L"Широта");
    AddColumn(L"Lon", L"Долгота");
    AddColumn(L"Alt", L"Высота");
}

// Map entries do not move, so the reference survives the adding of other blocks, but not
// ClearPackageInfo. Merely asking for a new number creates the block, and an empty block still
// writes a fileblock element.
std::vector<VLIRS_BlockFile>& VLIRS_PackageInfo::GetFileBlock(std::int32_t number)
{
    return fileBlocks[number];
}

void VLIRS_PackageInfo::AddBlockFile(std::int32_t number, const std::wstring& name, const std::wstring& object,
                                     const std::wstring& FileExt, const std::wstring& FileTyp)
{
    GetFileBlock(number).push_back(VLIRS_BlockFile{name, object, FileExt, FileTyp});
}

std::wstring VLIRS_PackageInfo::MakePackageName(const std::wstring& kind) const
{
    if (device.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"Название ВПС пустое!";
    // Underscores separate the parts of the name, so a device "A_7" goes in as "A-7"; `device`
    // itself keeps its underscore for the XML.
    std::wstring car = device;
    for (wchar_t& c : car)
        if (c == L'_')
            c = L'-';
    const VLIRS_Section& section = repairSection ? *repairSection : waySection;
    // Kilometres stand before the car and metres after it: 712 km 250 m to 745 km 880 m with car X
    // gives _712_745_X_250-880.
    const std::wstring suffix = L"_" + Integer(section.startKm) + L"_" + Integer(section.endKm) + L"_" + car + L"_" +
                                NameMetre(section.startM) + L"-" + NameMetre(section.endM);
    // This part ends with an underscore and the time part begins with one, so the kind fits
    // between them: 05_03_2024_ + grk + _100709.
    const std::wstring datePart = (ClassicFormat(L"%02d_%02d_%04d_") % start.day % start.month % start.year).str();
    const std::wstring timePart = (ClassicFormat(L"_%02d%02d%02d") % start.hour % start.minute % start.second).str();
    std::wstring name;
    // Stations and parks get the prefix S and a park part, and the station code replaces the
    // direction when there is one: road 1, station 200, park 3, way 4 begin S1_200_3_4_.
    if (dirType == 1 || dirType == 2)
        name = L"S" + railwaydb + L"_" + (stationCode.empty() ? direction : stationCode) + L"_" + park + L"_" + way +
               L"_" + datePart + kind + timePart + suffix;
    else
        name = railwaydb + L"_" + direction + L"_" + way + L"_" + datePart + kind + timePart + suffix;
    // The name becomes a folder and an archive name, where a slash from a header text would split
    // the path.
    for (wchar_t& c : name)
        if (std::wstring_view(L":*?\"<>|/\\").find(c) != std::wstring_view::npos)
            c = L'-';
    return name;
}

std::string VLIRS_PackageInfo::MakeInfoXml(const std::wstring& kind) const
{
    VXmlElementWriter xml("UTF-8");
    xml.Start("result");
    TextElement(xml, "date", date);
    TextElement(xml, "deviceid", deviceid);
    TextElement(xml, "device", device);
    TextElement(xml, "time", time);
    TextElement(xml, "instruction", instruction);
    TextElement(xml, "manufacturer", manufacturer);
    TextElement(xml, "type", type);
    TextElement(xml, "railwaydb", railwaydb);
    TextElement(xml, "direction", direction);
    TextElement(xml, "way", way);
    if (!park.empty())
        TextElement(xml, "park", park);
    TextElement(xml, "Assetnum", Assetnum);
    // The same helpers as in SetWaySection keep the format equal, and the stored texts of the
    // whole way stay untouched.
    if (repairSection)
    {
        TextElement(xml, "km_begin", Integer(repairSection->startKm));
        TextElement(xml, "m_begin", SectionMetre(repairSection->startM));
        TextElement(xml, "km_end", Integer(repairSection->endKm));
        TextElement(xml, "m_end", SectionMetre(repairSection->endM));
    }
    else
    {
        TextElement(xml, "km_begin", km_begin);
        TextElement(xml, "m_begin", m_begin);
        TextElement(xml, "km_end", km_end);
        TextElement(xml, "m_end", m_end);
    }
    // km_next alone decides for the pair, so kilometre and metre are written together or not at
    // all.
    if (!km_next.empty())
    {
        TextElement(xml, "km_next", km_next);
        TextElement(xml, "m_next", m_next);
    }
    TextElement(xml, "filename", MakePackageName(kind));
    TextElement(xml, "softname", softname);
    TextElement(xml, "softver", softver);
    TextElement(xml, "nachvag", nachvag);
    TextElement(xml, "soprov", soprov);
    TextElement(xml, "dtype", kind);
    TextElement(xml, "dver", dver);
    xml.Start("files");
    // The map is ordered by number and walked backwards, so blocks 1, 2 and 5 are written as 5, 2,
    // 1.
    for (auto block = fileBlocks.rbegin(); block != fileBlocks.rend(); ++block)
    {
        xml.Start("fileblock");
        // Entries have no element of their own: name, object and attributes of one file are
        // followed directly by those of the next, and only their order ties them together.
        for (const VLIRS_BlockFile& entry : block->second)
        {
            TextElement(xml, "name", entry.name);
            TextElement(xml, "object", entry.object);
            xml.Start("attributes");
            xml.Start("item");
            xml.Text("name", L"FileExt");
            xml.Content(entry.FileExt);
            xml.End();
            xml.Start("item");
            xml.Text("name", L"FileTyp");
            xml.Content(entry.FileTyp);
            xml.End();
            xml.End();
        }
        xml.End();
    }
    for (const VLIRS_FileRecord& file : files)
    {
        xml.Start("file");
        TextElement(xml, "name", file.name);
        xml.Start("object");
        xml.Text("desc", file.description);
        xml.Content(file.object);
        xml.End();
        xml.Start("attributes");
        for (const VLIRS_Column& column : file.columns)
        {
            xml.Start("item");
            xml.Text("name", column.name);
            if (!column.attrDescription.empty())
                xml.Text("desc", column.attrDescription);
            // The column name is written twice, as the "name" attribute and as the item's content.
            xml.Content(column.name);
            xml.End();
        }
        xml.End();
        xml.End();
    }
    xml.End();
    xml.End();
    return xml.Save("  ");
}

void VLIRS_PackageInfo::WriteInfoXml(const std::wstring& kind, const std::string& path) const
{
    // The XML is composed in full before the write begins, so a throw while composing leaves the
    // path untouched.
    if (!WriteFileAtomically(path, MakeInfoXml(kind)))
        throw VSimpleException(L"Ошибка", L"Не удалось создать файл info.xml", V_SOURCE);
}
