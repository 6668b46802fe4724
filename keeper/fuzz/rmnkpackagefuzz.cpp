/*
 * Writes the parts of one input as the table of every import step, then reads each table back and
 * maps its rows without a database. WalkStep maps the rows twice: the first walk is judged row by
 * row by CheckRow, and the second, after Rewind and with other way settings, is compared with the
 * first. WalkAdmStructure then reads the same parts into one model and balances its counts. Each
 * check returns a text that is empty when all holds, and the first other text ends the run. The
 * seeds are tables written by the package builder and joined with the separator that SplitParts
 * cuts at.
 */
#include "keeper/fuzz/rmnkpackagefuzz.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/rmnk/admstructure.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/fixtures/rmnkpackage.h"

#include <algorithm>
#include <locale>
#include <set>
#include <string>

namespace {

// Keeps the part number in the file names to one digit as well: it is put straight behind ".0", so
// an eleventh part would be named ".010.xml".
constexpr std::size_t MOST_PARTS = 3;
// Must stay equal to the separator in SplitParts, which has its own copy. Otherwise a seed of
// several parts would be read back as a single one.
const std::string SEPARATOR = "\n--part--\n";

// The directions the rows may name, as the run's map and the database would give them.
const VRmnkDirections& KnownDirections()
{
    // The seeds use "77" as a direction the run does not know, so it must not be added here.
    static const VRmnkDirections directions = {{L"90001", {1001, 0}}, {L"90002", {1002, 1}}, {L"1", {1003, 0}}};
    return directions;
}

// The ways of those directions by id, as the run's way map gives them.
const VWayIdCache& KnownWays()
{
    // The seeds also name ways left out here on purpose, such as "90001 - 9" and "90002 - 2",
    // whose directions are known. A new entry can therefore change what a seed reaches.
    static const VWayIdCache ways = {{L"90001 - 1", 1001}, {L"90001 - 2", 1002}, {L"90002 - 1", 1003}};
    return ways;
}

// The file name of the table before ".00.xml".
std::string TableStem(const VRmnkStep& step)
{
    const std::string file = WStringToUtf8(step.file);
    // "UP.00.xml" has its first dot at 2 and gives "UP", behind which FuzzRmnkPackage puts its own
    // part number.
    return file.substr(0, file.find('.'));
}

// The journal codes a row of the step may get.
std::set<int> StepCodes(const VRmnkStep& step)
{
    // A way the run's map lacks, a point type out of range.
    if (step.name == "RMNK_ImportCrvPoints")
        return {-27, -7, -17, -18};
    // The codes depend on where the step gets its directions from. A step that takes them from its
    // own row can only be refused with -7, and a source without a case here would get that same
    // narrow set.
    switch (step.directions)
    {
    case VRmnkDirectionSource::DIRECTION_TYPES:
        return {-27, -7};
    case VRmnkDirectionSource::STORED_DIRECTIONS:
        return {-32, -7};
    case VRmnkDirectionSource::OWN_ROW:
        break;
    }
    return {-7};
}

// What one row gave, comparable between two walks.
struct VMapped
{
    // The values are kept as text so that two walks can be compared with !=. The key is direction
    // and way, as in "90001 - 1", and WalkStep later cuts it apart again at " - ".
    VRmnkRowResult::VAction action = VRmnkRowResult::VAction::SKIPPED;
    std::vector<std::wstring> values;
    VRmnkJournalEntry entry;
    std::wstring key;
};

VMapped Mapped(const VRmnkRowResult& result)
{
    VMapped mapped{result.action, {}, result.entry, result.direction + L" - " + result.way};
    // The classic locale keeps the text of a number the same whatever locale the process has set.
    // A null becomes "NULL" and so compares equal to a field that holds that text.
    for (const VIBField& value : result.values)
        mapped.values.push_back(value.IsNull() ? L"NULL" : value.ToString(std::locale::classic()));
    return mapped;
}

// The rule's result for one row against what a row of the step may give; empty when it holds.
std::string CheckRow(const VRmnkStep& step, const VRmnkFields& fields, const VRmnkRowResult& result,
                     VFuzzOutcome& outcome)
{
    // Passing over a row is right only when this is true, and giving a target row or a journal
    // entry only when it is false. The last return makes the second check for both of those
    // actions.
    const bool otherKind = !OfRmnkStepKind(step, fields);
    switch (result.action)
    {
    case VRmnkRowResult::VAction::IGNORED:
        outcome.reached.insert("ignored");
        return otherKind ? "" : "a row of the step's kind is passed over";
    case VRmnkRowResult::VAction::INSERTED:
        outcome.reached.insert("inserted");
        // The target is worked out from the row's result as well as the step, so the columns
        // counted are those of this row's target.
        if (result.values.size() != RmnkTargetColumns(RmnkRowTarget(step, result)).size())
            return "a target row without a value for each column";
        break;
    // The type is checked both ways: 'W' must stand on the warnings named below and on no other
    // entry. For RMNK_ImportKm, -7 is a warning only when its text begins with the phrase about
    // the kilometre; with another text the same code must not be 'W'.
    case VRmnkRowResult::VAction::JOURNALLED:
        outcome.reached.insert("journalled");
        if (StepCodes(step).count(result.entry.code) == 0)
            return "a journal entry with a code not of the step: " + std::to_string(result.entry.code);
        // Warnings: an unknown direction, a kilometre of length 0.
        if ((result.entry.type == 'W') !=
                (result.entry.code == -27 || (step.name == "RMNK_ImportKm" && result.entry.code == -7 &&
                                              result.entry.text.rfind(L"Несуществующий километр ", 0) == 0)) ||
            result.entry.text.empty())
            return "a journal entry of the wrong type or without a text";
        break;
    case VRmnkRowResult::VAction::SKIPPED:
        // Only the first walk comes here, where every way has a period and no single way is
        // chosen, so a row can be skipped for one reason: its kind is none of the step's. A step
        // without a list of kinds has no such reason and may not skip at all.
        if (!step.kinds.empty())
        {
            outcome.reached.insert("of no kind");
            const std::wstring kind = fields(step.kindField);
            for (const VRmnkKind& k : step.kinds)
                if (std::find(k.values.begin(), k.values.end(), kind) != k.values.end())
                    return "a row of one of the step's kinds gives neither a target row nor a journal entry";
            return "";
        }
        return "a row of the import of every way with periods gives neither a target row nor a journal entry";
    }
    return otherKind ? "a row not of the step's kind is counted" : "";
}

// The rows of the step's table, mapped in the import of every way where every way has a period,
// then again after Rewind in the input's way mode where one way has none.
std::string WalkStep(const VRmnkStep& step, const std::wstring& folder, std::size_t mostRows, VRmnkWayMode mode,
                     VFuzzOutcome& outcome)
{
    // Taken before the reader is made, so that a line logged while the table is opened counts too,
    // and taken again for each step, so that lines of earlier steps do not.
    const std::size_t logged = VLog::Instance().GetRecordCount();
    VRmnkPackageReader reader(folder, step.table);
    // A reader that is valid already stands on its first row, which is why the loops below map a
    // row before they call Next. One that is not valid must give no row when asked.
    if (!reader.IsValid())
        return reader.Next() ? "a table that is not valid gives a row" : "";
    outcome.reached.insert("rows");
    // Holds the reader by reference and so reads whichever row it stands on. The same function
    // serves both walks.
    const VRmnkFields fields = [&reader](const std::string& name) {
        return reader.GetField(Utf8ToWString(name), L"NULL", true);
    };
    std::size_t lookups = 0;
    VRmnkRowSettings settings;
    settings.directions = &KnownDirections();
    settings.wayIds = &KnownWays();
    // Every way gets the period 7 here. The second walk must answer with the same number, or a row
    // that carries its period would differ between the walks.
    settings.period = [&lookups](const std::wstring&, const std::wstring&,
                                 const std::string&) -> std::optional<std::int64_t> {
        ++lookups;
        return 7;
    };

    std::vector<VMapped> first;
    do
    {
        // Set back for each row, because the limit below is for one row: one question when its
        // target has a period, none otherwise. It is an upper limit only, so a row refused before
        // its period is needed may ask nothing.
        lookups = 0;
        const VRmnkRowResult result = MapRmnkRow(step, settings, fields);
        if (const std::string failure = CheckRow(step, fields, result, outcome); !failure.empty())
            return failure;
        if (lookups > (RmnkRowTarget(step, result).period ? 1u : 0u))
            return "a row asks for its period more than once, or a step without periods asks";
        // The loop body runs at least once, so this list holds a row when first.front() and
        // first.back() are used below.
        first.push_back(Mapped(result));
        // The limit counts each '<' in all the parts, closing tags included, so it lies well above
        // the real number of rows. It is there to stop a reader that never comes to an end.
        if (first.size() > mostRows)
            return "more rows than elements";
    } while (reader.Next());
    // Asking again after the end must still give no row.
    if (reader.Next())
        return "a row after the end";
    // A table can give rows and then turn not valid on a later part. That is allowed if at least
    // one line was logged since the count taken at the start, and the rows read until then are
    // still walked again below.
    if (!reader.IsValid())
    {
        outcome.reached.insert("ended on a part");
        if (VLog::Instance().GetRecordCount() == logged)
            return "a table ends on a part without a line";
    }
    // Must bring back a valid reader on the first row, even when the first walk ended on a bad
    // part. The comparison below pairs the rows by their position.
    if (!reader.Rewind() || !reader.IsValid())
        return "the table does not start again";

    settings.wayMode = mode;
    // The way of the first row becomes the chosen way. In "90001 - 1" the separator is at 5, so
    // the direction is the first 5 characters and the way starts at 5 + 3 = 8. Mapped puts the
    // separator into every key, so it is always found.
    settings.wayDirectionCode = first.front().key.substr(0, first.front().key.find(L" - "));
    settings.wayCode = first.front().key.substr(first.front().key.find(L" - ") + 3);
    // The way of the last row is the one without a period. When the table names a single way, that
    // way is both the chosen one and the one without a period, so its rows can be left out for
    // either reason.
    const std::wstring withoutPeriod = first.back().key;
    // Replaces the counting function of the first walk, so the number of questions is not checked
    // here.
    settings.period = [&](const std::wstring& direction, const std::wstring& way,
                          const std::string&) -> std::optional<std::int64_t> {
        if (direction + L" - " + way == withoutPeriod)
            return std::nullopt;
        return 7;
    };
    std::size_t row = 0;
    do
    {
        // Has to come before first[row++], which would otherwise read past the end of the list.
        if (row == first.size())
            return "read again the table has more rows";
        const VMapped again = Mapped(MapRmnkRow(step, settings, fields));
        const VMapped& before = first[row++];
        // Checked before the action, so even a row that is now left out must name the same
        // direction and way as before.
        if (again.key != before.key)
            return "read again the rows differ";
        // Says which rows the new settings may leave out: those that gave a target row, were
        // skipped already, or were journalled with -7. A row passed over as another kind must be
        // passed over again, and one journalled with -27, for example, must give that same entry
        // whatever way is chosen.
        if (again.action == VRmnkRowResult::VAction::SKIPPED && before.action != VRmnkRowResult::VAction::IGNORED &&
            !(before.action == VRmnkRowResult::VAction::JOURNALLED && before.entry.code != -7))
        {
            outcome.reached.insert("left out");
            continue;
        }
        if (again.action != before.action || again.values != before.values || !(again.entry == before.entry))
            return "read again a row gives another result than being left out";
    } while (reader.Next());
    // More rows were caught inside the loop, so a difference here means that the second walk ended
    // early.
    return row == first.size() ? "" : "read again the table has fewer rows";
}

// The units and then the boundaries of the administrative structure read into one model, as the
// step reads them before it writes: every row of a known kind is counted, kept or journalled, and
// a boundary is kept or refused exactly when it was counted.
std::string WalkAdmStructure(const std::wstring& folder, std::size_t mostRows, VRmnkWayMode mode,
                             VFuzzOutcome& outcome)
{
    // One model takes both tables, so the counters summed after the loop cover units and
    // boundaries together.
    VAdmStructure model;
    std::size_t unitRows = 0;
    std::size_t refusedBoundaries = 0;
    // The files are written as "PODR" and "PODRGR", and the reader finds them without regard to
    // case. The units have to come first, as in the import step.
    for (const wchar_t* table : {L"podr", L"podrgr"})
    {
        VRmnkPackageReader reader(folder, table);
        // Leaves unitRows at 0 when the units cannot be read, and the balance below then allows no
        // unit to be counted or kept.
        if (!reader.IsValid())
            continue;
        const bool units = std::wstring(table) == L"podr";
        const VRmnkFields fields = [&reader](const std::string& name) {
            return reader.GetField(Utf8ToWString(name), L"NULL", true);
        };
        VRmnkRowSettings settings;
        settings.directions = &KnownDirections();
        settings.wayMode = mode;
        settings.wayDirectionCode = L"90001";
        settings.wayCode = L"1";
        std::size_t rows = 0;
        do
        {
            // Counts every row of the table, also those of no known kind, so for the units it is
            // an upper limit on the rows counted by kind.
            if (++rows > mostRows)
                return "more rows than elements";
            const std::optional<VAdmRowEntry> entry =
                units ? ReadAdmUnit(model, fields) : ReadAdmBoundary(model, settings, fields);
            // No entry means that the row was kept or passed over. Which of the two it was shows
            // only in the counters checked after the loop.
            if (!entry)
                continue;
            outcome.reached.insert(units ? "adm unit journalled" : "adm boundary journalled");
            // A unit may not give -27, so the type check below allows no warning for units at all.
            // For boundaries, -27 must be a warning and -7 must not.
            const std::set<int> codes = units ? std::set<int>{-18, -7, -4} : std::set<int>{-27, -7};
            if (codes.count(entry->entry.code) == 0 || entry->entry.text.empty() ||
                (entry->entry.type == 'W') != (entry->entry.code == -27))
                return "an administrative-structure entry of a wrong code or type: " +
                       std::to_string(entry->entry.code);
            // Only boundaries refused with -7 are added. One journalled with -27 is not, so the
            // balance below holds only if such a row is left out of sectionsRead or is kept.
            refusedBoundaries += !units && entry->entry.code == -7 ? 1 : 0;
        } while (reader.Next());
        if (units)
            unitRows = rows;
    }
    std::size_t read = 0;
    std::size_t sectionsRead = 0;
    for (const AdmKindCounters& counters : model.counters)
    {
        read += static_cast<std::size_t>(counters.read);
        sectionsRead += static_cast<std::size_t>(counters.sectionsRead);
    }
    std::size_t units = 0;
    std::size_t boundaries = 0;
    for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
    {
        units += model.units[level].size();
        boundaries += model.boundaries[level].size();
        for (const auto& [id, unit] : model.units[level])
            if (unit.id != id || unit.num.size() > ADM_CODE_LENGTH || unit.chiefName.size() > ADM_CHIEF_LENGTH)
                return "a unit kept under another id or with a text its column cannot hold";
    }
    // The order must be kept <= counted <= rows in the table. A refused unit is counted without
    // being kept, so the first two may differ.
    if (units > read || read > unitRows)
        return "more units kept than rows of their kinds";
    // This must match exactly: with 5 boundaries counted and 1 refused, 4 must be in the model. A
    // boundary lost without an entry, or kept without being counted, breaks it.
    if (boundaries + refusedBoundaries != sectionsRead)
        return "a counted boundary neither kept nor refused";
    if (units + boundaries > 0)
        outcome.reached.insert("adm structure kept");
    return "";
}

// The parts of the table as one input, in part order.
VFuzzSeed TableSeed(const std::string& name, const VRmnkPackageTable& table)
{
    // Has another name than the folder of the target, so making seeds does not empty the files of
    // a run. Each call empties it again, and the bytes are read out before the call returns.
    const VPackageInput folder("rmnkpackage-seeds");
    VRmnkPackage package;
    package.tables = {table};
    std::string bytes;
    // Only the bytes and their order go into the seed, not the file names. FuzzRmnkPackage numbers
    // the pieces anew from 00 by their place.
    for (const std::wstring& path : WriteRmnkPackage(folder.GetFolder(), package))
        bytes += (bytes.empty() ? "" : SEPARATOR) + ReadBytes(path);
    return {name, bytes};
}

// The end kilometre is the start with a "0" put behind it, so "12" gives "120", a section that
// ends after it starts, and a bad start such as "x" gives a bad end "x0". The order of the fields
// matters: the seeds below change the end metre as field 5.
VRmnkPackageRow Section(const std::wstring& direction, const std::wstring& way, const std::wstring& km,
                        const std::wstring& metre, const std::string& field, const std::wstring& value)
{
    return {{"up_nom", direction}, {"put_nom", way}, {"begin_km", km}, {"begin_m", metre},
            {"end_km", km + L"0"}, {"end_m", L"0"}, {field, value}};
}

} // namespace

VFuzzOutcome FuzzRmnkPackage(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the РМН-К package", [&](VFuzzOutcome& outcome) {
        const VPackageInput input("rmnkpackage");
        std::vector<std::string> parts = SplitParts(data, size);
        // The smaller of the two numbers is used so that resize only cuts and never adds empty
        // parts. SplitParts gives at least one part, so every table gets a file.
        parts.resize(std::min(parts.size(), MOST_PARTS));
        std::size_t mostRows = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
            mostRows += MostRows(parts[i]);
        // All tables are written before the first is read, each from the same parts, because the
        // input has no place of its own to say which table it is. Steps that share a table write
        // the same file again with the same bytes.
        for (const VRmnkStep& step : RmnkSteps())
            for (std::size_t i = 0; i < parts.size(); ++i)
                input.Write(TableStem(step) + ".0" + std::to_string(i) + ".xml", parts[i]);
        for (const char* stem : {"PODR", "PODRGR"})
            for (std::size_t i = 0; i < parts.size(); ++i)
                input.Write(stem + (".0" + std::to_string(i)) + ".xml", parts[i]);
        // The mode comes from the length, so every byte of the input stays table text. An input of
        // 1001 bytes gives 1001 % 4 = 1, and one byte more or less gives another mode.
        const VRmnkWayMode mode = static_cast<VRmnkWayMode>(size % 4);
        for (const VRmnkStep& step : RmnkSteps())
        {
            outcome.failure = WalkStep(step, input.GetFolder(), mostRows, mode, outcome);
            if (!outcome.failure.empty())
            {
                // The step's name goes in front because the same parts were walked as every step
                // before this one, and the text of a failure does not tell which step it was.
                outcome.failure = step.name + ": " + outcome.failure;
                return;
            }
        }
        outcome.failure = WalkAdmStructure(input.GetFolder(), mostRows, mode, outcome);
        if (!outcome.failure.empty())
        {
            outcome.failure = "RMNK_ImportAdm: " + outcome.failure;
            return;
        }
        // Says only that no step's table could be read. The administrative structure is marked on
        // its own and may still have been read from these parts.
        if (outcome.reached.count("rows") == 0)
            outcome.reached.insert("no table");
    });
}

std::vector<VFuzzSeed> MakeRmnkPackageSeeds()
{
    // "90002" is a direction the run knows already, while "90003" and "90004" are new. The name
    // with quotes and an ampersand has to pass through XML escaping and back, and the last number
    // has 17 characters.
    VRmnkPackageTable directions{"UP", "",
                                 {{{"up_nom", L"90002"}, {"type", L"Направление"}, {"name", L"Новое направление"}},
                                  {{"up_nom", L"90003"}, {"type", L"парк"}, {"name", L"Парк \"Северный\" & 'Южный'"}},
                                  {{"up_nom", L"90004"}, {"type", L"СТАНЦИЯ"}},
                                  {{"up_nom", L"12345678901234567"}, {"type", L"Направление"}}}};
    VRmnkPackageTable ways{"WAY", "",
                           {{{"up_nom", L"90002"}, {"nom", L"1"}},
                            {{"up_nom", L"77"}, {"nom", L"1"}},
                            {{"up_nom", L"90001"}, {"nom", L"12345678901234567"}},
                            {{"up_nom", L"90001"}}}};
    // The 15 rows at 5 to a part make three parts, the most that FuzzRmnkPackage takes. The first
    // seven kilometres are spellings around "12", a blank and the text "NULL".
    VRmnkPackageTable categories{"CAT", "", {}, 5};
    for (const wchar_t* km : {L"12", L"12.5", L"12 ", L"", L"NULL", L" 12", L"+12", L"13", L"14", L"15", L"16", L"17",
                              L"18", L"19", L"20"})
        categories.rows.push_back(Section(L"90001", L"1", km, L"0", "cat", L"3"));
    // The rows from here to index 10 are replaced by position, where kilometres 13 to 16 stand, so
    // a change to the list above moves them. They bring an empty category, a bad metre, an unknown
    // direction and, in the last, a known direction with an unknown way.
    categories.rows[7] = Section(L"90001", L"1", L"13", L"0", "cat", L"");
    categories.rows[8] = Section(L"1", L"2", L"14", L"12a", "cat", L"1");
    categories.rows[9] = Section(L"77", L"1", L"15", L"0", "cat", L"1");
    categories.rows[10] = Section(L"90002", L"2", L"16", L"0", "cat", L"2");
    // "2" and "02" stand side by side because kinds are compared as text, not as numbers.
    VRmnkPackageTable boltHoles{"NAKL", "",
                                {Section(L"90001", L"1", L"10", L"0", "type", L"0"),
                                 Section(L"90001", L"2", L"11", L"0", "type", L"1"),
                                 Section(L"90001", L"1", L"12", L"0", "type", L"2"),
                                 Section(L"90001", L"1", L"13", L"0", "type", L"02"),
                                 Section(L"90002", L"1", L"1", L"0", "type", L"1")}};

    VRmnkPackageTable sleepers{"GB", "",
                               {Section(L"90001", L"1", L"10", L"0", "type", L"1"),
                                Section(L"77", L"1", L"13", L"0", "type", L"2"),
                                Section(L"90001", L"1", L"12", L"x", "type", L""),
                                Section(L"90001", L"2", L"11", L"0", "type", L"01")}};
    // One good row is followed by a bad start metre, a bad kilometre and a row that starts and
    // ends at metre 5.
    VRmnkPackageTable kilometres{"KM", "",
                                 {{{"up_nom", L"90001"}, {"put_nom", L"1"}, {"km", L"12"}, {"begin_m", L"1"}, {"end_m", L"1200"}},
                                  {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"km", L"13"}, {"begin_m", L"abc"}, {"end_m", L"900"}},
                                  {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"km", L"x"}, {"begin_m", L"1"}, {"end_m", L"900"}},
                                  {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"km", L"14"}, {"begin_m", L"5"}, {"end_m", L"5"}},
                                  {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"km", L"15"}, {"begin_m", L"0"}, {"end_m", L"1000"}}}};
    // The level "12,5" has a decimal comma and "1,2,3" is no number. The point types "x" and "2"
    // and the way "9", which KnownWays lacks, aim at the codes that StepCodes lists for this step
    // alone.
    VRmnkPackageTable curvePoints{"PLAN", "",
                                  {{{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", L"0"}, {"km", L"12"}, {"m", L"100"},
                                    {"izn", L""}, {"riht", L"650"}, {"shab", L"1520"}},
                                   {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", L"1"}, {"km", L"12"}, {"m", L"200"},
                                    {"urov", L"12,5"}},
                                   {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"type", L"1"}, {"km", L"12"}, {"m", L"300"},
                                    {"urov", L"1,2,3"}},
                                   {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"type", L"x"}, {"km", L"y"}, {"m", L"1"}},
                                   {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"type", L"2"}, {"km", L"12"}, {"m", L"1"}},
                                   {{"up_nom", L"90001"}, {"put_nom", L"9"}, {"type", L"0"}, {"km", L"12"}, {"m", L"1"}}}};
    // Structures of every kind and of none, with a bad end metre of each kind and a direction the run lacks.
    VRmnkPackageTable structures{"ISSOEXT", "", {}};
    for (const wchar_t* kind : {L"4", L"3", L"5", L"7", L" 1", L"01", L"0", L"6"})
        structures.rows.push_back(Section(L"90001", L"1", L"10", L"5", "type", kind));
    for (const wchar_t* kind : {L"4", L"3", L"5"})
    {
        structures.rows.push_back(Section(L"90001", L"2", L"11", L"5", "type", kind));
        // Field 5 is the end metre in the order Section gives, so these rows have a good start and
        // a bad end.
        structures.rows.back()[5].second = L"12a";
    }
    structures.rows.push_back(Section(L"77", L"1", L"12", L"5", "type", L"7"));
    structures.rows.push_back(Section(L"90002", L"1", L"13", L"5", "type", L"3"));
    // The left alignment rail: a bad start kilometre and start metre beside good sections.
    VRmnkPackageTable leftRail{"LRR", "",
                               {Section(L"90001", L"1", L"10", L"0", "type", L"0"),
                                Section(L"90001", L"1", L"x", L"0", "type", L"0"),
                                Section(L"90001", L"2", L"11", L"abc", "type", L"0"),
                                Section(L"1", L"1", L"12", L"0", "type", L"0")}};
    // Welded rail of kind "2" among the bolt-hole kinds, " 2" and "02" not of it.
    VRmnkPackageTable welded{"NAKL", "",
                             {Section(L"90001", L"1", L"10", L"0", "type", L"2"),
                              Section(L"90001", L"1", L"11", L"0", "type", L" 2"),
                              Section(L"90001", L"2", L"12", L"0", "type", L"02"),
                              Section(L"90002", L"1", L"13", L"x", "type", L"2"),
                              Section(L"90001", L"2", L"14", L"0", "type", L"2")}};

    // The administrative structure: every kind, a repeated id, a bad climate, parent and id, a
    // code too long; boundaries of every kind, a bad end metre, a direction the run lacks.
    VRmnkPackageTable units{"PODR", "",
                            {{{"type", L"ИЧ"}, {"num", L"40"}, {"climate", L"200"}, {"id", L"1"}},
                             {{"type", L"ПЧ"}, {"num", L"41"}, {"climate", L"3"}, {"chief_name", L"Иванов"}, {"id", L"2"}},
                             {{"type", L"ПЧ"}, {"num", L"42"}, {"climate", L"3"}, {"id", L"2"}},
                             {{"type", L"ПЧУ"}, {"num", L"50"}, {"climate", L"3"}, {"id", L"3"}, {"parent_id", L"2"}},
                             {{"type", L"ПД"}, {"num", L"60"}, {"climate", L"4.0"}, {"id", L"4"}, {"parent_id", L"3"}},
                             {{"type", L"ПД"}, {"num", L"61"}, {"climate", L"1"}, {"id", L"5"}},
                             {{"type", L"ПДБ"}, {"num", L"70"}, {"climate", L"1"}, {"id", L"x"}, {"parent_id", L"4"}},
                             {{"type", L"ПДБ"}, {"num", L"12345678901234567"}, {"climate", L"1"}, {"id", L"6"},
                              {"parent_id", L"4"}},
                             {{"type", L"НОД"}, {"num", L"1"}, {"id", L"7"}}}};
    VRmnkPackageTable boundaries{"PODRGR", "",
                                 {Section(L"90001", L"1", L"10", L"1", "type", L"ИЧ"),
                                  Section(L"90001", L"2", L"11", L"1", "type", L"ПЧ"),
                                  Section(L"90001", L"1", L"12", L"1", "type", L"ПЧУ"),
                                  Section(L"90002", L"1", L"13", L"1", "type", L"ПД"),
                                  Section(L"90001", L"1", L"14", L"x", "type", L"ПДБ"),
                                  Section(L"77", L"1", L"15", L"1", "type", L"ПЧ"),
                                  Section(L"90001", L"1", L"16", L"1", "type", L"НОД")}};
    // The id is put behind the seven fields of Section, so the end metre is still field 5 when the
    // next statement changes it. The rows get the ids "1" to "7".
    for (std::size_t r = 0; r < boundaries.rows.size(); ++r)
        boundaries.rows[r].emplace_back("id", std::to_wstring(r + 1));
    boundaries.rows[1][5].second = L"12,5";

    // The broken tables are changed copies, so the good ones still give seeds of their own. Here 5
    // rows at 3 to a part make two parts, while the package count says 1.
    VRmnkPackageTable besideOne = boltHoles;
    besideOne.partRows = 3;
    besideOne.packageCount = 1;
    VRmnkPackageTable missing = ways;
    // The 4 rows need two parts at this size, so that there is a continuation to leave out.
    missing.partRows = 2;
    missing.fault = VRmnkPartBreak::MISSING_PART;
    VRmnkPackageTable cut = categories;
    cut.fault = VRmnkPartBreak::CUT_SHORT;
    VRmnkPackageTable otherRoot = directions;
    otherRoot.fault = VRmnkPartBreak::OTHER_ROOT;
    VRmnkPackageTable badNum = boltHoles;
    badNum.fault = VRmnkPartBreak::BAD_PACKAGE_NUM;
    badNum.faultPart = 0;

    return {TableSeed("directions.xml", directions),
            TableSeed("ways.xml", ways),
            TableSeed("categories-three-parts.xml", categories),
            TableSeed("bolt-holes.xml", boltHoles),
            TableSeed("sleepers.xml", sleepers),
            TableSeed("kilometres.xml", kilometres),
            TableSeed("curve-points.xml", curvePoints),
            TableSeed("structures.xml", structures),
            TableSeed("left-rail.xml", leftRail),
            TableSeed("welded-rail.xml", welded),
            TableSeed("adm-units.xml", units),
            TableSeed("adm-boundaries.xml", boundaries),
            TableSeed("one-part-beside-01.xml", besideOne),
            TableSeed("missing-continuation.xml", missing),
            TableSeed("cut-short.xml", cut),
            TableSeed("other-root.xml", otherRoot),
            TableSeed("bad-package-num.xml", badNum)};
}
