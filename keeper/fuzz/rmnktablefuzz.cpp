/*
 * Fuzzes the reading and mapping of a table export by checking properties of the results rather
 * than expected values. FuzzRmnkTable writes the input to a file and reads it in two passes, one
 * per row name; a pass walks the rows, rewinds and walks them again, and the first pass then sends
 * them through the conversion rules in MapRows. The checks return a string in which empty means
 * that the property held, and a non-empty one ends the run. They share one reader whose current
 * row moves on with Next, so a walk has to begin on a rewound or newly opened reader.
 */
#include "keeper/fuzz/rmnktablefuzz.h"

#include "baselib/core/exception.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/rmnktablereader.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/conversion/adminsections.h"
#include "keeper/rmnk/conversion/normconverters.h"
#include "keeper/rmnk/conversion/speedstationconverters.h"
#include "keeper/rmnk/conversion/kilometreconverters.h"
#include "keeper/rmnk/conversion/switchtestruns.h"
#include "keeper/rmnk/conversion/tableconversion.h"
#include "keeper/tests/fixtures/rmnktableexport.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The units conversion's rule of the current row: a unit of its level, or a skip (with its
// reason for a unit kind), and a brigade's piece or the reason it has none; a piece widens any
// section to one that holds both.
std::string CheckUnitRule(const VRmnkTableReader& reader)
{
    // The lambda reads the reader's current row, so the rule has to be taken before the caller
    // moves on with Next.
    const VRmnkUnitRule rule = RmnkUnitRule([&](const std::wstring& column) { return reader.GetValue(column); });
    const std::wstring type = reader.GetValue(L"H_ID_TYPE");
    const bool unitKind = type == L"1" || type == L"3" || type == L"4";
    // Equality here means both a unit and a skip reason, or neither. Neither is a fault only for
    // the types 1, 3 and 4; a row of another type is expected to have neither and goes on to the
    // next check.
    if (rule.unit.has_value() == !rule.skip.empty() && (rule.unit || unitKind))
        return "a unit row neither placed nor skipped with its reason";
    if (!unitKind && (rule.unit || !rule.skip.empty()))
        return "a row of another kind taken for a unit";
    if (!rule.unit)
        return "";
    const VRmnkUnitRow& unit = *rule.unit;
    // Only a PDB unit may carry a piece. For the other kinds even a reason for a missing piece is
    // a failure, since none was due.
    if (unit.kind != VRmnkUnitKind::PDB)
        return unit.piece || !unit.pieceProblem.empty() ? "a piece of section outside a brigade" : "";
    if (unit.piece.has_value() == !unit.pieceProblem.empty())
        return "a brigade with both a piece and a reason, or with neither";
    if (!unit.piece)
        return "";
    // A short section at the origin, from 0 km 0 m to 0 km 1 m, against which the widening is
    // recomputed independently. For a piece from 1 km 0 m to 3 km 500 m the start stays at 0 km 0
    // m and the end becomes 3 km 500 m.
    const VRmnkSectionExtent stored{0, 0, 0, 1};
    const VRmnkSectionExtent widened = WidenRmnkSection(stored, *unit.piece);
    const VRmnkPieceEnd storedStart{stored.startKm, stored.startM};
    const VRmnkPieceEnd storedEnd{stored.endKm, stored.endM};
    const VRmnkSectionPiece& piece = *unit.piece;
    // Either end of a piece may be absent, and then the stored end must come back unchanged.
    // Otherwise the start is the lesser of the two and the end the greater, so widening never
    // shrinks a section.
    if (VRmnkPieceEnd{widened.startKm, widened.startM} != (piece.start ? std::min(storedStart, *piece.start) : storedStart) ||
        VRmnkPieceEnd{widened.endKm, widened.endM} != (piece.end ? std::max(storedEnd, *piece.end) : storedEnd))
        return "a widened section that does not hold the stored one and the piece";
    return "";
}

// The ID of each row to the end; a failure when a property breaks.
std::string WalkRows(VRmnkTableReader& reader, std::size_t mostRows, std::vector<std::wstring>& ids)
{
    // An opened file may have no rows. The ids then stay empty, and since the loop below stores at
    // least one id for a valid reader, empty ids mean exactly that the reader was not valid.
    if (!reader.IsValid())
        return "";
    // A valid reader already stands on its first row, so the row is read before Next is called; a
    // plain while loop on Next would lose it.
    do
    {
        ids.push_back(reader.GetValue(L"ID"));
        // XML names cannot contain U+2205, so this column is one that a well-formed file cannot
        // have.
        if (reader.GetValue(L"\x2205") != L"NULL")
            return "a missing field is not NULL";
        // The bound also ends the walk if Next were to go on returning true for ever. At most one
        // id more than mostRows is stored before it stops.
        if (ids.size() > mostRows)
            return "more rows than elements";
    } while (reader.Next());
    // Next has just returned false; it is called once more to see that the end is stable, and that
    // no values of the last row are left readable after it.
    if (reader.Next() || reader.GetValue(L"ID") != L"NULL")
        return "a row after the last";
    return "";
}

// The rules that the run binds to what it reads besides the row: the gauge norms to the
// schema's enumeration, the stations to the input read as their directory and switches too, with
// no, one or two stations of a name by its length.
struct VPreparedRules
{
    VRmnkConverterRule gaugeNorms = RmnkNormaWidthRule({{1520, L"1"}, {1524, L"2"}, {1548, L"7"}});
    VRmnkConverterRule stations;

    // Opens the file by its path with two readers of its own, so the position of the reader that
    // MapRows walks is not disturbed.
    explicit VPreparedRules(const std::wstring& path)
    {
        VRmnkTableReader directory(path);
        VRmnkTableReader switches(path);
        VRmnkStationSources sources = ReadRmnkStationSources(directory, switches);
        // Replaces the lookup of station ids by one that needs no other source: a name of four
        // characters gives one id, one of five gives two, and one of three or six gives none. It
        // must be set before the sources are moved into the rule.
        sources.stationIds = [](const std::wstring& name) { return std::vector<std::wstring>(name.size() % 3, L"7"); };
        stations = RmnkStationRule(std::move(sources));
    }
};

bool WholeNumber(const VRmnkTargetValue& value, int& number)
{
    // A value without text counts as no number, and the test comes first because the text is
    // dereferenced after it.
    return value.text && TryParseInt(*value.text, number);
}

// A gauge norm is one of the enumeration's; a station section runs forwards between whole
// numbers and its axis is whole numbers too. Marks the rows that gave values as reached.
std::string CheckPreparedRows(const VPreparedRules& rules, const VRmnkExportFields& fields,
                              std::set<std::string>& reached)
{
    // The size is compared before the last value is looked at, so back() is not reached on a row
    // that came out without values. The norm sits in the last column; a value without text equals
    // none of the three codes and fails as well.
    const VRmnkMappedRow norm = rules.gaugeNorms(RmnkNormaWidthConverter(), fields);
    if (norm.skipped ? norm.reason.empty()
                     : norm.values.size() != RmnkNormaWidthConverter().columns.size() ||
                           !(norm.values.back().text == L"1" || norm.values.back().text == L"2" ||
                             norm.values.back().text == L"7"))
        return "a gauge norm neither of the enumeration nor skipped with its reason";
    if (!norm.skipped)
        reached.insert("gauge norm");
    const VRmnkMappedRow station = rules.stations(RmnkStationConverter(), fields);
    // A skip with a reason is a valid outcome but adds nothing to the reached set, so "station
    // section" stands only for rows that passed the checks below.
    if (station.skipped)
        return station.reason.empty() ? "a station skipped without a reason" : "";
    if (station.values.size() != RmnkStationConverter().columns.size())
        return "a station without a value for each column";
    // Values 3 to 8 are the start kilometre and metre, the end kilometre and metre, and two
    // numbers of the axis. The station converter must therefore keep at least nine columns in this
    // order; a column inserted before them shifts what is checked.
    std::array<int, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (!WholeNumber(station.values[3 + i], numbers[i]))
            return "a station section or axis that is no whole number";
    // Pairs compare the kilometre first and the metre only when the kilometres are equal: 12 km
    // 900 m to 13 km 100 m passes although 900 is greater than 100. Equal ends pass too.
    if (std::pair(numbers[0], numbers[1]) > std::pair(numbers[2], numbers[3]))
        return "a station section that ends before it starts";
    reached.insert("station section");
    return "";
}

// Every row through the row rule of every converter: target values for each column, or a skip
// with its reason; and through the unit rule of the administrative structure conversion.
std::string MapRows(VRmnkTableReader& reader, const std::wstring& path, std::set<std::string>& reached)
{
    // The walks before this left the reader past its last row. A failed rewind means that there
    // are no rows to map, which is no failure.
    if (!reader.Rewind())
        return "";
    // Built once for the whole walk, because its constructor reads the file again.
    const VPreparedRules prepared(path);
    // Holds the reader by reference and looks the column up at each call, so this one object
    // serves every row as Next moves on.
    const VRmnkExportFields fields = [&](const std::wstring& column) { return reader.GetValue(column); };
    do
    {
        // A row goes through the converters of all kinds, whatever table it was meant for, so most
        // converters also meet rows that lack their columns.
        for (const VRmnkConversionKind& kind : RmnkConversionKinds())
            for (const VRmnkTableConverter* converter : kind.converters)
            {
                const VRmnkMappedRow row = MapRmnkExportRow(*converter, fields);
                if (row.skipped ? row.reason.empty() : row.values.size() != converter->columns.size())
                    return "a row rule gave neither values nor a reason";
                // The extent is required only where the converter asks for a centre. It may have
                // zero length, but by kilometre and then metre it must not run backwards.
                if (!row.skipped && converter->centre &&
                    (!row.extent || std::pair(row.extent->startKm, row.extent->startM) >
                                        std::pair(row.extent->endKm, row.extent->endM)))
                    return "a structure to be centred without its section, or one that ends before it starts";
            }
        if (const std::string failure = CheckPreparedRows(prepared, fields, reached); !failure.empty())
            return failure;
        // Three things must hold together: the row is skipped, marked as refused and has a reason.
        // Any values it might give would break the property.
        if (const VRmnkMappedRow row = MapRmnkNonexistentKm(fields); !row.skipped || !row.refused || row.reason.empty())
            return "a nonexistent kilometre not refused with its reason";
        // A row without this column hands the text "NULL" to the function, as the reader gives
        // that for a missing field; an empty type is accepted as the answer for a name that is not
        // recognised.
        if (const std::wstring type = RmnkMachineType(reader.GetValue(L"Small_Naim"));
            type != L"" && type != L"2" && type != L"3" && type != L"4")
            return "a warning's short name gave a machine type of none of the three";
        if (const std::string failure = CheckUnitRule(reader); !failure.empty())
            return failure;
    } while (reader.Next());
    return "";
}

} // namespace

VFuzzOutcome FuzzRmnkTable(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the РМН-К table export", [&](VFuzzOutcome& outcome) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const VPackageInput input("rmnktable");
        // The file name is the same for every input, so the name of a seed has no influence on how
        // its rows are read or mapped.
        const std::wstring path = input.Write("kv_str.xml", bytes);
        for (const std::wstring rowName : {L"", L"STR"})
        {
            // Declared outside the try block so that the reader lives on after it, while only the
            // opening is guarded: a VException from the walks or the mapping below is not caught
            // here.
            std::unique_ptr<VRmnkTableReader> reader;
            try
            {
                reader = std::make_unique<VRmnkTableReader>(path, rowName);
            }
            catch (const VException& e)
            {
                // Both the message and the details with the path must match, so a failure of
                // another origin cannot pass as a refusal of the file.
                if (e.GetMessage() != L"Ошибка разбора XML" || e.GetDetails() != L"Ошибка разбора файла " + path)
                    outcome.failure = "another failure than the parse failure";
                outcome.reached.insert("refused");
                // Leaves the whole check and not just this pass, so "opened" at the end is reached
                // only when the file opened under both row names.
                return;
            }
            std::vector<std::wstring> first;
            outcome.failure = WalkRows(*reader, MostRows(bytes), first);
            if (!outcome.failure.empty())
                return;
            // Rewind is called twice on purpose: a repeated call must give the same answer, true
            // exactly when the first walk found rows. The second call also leaves the reader at
            // its first row for the walk that follows.
            if (reader->Rewind() != reader->IsValid() || reader->Rewind() != !first.empty())
            {
                outcome.failure = "Rewind and the rows disagree";
                return;
            }
            std::vector<std::wstring> again;
            outcome.failure = WalkRows(*reader, MostRows(bytes), again);
            if (!outcome.failure.empty())
                return;
            // Compares the number of rows and their ids in order; other columns are not compared.
            if (again != first)
            {
                outcome.failure = "read again the rows differ";
                return;
            }
            // The conversion rules are run in the first pass only; rows named "STR" are walked but
            // not mapped.
            if (rowName.empty())
            {
                outcome.failure = MapRows(*reader, path, outcome.reached);
                if (!outcome.failure.empty())
                    return;
            }
            if (!first.empty())
                outcome.reached.insert(rowName.empty() ? "recordset rows" : "objects rows");
        }
        outcome.reached.insert("opened");
    });
}

// The seeds give the fuzzer starting points on both sides of the rules, as most exports pair a
// usable row with one that has a missing, misspelt or unlisted value.
std::vector<VFuzzSeed> MakeRmnkTableSeeds()
{
    // Some values are picked for the checks above. The width 1520 is in the enumeration given to
    // the gauge rule and 1531 is not. The station name "Бета" has four characters and gets one id,
    // "Гамма" has five and gets two. One structure runs from 10 km 5 m back to 9 km 990 m, against
    // the rule that no section ends before it starts. The units cover the types 1, 3 and 4, with
    // one complete piece and one whose metre is "x".
    return {
        {"recordset.xml", "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                          "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"/><rs:data><z:row ID=\"1\" NAME=\"a\"/>"
                          "<!-- c --><z:row ID=\"2\"/></rs:data></xml>"},
        {"no-rs-data.xml", "<xml><s:Schema/><z:row ID=\"1\"/></xml>"},
        {"objects.xml", "<objects dor=\"17\"><STR ID=\"3\"/><str/></objects>"},
        {"broken.xml", "<xml><rs:data><z:row ID=\"1\"/>"},
        {"kv_gb.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"1"}, {"KMK", L"10"},
                                             {"MK", L"500"}, {"GOD", L"1"}},
                                            {{"PUTGL_ID", L"11"}, {"KMN", L"x"}}})},
        {"kv_ku.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KMN", L"13"}, {"MN", L"1"}, {"KMK", L"13"},
                                             {"MK", L"500"}, {"MO_S", L"1521"}, {"SKO_U", L"1.5"}}})},
        {"kv_nsk.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"0"}, {"KMK", L"11"},
                                              {"MK", L"0"}, {"NORMA", L"1520"}},
                                             {{"PUTGL_ID", L"11"}, {"KMN", L"12"}, {"NORMA", L"1531"}}})},
        {"kv_uvn.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"0"}, {"KMK", L"12"},
                                              {"MK", L"0"}, {"ID_NIT", L"-1"}},
                                             {{"PUTGL_ID", L"11"}, {"ID_NIT", L" 1"}}})},
        {"kv_vus.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"1"}, {"KMK", L"11"},
                                              {"MK", L"1"}, {"VPASS", L"0"}, {"VGR", L"80"}}})},
        {"stations.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"ST_KOD", L"2"}, {"STAN_ID", L"200"},
                                                {"KM", L"12"}, {"M", L"100"}, {"NAME", L"Бета"}},
                                               {{"STAN_ID", L"200"}, {"KM", L"11"}, {"M", L"900"}},
                                               {{"STAN_ID", L"200"}, {"KM", L"12"}, {"M", L""}},
                                               {{"PUTGL_ID", L"11"}, {"ST_KOD", L"3"}, {"STAN_ID", L"300"},
                                                {"KM", L"13"}, {"M", L"551.5"}, {"NAME", L"Гамма"}},
                                               {{"STAN_ID", L"300"}, {"KM", L"13"}, {"M", L"401"}}})},
        {"kv_most.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"TYPE", L"б"}, {"KMN", L"12"}, {"MN", L"1000"},
                                               {"KMK", L"13"}, {"MK", L"101"}},
                                              {{"PUTGL_ID", L"11"}, {"TYPE", L"туннель"}, {"KMN", L"14"}, {"MN", L"1"},
                                               {"KMK", L"14"}, {"MK", L"900.5"}},
                                              {{"PUTGL_ID", L"11"}, {"TYPE", L"переезд"}, {"KMN", L"10"}, {"MN", L"5"},
                                               {"KMK", L"9"}, {"MK", L"990"}},
                                              {{"PUTGL_ID", L"11"}, {"TYPE", L"Б"}, {"KMN", L"10"}}})},
        {"kv_kmnest.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KM", L"123"}, {"L", L"1100"}},
                                                {{"PUTGL_ID", L"11"}, {"KM", L"124"}, {"L", L"0"}},
                                                {{"PUTGL_ID", L"11"}, {"KM", L"x"}}})},
        {"kv_p_kriv.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"BOOL_KRIV", L"1"}, {"KMN", L"10"},
                                                 {"MN", L"100"}, {"KMK", L"10"}, {"MK", L"600"}, {"R", L"800"},
                                                 {"IZNOS", L"0.5"}}})},
        {"kv_str.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"KM", L"12"}, {"M", L"300"}, {"NOM", L"1"},
                                              {"H_ID_OTB", L"+2"}, {"H_ID_POSH", L"2"}, {"TYPE", L"Гр.пути"}},
                                             {{"PUTGL_ID", L"11"}, {"H_ID_OTB", L" 3"}}})},
        {"kv_pko.xml", RmnkTableExportBytes({{{"PUTGL_ID", L"11"}, {"H_ID_VPRED", L"7"}, {"KMN", L"13"}, {"MN", L"1"},
                                              {"KMK", L"13"}, {"MK", L"200"}, {"DATE_ND", L"2024-07-01T00:00:00"},
                                              {"DATE_KD", L"2024-07-10"}, {"V", L"40"}},
                                             {{"PUTGL_ID", L"11"}, {"DATE_ND", L"01.07.2024"}}})},
        {"units.xml", RmnkTableExportBytes({{{"H_ID_TYPE", L"1"}, {"NPCH", L"7"}, {"MEX", L"5"}, {"FIO_PODR", L"a"}},
                                            {{"H_ID_TYPE", L"4"}, {"NPCH", L"7"}, {"MEX", L"5"}},
                                            {{"H_ID_TYPE", L"3"}, {"NPCH", L"7"}, {"MEX", L"5"}, {"NPD", L"21"},
                                             {"NPDB", L"31"}, {"PUTGL_ID", L"100"}, {"KMN", L"1"}, {"MN", L"0"},
                                             {"KMK", L"3"}, {"MK", L"500"}},
                                            {{"H_ID_TYPE", L"3"}, {"NPCH", L"7"}, {"MEX", L"5"}, {"NPD", L"21"},
                                             {"NPDB", L"31"}, {"KMN", L"7"}, {"MN", L"x"}}})},
    };
}
