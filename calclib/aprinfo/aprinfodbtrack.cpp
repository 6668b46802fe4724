/*
 * Loads the track's build for a way on a date: long rails, sleepers, straight sides, bolt holes,
 * rail types, braces and chamfered joints. Each list follows one pattern: a period query, bounds
 * turned into absolute coordinates, a test against the section, then a filler record for the
 * stretches without data. Lists differ in what happens when the query gives no rows: some are
 * filled over the whole section, others stay without a filler. The section's bounds and the km
 * list must be set beforehand, as the coordinates and gaps rest on them.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace
{

// Sleeper codes.
constexpr std::int32_t ConcreteSleepers = 0;
constexpr std::int32_t ConcreteSleepersBefore96 = 1;
constexpr std::int32_t WoodenSleepers = 2;
constexpr std::int32_t ConcreteSleepersBefore2005 = 3;

// Chamfered-joint codes.
constexpr std::int32_t NoChamferedJoint = 0;
constexpr std::int32_t ChamferedJoint = 3;

// The sleeper code of a sleeper type id of the database. An id of no known type takes the code of a
// stretch without sleeper data and is logged: calling it concrete would pass for a fact.
std::int32_t SleeperCode(std::int32_t typeId, const VWayCoord& start)
{
    // The database ids and the codes are different numberings: id 2 becomes code 0, and ids 3 and
    // 4 share code 2. A NULL id is read as 0 and so ends in the default branch with a log line.
    switch (typeId)
    {
    case 1:
        return ConcreteSleepersBefore96;
    case 2:
        return ConcreteSleepers;
    case 3:
    case 4:
        return WoodenSleepers;
    case 17:
        return ConcreteSleepersBefore2005;
    default:
        VLogStream(LOG_LEVEL_WARN) << L"Неизвестный тип шпал " << typeId << L" с " << WayCoordToString(start)
                                   << L"; принят код " << WoodenSleepers;
        return WoodenSleepers;
    }
}

// The rail head value of a rail type, a whole number; 0 for a text that is not one.
std::int32_t RailHead(const std::wstring& text)
{
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // The number must reach the end of the text, so "75" gives 75, but "75 " and "R75" give 0;
    // trailing blanks are not skipped here.
    if (text.empty() || *end != 0 || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(value);
}

// Closes the list's gaps over the section with the filler; an empty list gets the filler over the
// whole section.
template <class T>
void Complete(VAprinfoParameter<T>& list, const VAprinfo& aprinfo, const T& filler)
{
    if (list.GetCount() > 0)
    {
        list.FillGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd, filler);
        return;
    }
    // The filler carries the value and this copy gets the bounds, so callers needn't set `base`
    // and `end` on the filler they pass.
    T record = filler;
    record.base = aprinfo.absCoordBase;
    record.end = aprinfo.absCoordEnd;
    list.Add(record);
}

// A record of the list with only its code set.
template <class T>
T WithValue(std::int32_t value)
{
    T record;
    record.value = value;
    return record;
}

} // namespace

void VAprinfo::LoadSuperstructure(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                                  const std::wstring& dateText)
{
    // The period condition is put between the head and the order clause. A head must therefore
    // name its main table `t` and its period table `p`, and must not bring a where clause of its
    // own. A failed statement gives an empty result and sets the error flag, and the loading goes
    // on with the next list.
    const auto query = [&](const std::wstring& head) {
        VIBDataHandlerParameter rows;
        RunPeriodQuery(database, transaction, head, L"order by t.start_km, t.start_m", wayId, dateText, rows, *this);
        return rows;
    };

    VIBDataHandlerParameter rows = query(L"select t.id, t.enu_side_id, t.num, t.start_km, t.start_m, t.end_km, t.end_m "
                                         L"from apr_long_rails t "
                                         L"inner join apr_long_rails_period p on p.id = t.apr_long_rails_period_id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoWobRecord rail;
        rail.base = ReadAbsCoord(*this, rows, row, 3);
        rail.end = ReadAbsCoord(*this, rows, row, 5);
        // The sign of the side id picks the rail: negative goes left, positive right. A side of 0
        // or NULL names neither, and the row is dropped.
        const std::int32_t side = ReadInt(rows, row, 1);
        if (side == 0 || !OverlapsSection(*this, rail.base, rail.end))
            continue;
        rail.isThere = 1;
        rail.num = ReadText(rows, row, 2);
        (side < 0 ? wobLeftList : wobRightList).Add(rail);
    }
    // Both lists are completed even without rows, so a rail without long-rail data gets one
    // default record over the whole section.
    Complete(wobLeftList, *this, VAprinfoWobRecord());
    Complete(wobRightList, *this, VAprinfoWobRecord());

    rows = query(L"select t.enu_crosstie_type_id, t.start_km, t.start_m, t.end_km, t.end_m from apr_crosstie t "
                 L"inner join apr_crosstie_period p on p.id = t.apr_crosstie_period_id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoSpalaRecord sleepers;
        sleepers.base = ReadAbsCoord(*this, rows, row, 1);
        sleepers.end = ReadAbsCoord(*this, rows, row, 3);
        if (!OverlapsSection(*this, sleepers.base, sleepers.end))
            continue;
        // The database id is kept beside the code, since several ids map to one code and can't be
        // recovered from it.
        sleepers.value_original = ReadInt(rows, row, 0);
        sleepers.value = SleeperCode(sleepers.value_original, ReadWayCoord(rows, row, 1));
        spalaList.Add(sleepers);
    }
    // The test is on the rows, not on the list: when the statement gives nothing, no wooden filler
    // is put in and the list stays as it was.
    if (rows.GetRowCount() > 0)
    {
        VAprinfoSpalaRecord filler = WithValue<VAprinfoSpalaRecord>(WoodenSleepers);
        filler.value_original = WoodenSleepers;
        spalaList.FillGaps(absCoordBase, absCoordEnd, filler);
    }

    rows = query(L"select t.enu_side_id, t.start_km, t.start_m, t.end_km, t.end_m from apr_straight_side t "
                 L"inner join apr_straight_side_period p on p.id = t.apr_straight_side_period_id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        // The side id is stored as it comes, without the reduction to a sign that the long rails
        // use.
        VAprinfoIndexRecord side = WithValue<VAprinfoIndexRecord>(ReadInt(rows, row, 0));
        side.base = ReadAbsCoord(*this, rows, row, 1);
        side.end = ReadAbsCoord(*this, rows, row, 3);
        if (OverlapsSection(*this, side.base, side.end))
            threadStraightList.Add(side);
    }
    // Gaps take side 1, but again only when the statement gave rows.
    if (rows.GetRowCount() > 0)
        threadStraightList.FillGaps(absCoordBase, absCoordEnd, WithValue<VAprinfoIndexRecord>(1));

    // The inner join drops a section whose norm id has no row in the norm table; such a stretch
    // then counts as a gap.
    rows = query(L"select e.norma, t.start_km, t.start_m, t.end_km, t.end_m from apr_boltslot t "
                 L"inner join apr_boltslot_period p on p.id = t.apr_boltslot_period_id "
                 L"inner join enu_norma_diameter e on e.id = t.enu_norma_diameter_id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoIndexRecord holes = WithValue<VAprinfoIndexRecord>(ReadInt(rows, row, 0));
        holes.base = ReadAbsCoord(*this, rows, row, 1);
        holes.end = ReadAbsCoord(*this, rows, row, 3);
        if (OverlapsSection(*this, holes.base, holes.end))
            holeList.Add(holes);
    }
    // Unlike the sleepers and straight sides, this list gets its filler of 36 even when the query
    // gave nothing or failed, so the error flag tells a failure from a way without data.
    Complete(holeList, *this, WithValue<VAprinfoIndexRecord>(36));
}

void VAprinfo::LoadRailLists(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                             const std::wstring& dateText)
{
    // Works under the same rules for `t`, `p` and the where clause as the helper in
    // LoadSuperstructure.
    const auto query = [&](const std::wstring& head) {
        VIBDataHandlerParameter rows;
        RunPeriodQuery(database, transaction, head, L"order by t.start_km, t.start_m", wayId, dateText, rows, *this);
        return rows;
    };

    VIBDataHandlerParameter rows =
        query(L"select t.start_km, t.start_m, t.end_km, t.end_m, t.enu_rails_type_id, e.type_of_rail, e.rail_head "
              L"from apr_rails_sections t "
              L"inner join apr_rails_sections_period p on p.id = t.apr_rails_sections_period_id "
              L"inner join enu_rails_type e on t.enu_rails_type_id = e.id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoRailRecord rails;
        rails.base = ReadAbsCoord(*this, rows, row, 0);
        rails.end = ReadAbsCoord(*this, rows, row, 2);
        if (!OverlapsSection(*this, rails.base, rails.end))
            continue;
        rails.value = ReadInt(rows, row, 4);
        rails.descr = ReadText(rows, row, 5);
        // A head text that is not a plain whole number is stored as 0; the section itself is still
        // kept with its type and description.
        rails.head = RailHead(ReadText(rows, row, 6));
        railsType.Add(rails);
    }
    // Stretches between known rail sections are taken as type 2, "р65", head 75. Without rows the
    // list gets no such record, so missing data isn't shown as this rail.
    if (rows.GetRowCount() > 0)
    {
        VAprinfoRailRecord filler = WithValue<VAprinfoRailRecord>(2);
        filler.descr = L"р65";
        filler.head = 75;
        railsType.FillGaps(absCoordBase, absCoordEnd, filler);
    }

    rows = query(L"select t.start_km, t.start_m, t.end_km, t.end_m, t.enu_brace_type_id, e.type_of_brace "
                 L"from apr_rails_brace t inner join apr_rails_brace_period p on p.id = t.apr_rails_brace_period_id "
                 L"inner join enu_brace_type e on t.enu_brace_type_id = e.id");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoIndexDescrRecord brace;
        brace.base = ReadAbsCoord(*this, rows, row, 0);
        brace.end = ReadAbsCoord(*this, rows, row, 2);
        if (!OverlapsSection(*this, brace.base, brace.end))
            continue;
        brace.value = ReadInt(rows, row, 4);
        brace.descr = ReadText(rows, row, 5);
        railsBrace.Add(brace);
    }
    // Gaps between known braces take type 1, "К2", under the same condition.
    if (rows.GetRowCount() > 0)
    {
        VAprinfoIndexDescrRecord filler = WithValue<VAprinfoIndexDescrRecord>(1);
        filler.descr = L"К2";
        railsBrace.FillGaps(absCoordBase, absCoordEnd, filler);
    }

    // Chamfered joints alternate with the stretches between them; a joint that starts inside the
    // one before or ends beyond the section is left out.
    rows = query(L"select t.start_km, t.start_m, t.end_km, t.end_m from apr_cham_joint t "
                 L"inner join apr_cham_joint_period p on p.id = t.apr_cham_joint_period_id");
    // Without this return the code below would put one stretch without joints over the whole
    // section, even after a failed statement.
    if (rows.GetRowCount() == 0)
        return;
    const auto add = [this](double base, double end, std::int32_t value) {
        VAprinfoChamJointRecord record;
        record.base = base;
        record.end = end;
        record.value = value;
        chamJointList.Add(record);
    };
    // Starting from the section's lower bound makes the first test below also drop a joint that
    // begins before the section.
    double previousEnd = absCoordBase;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const double start = ReadAbsCoord(*this, rows, row, 0);
        const double end = ReadAbsCoord(*this, rows, row, 2);
        // In a section from 0 to 1000 with joints at 100 to 120, 110 to 130 and 400 to 420, the
        // second starts before 120 and is skipped. The list becomes 0-100 code 0, 100-120 code 3,
        // 120-400 code 0, 400-420 code 3, and 420-1000 code 0 from the call after the loop.
        if (start < previousEnd || end > absCoordEnd)
            continue;
        // A joint that starts exactly where the previous one ended gets a stretch of zero length
        // before it.
        add(previousEnd, start, NoChamferedJoint);
        add(start, end, ChamferedJoint);
        // Moves only for joints that were kept, so a skipped one doesn't shorten the stretch that
        // follows.
        previousEnd = end;
    }
    add(previousEnd, absCoordEnd, NoChamferedJoint);
    chamJointList.CloseGaps(absCoordBase, absCoordEnd);
}
