#pragma once

// The description of one ЛИРС export package: the header texts of the trip, the tables of the
// package with their columns and the data files grouped in numbered blocks, written as the
// package's info.xml; and the package name made from the same texts.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A column of a table: its name (as a rule its header text), the text of the item's "desc"
// attribute (empty for nearly every column) and the description its writer gives.
struct VLIRS_Column
{
    std::wstring name;
    std::wstring attrDescription;
    std::wstring description;
};

// A table of the package: its file name, description, object identifier (the file name without
// extension) and columns in registration order.
struct VLIRS_FileRecord
{
    std::wstring name;
    std::wstring description;
    std::wstring object;
    std::vector<VLIRS_Column> columns;
};

// A data file of a block: its name, description, extension and kind.
struct VLIRS_BlockFile
{
    std::wstring name;
    std::wstring object;
    std::wstring FileExt;
    std::wstring FileTyp;
};

// A stretch of way: start and end kilometres and metres.
struct VLIRS_Section
{
    std::int32_t startKm = 0;
    double startM = 0;
    std::int32_t endKm = 0;
    double endM = 0;
};

// The start of the trip by the trip header.
struct VLIRS_TripStart
{
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
};

class VLIRS_PackageInfo
{
public:
    // Header texts, one per info.xml element of the same name.
    std::wstring date;
    std::wstring device;
    std::wstring deviceid;
    std::wstring time;
    std::wstring instruction;
    std::wstring manufacturer;
    std::wstring type;
    std::wstring railwaydb;
    std::wstring direction;
    std::wstring way;
    std::wstring park;
    std::wstring Assetnum;
    std::wstring km_begin;
    std::wstring m_begin;
    std::wstring km_end;
    std::wstring m_end;
    std::wstring km_next;
    std::wstring m_next;
    std::wstring softname = L"ТОРВ-6";
    std::wstring softver;
    std::wstring nachvag;
    std::wstring soprov;
    std::wstring dver = L"2";

    // What the package name needs beside the texts: the trip start, the way section, the
    // direction type (1 station, 2 park) and the station code of the trip.
    VLIRS_TripStart start;
    VLIRS_Section waySection;
    std::int32_t dirType = 0;
    std::wstring stationCode;
    // The repair section while a repair-assessment package is built: the section texts of
    // info.xml and the package name come from it then.
    std::optional<VLIRS_Section> repairSection;

    std::vector<VLIRS_FileRecord> files;
    std::map<std::int32_t, std::vector<VLIRS_BlockFile>> fileBlocks;

    // Sets `start` and the texts `date` ("05.03.2024") and `time` ("10.07.09").
    void SetTripStart(const VLIRS_TripStart& value);
    // Sets `waySection` and the texts `km_begin`, `m_begin`, `km_end`, `m_end` (metres by
    // "%0.0f", which rounds a half to even).
    void SetWaySection(const VLIRS_Section& value);

    // Drops the files and blocks of the previous package; the header texts stay.
    void ClearPackageInfo();
    // A table with no columns yet; later columns go to it.
    void AddFile(const std::wstring& name, const std::wstring& description, const std::wstring& object);
    // Columns of the table registered last; VSimpleException when no table is registered.
    void AddColumn(const std::wstring& name, const std::wstring& description);
    void AddColumnNoDesc(const std::wstring& name);
    // A column whose item carries the "desc" attribute `attrDescription`.
    void AddColumnWithAttr(const std::wstring& name, const std::wstring& attrDescription,
                           const std::wstring& description);
    // "Lat", "Lon" and "Alt" with their descriptions.
    void AddCoordColumns();
    // The entries of a block, made empty when the number is new.
    std::vector<VLIRS_BlockFile>& GetFileBlock(std::int32_t number);
    void AddBlockFile(std::int32_t number, const std::wstring& name, const std::wstring& object,
                      const std::wstring& FileExt, const std::wstring& FileTyp);

    // The package name of the kind ("grk"), for example 1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_250-880.
    // An empty `device` is logged ("Название ВПС пустое!") and leaves the car part empty.
    std::wstring MakePackageName(const std::wstring& kind) const;
    // The bytes of info.xml for the kind (UTF-8, two blanks a level, LF line ends). Characters
    // XML forbids become U+FFFD, with one warning in the log.
    std::string MakeInfoXml(const std::wstring& kind) const;
    // Writes MakeInfoXml whole at `path` (UTF-8); VSimpleException "Ошибка"/"Не удалось создать
    // файл info.xml" when it cannot, an earlier file then staying as it was.
    void WriteInfoXml(const std::wstring& kind, const std::string& path) const;

private:
    VLIRS_FileRecord& LastFile();
};
