/*
 * Writes the a-priori information container into a keyed store and reads it back. Visitor
 * templates pair lists and texts with their keys in one place, and saving and loading each pass a
 * lambda through them, so both directions use the same names. A list stores its record count and
 * default flag and lets each record write itself under the list's prefix and an index; a curve set
 * puts its own prefix before the suffixes of its lists. Saving the container clears the store
 * first. Loading replaces what the lists held, and calls ResetCheckSectionTypes once the types are
 * read and SyncCheckSections once the section lists are in place.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "t6flib/multidata/multidata.h"

#include <algorithm>

namespace {

// The count stored under the key, from 0 to the number of store entries.
std::uint64_t StoredCount(const VMultiData& store, const std::wstring& key)
{
    // The sign is tested before the cast, because -1 as an unsigned number would be huge and
    // std::min would then return the full entry count. In a store of 40 entries a stored count of
    // -3 gives 0, 12 gives 12 and 1000000 gives 40, which bounds both the loops and the memory
    // reserved from the result.
    const std::int64_t count = store.GetInt(key, 0);
    return count <= 0 ? 0 : std::min(static_cast<std::uint64_t>(count), store.GetCount());
}

// Narrows the store's 64-bit integer to the 32-bit fields of the container; an absent key gives 0.
std::int32_t GetInt32(const VMultiData& store, const std::wstring& key)
{
    return static_cast<std::int32_t>(store.GetInt(key, 0));
}

// The curve set's lists with their key suffixes, in the order they are written.
template <class Curves, class Visit>
void VisitCurveLists(Curves& curves, Visit visit)
{
    // Curves is deduced as const when saving and as non-const when loading, so one body serves
    // both. The leading dot joins the suffix to the set's prefix: "crvFact" and ".curvePlanList"
    // give "crvFact.curvePlanList", to which the list adds ".recCount".
    visit(L".curvePlanList", curves.curvePlanList);
    visit(L".curveLevelList", curves.curveLevelList);
    visit(L".zlLevelList", curves.zlLevelList);
    visit(L".zlPlanList", curves.zlPlanList);
    visit(L".zlRichList", curves.zlRichList);
    visit(L".widthList", curves.widthList);
    visit(L".threadList", curves.threadList);
}

// The record lists written before the speed source, with their prefixes.
template <class Info, class Visit>
void VisitLeadingLists(Info& info, Visit visit)
{
    // The strings are the stored format, independent of the member names. A member can be renamed
    // freely, but after changing a string, data saved under the old one is no longer found and the
    // list loads empty.
    visit(L"kmList", info.kmList);
    visit(L"pchList", info.pchList);
    visit(L"divisionList", info.divisionList);
    visit(L"wayCatList", info.wayCatList);
    visit(L"wayClassList", info.wayClassList);
    visit(L"lineClassList", info.lineClassList);
    visit(L"pntList", info.pntList);
    visit(L"bridgeList", info.bridgeList);
    visit(L"tonnelList", info.tonnelList);
    visit(L"switchList", info.switchList);
    visit(L"speedList", info.speedList);
    visit(L"speedExpList", info.speedExpList);
    visit(L"speedTmpList", info.speedTmpList);
    visit(L"speedProjList", info.speedProjList);
}

// The record lists written after the speed source.
template <class Info, class Visit>
void VisitTrailingLists(Info& info, Visit visit)
{
    // Kept apart from the leading lists only so that the speed status and description can be
    // written between the two groups. A new list added to either visitor is both saved and loaded
    // without further changes.
    visit(L"nwidthStraightList", info.nwidthStraightList);
    visit(L"nlevelStraightList", info.nlevelStraightList);
    visit(L"threadStraightList", info.threadStraightList);
    visit(L"spalaList", info.spalaList);
    visit(L"holeList", info.holeList);
    visit(L"routeList", info.routeList);
    visit(L"wobLeftList", info.wobLeftList);
    visit(L"wobRightList", info.wobRightList);
    visit(L"profList", info.profList);
    visit(L"repairList", info.repairList);
    visit(L"crossingList", info.crossingList);
    visit(L"chamJointList", info.chamJointList);
    visit(L"testrunList", info.testrunList);
    visit(L"chrouteList", info.chrouteList);
    visit(L"railsType", info.railsType);
    visit(L"railsBrace", info.railsBrace);
    visit(L"insJointList", info.insJointList);
    visit(L"trafficList", info.trafficList);
    visit(L"rfidList", info.rfidList);
    visit(L"subgradeList", info.subgradeList);
    visit(L"markers", info.markers);
    visit(L"markers_passport", info.markers_passport);
}

// The scalar texts in the order they are written.
template <class Info, class Visit>
void VisitTexts(Info& info, Visit visit)
{
    visit(L"dirCode", info.dirCode);
    visit(L"dirName", info.dirName);
    visit(L"stName", info.stName);
    visit(L"stCode", info.stCode);
    visit(L"parkName", info.parkName);
    visit(L"fileName", info.fileName);
    visit(L"wayName", info.wayName);
}

} // namespace

// The list

template <class T>
bool VAprinfoParameter<T>::Save(VMultiData& store, const std::wstring& prefix) const
{
    // Loading takes the length of the list from this count alone, so it must match the indexes
    // written below, which run from 0 to the count less one.
    store.SetInt(prefix + L".recCount", static_cast<std::int64_t>(records.size()));
    store.SetBool(prefix + L".isDefault", isDefault);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].Save(store, prefix, i);
    return true;
}

template <class T>
bool VAprinfoParameter<T>::Load(const VMultiData& store, const std::wstring& prefix)
{
    // Loading replaces the list instead of appending to it, so the same object can be loaded
    // repeatedly.
    records.clear();
    const std::uint64_t count = StoredCount(store, prefix + L".recCount");
    records.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // A fresh record for each index keeps values of the previous record from carrying over
        // into this one.
        T record;
        record.Load(store, prefix, i);
        records.push_back(std::move(record));
    }
    isDefault = store.GetBool(prefix + L".isDefault", false);
    return true;
}

// The record types kept in lists of their own.
#define INSTANTIATE_LIST_FORM(T)                                                                                     \
    template bool VAprinfoParameter<T>::Save(VMultiData&, const std::wstring&) const;                               \
    template bool VAprinfoParameter<T>::Load(const VMultiData&, const std::wstring&);

// The bodies of Save and Load are in this source file, so other files can link only to the
// instantiations made here. A new record type needs its own line, placed after the definitions
// above, or its use elsewhere fails at link time.
INSTANTIATE_LIST_FORM(VAprinfoKmRecord)
INSTANTIATE_LIST_FORM(VAprinfoDistRecord)
INSTANTIATE_LIST_FORM(VAprinfoDivisionRecord)
INSTANTIATE_LIST_FORM(VAprinfoIndexRecord)
INSTANTIATE_LIST_FORM(VAprinfoLineClassRecord)
INSTANTIATE_LIST_FORM(VAprinfoPntRecord)
INSTANTIATE_LIST_FORM(VAprinfoSwitchRecord)
INSTANTIATE_LIST_FORM(VAprinfoSpeedRecord)
INSTANTIATE_LIST_FORM(VAprinfoTempSpeedRecord)
INSTANTIATE_LIST_FORM(VAprinfoSpalaRecord)
INSTANTIATE_LIST_FORM(VAprinfoBasicRecord)
INSTANTIATE_LIST_FORM(VAprinfoWobRecord)
INSTANTIATE_LIST_FORM(VAprinfoProfLabel)
INSTANTIATE_LIST_FORM(VAprinfoRepairRecord)
INSTANTIATE_LIST_FORM(VAprinfoCrossing)
INSTANTIATE_LIST_FORM(VAprinfoChamJointRecord)
INSTANTIATE_LIST_FORM(VAprinfoTestrunRecord)
INSTANTIATE_LIST_FORM(VAprinfoRailRecord)
INSTANTIATE_LIST_FORM(VAprinfoIndexDescrRecord)
INSTANTIATE_LIST_FORM(VAprinfoBasicLabel)
INSTANTIATE_LIST_FORM(VAprinfoTrafficRecord)
INSTANTIATE_LIST_FORM(VAprinfoRFID)
INSTANTIATE_LIST_FORM(VAprinfoObjectDescrRecord)
INSTANTIATE_LIST_FORM(VAprinfoControlAreaRecord)
INSTANTIATE_LIST_FORM(VAprinfoGNSSLabel)
INSTANTIATE_LIST_FORM(VAprinfoPlanCurve)
INSTANTIATE_LIST_FORM(VAprinfoLevelCurve)
INSTANTIATE_LIST_FORM(VAprinfoZLRecord)
INSTANTIATE_LIST_FORM(VAprinfoWidthRecord)

#undef INSTANTIATE_LIST_FORM

// The curve set

bool VAprinfoCurves::Save(VMultiData& store, const std::wstring& prefix) const
{
    // The lambda takes the list as auto because the lists hold different record types. The prefix
    // separates curve sets that share one store and the same suffixes.
    VisitCurveLists(*this, [&](const wchar_t* suffix, const auto& list) { list.Save(store, prefix + suffix); });
    store.SetString(prefix + L".dataSource", dataSource);
    return true;
}

bool VAprinfoCurves::Load(const VMultiData& store, const std::wstring& prefix)
{
    VisitCurveLists(*this, [&](const wchar_t* suffix, auto& list) { list.Load(store, prefix + suffix); });
    dataSource = store.GetString(prefix + L".dataSource", L"");
    return true;
}

// The whole container

bool VAprinfo::Save(VMultiData& store) const
{
    // Without clearing, entries of an earlier save with longer lists would stay in the store
    // beyond the new counts.
    store.Clear();
    store.SetInt(L"isLoaded", 1);
    store.SetBool(L"error", error);
    store.SetString(L"message", message);
    store.SetString(L"mode", mode);
    store.SetInt(L"dirType", dirType);
    store.SetInt(L"defaultKmLength", defaultKmLength);
    VisitTexts(*this, [&](const wchar_t* key, const std::wstring& text) { store.SetString(key, text); });

    // The set is stored as a numbered sequence: the key holds the position and the value holds the
    // type.
    store.SetInt(L"checkSectionTypes.recCount", static_cast<std::int64_t>(checkSectionTypes.size()));
    std::uint64_t i = 0;
    for (std::int32_t type : checkSectionTypes)
        store.SetInt(MakeMultiDataKey(L"checkSectionTypes", i++, L""), type);

    // The count is stored under "vektonWayCode" but the pairs under "vektonCode". Load uses the
    // same two names, so they have to be changed together.
    store.SetInt(L"vektonWayCode.recCount", static_cast<std::int64_t>(vektonWayCode.size()));
    i = 0;
    for (const auto& [road, code] : vektonWayCode)
    {
        store.SetString(MakeMultiDataKey(L"vektonCode", i, L"first"), road);
        // The index advances only with the second half, so that a road and its code share one
        // number.
        store.SetString(MakeMultiDataKey(L"vektonCode", i++, L"second"), code);
    }

    store.SetWayCoord(L"section.start", section.start);
    store.SetWayCoord(L"section.end", section.end);
    store.SetDouble(L"absCoordBase", absCoordBase);
    store.SetDouble(L"absCoordEnd", absCoordEnd);
    store.SetTime(L"dateComp", dateComp);
    store.SetTime(L"dateRide", dateRide);
    store.SetTime(L"dateMakeinfo", dateMakeinfo);

    const auto saveList = [&](const wchar_t* prefix, const auto& list) { list.Save(store, prefix); };
    VisitLeadingLists(*this, saveList);
    store.SetInt(L"speedStatus", speedStatus);
    store.SetString(L"speedDescription", speedDescription);
    VisitTrailingLists(*this, saveList);

    store.SetInt(L"checkSections.recCount", static_cast<std::int64_t>(checkSections.size()));
    i = 0;
    // The key holds the position in the map, not the type, which is stored as the "first" value.
    // Types 3 and 7 would become entries 0 and 1.
    for (const auto& [type, list] : checkSections)
    {
        store.SetInt(MakeMultiDataKey(L"checkSections", i, L"first"), type);
        list.Save(store, MakeMultiDataKey(L"checkSections", i++, L"second"));
    }

    // Both sets use the same suffixes, and only these prefixes keep the actual and the passport
    // curves apart.
    crvFact.Save(store, L"crvFact");
    crvPassport.Save(store, L"crvPassport");
    gnssList.Save(store, L"gnssList");
    return true;
}

bool VAprinfo::Load(const VMultiData& store)
{
    // The load mode is not among the stored values; it is set here to mark where the data came
    // from.
    loadMode = FromFile;
    error = store.GetBool(L"error", false);
    message = store.GetString(L"message", L"");
    mode = store.GetString(L"mode", L"");
    dirType = GetInt32(store, L"dirType");
    defaultKmLength = GetInt32(store, L"defaultKmLength");
    VisitTexts(*this, [&](const wchar_t* key, std::wstring& text) { text = store.GetString(key, L""); });

    // An entry already read keeps its value.
    vektonWayCode.clear();
    const std::uint64_t codeCount = StoredCount(store, L"vektonWayCode.recCount");
    for (std::uint64_t i = 0; i < codeCount; ++i)
    {
        vektonWayCode.emplace(store.GetString(MakeMultiDataKey(L"vektonCode", i, L"first"), L""),
                              store.GetString(MakeMultiDataKey(L"vektonCode", i, L"second"), L""));
    }

    // Only the start and end are stored, so the section is first rebuilt to drop anything else
    // left from earlier contents.
    section = VWaySection();
    section.start = store.GetWayCoord(L"section.start");
    section.end = store.GetWayCoord(L"section.end");
    absCoordBase = store.GetDouble(L"absCoordBase", 0);
    absCoordEnd = store.GetDouble(L"absCoordEnd", 0);
    dateComp = store.GetTime(L"dateComp");
    dateRide = store.GetTime(L"dateRide");
    dateMakeinfo = store.GetTime(L"dateMakeinfo");

    const auto loadList = [&](const wchar_t* prefix, auto& list) { list.Load(store, prefix); };
    VisitLeadingLists(*this, loadList);
    speedStatus = GetInt32(store, L"speedStatus");
    speedDescription = store.GetString(L"speedDescription", L"");
    VisitTrailingLists(*this, loadList);

    // The types are read here although Save writes them before the record lists. Values are
    // fetched by key, so the two orders need not agree.
    checkSectionTypes.clear();
    const std::uint64_t typeCount = StoredCount(store, L"checkSectionTypes.recCount");
    for (std::uint64_t i = 0; i < typeCount; ++i)
        checkSectionTypes.insert(GetInt32(store, MakeMultiDataKey(L"checkSectionTypes", i, L"")));
    ResetCheckSectionTypes();

    // Of two lists of one type the first read stays.
    checkSections.clear();
    const std::uint64_t sectionCount = StoredCount(store, L"checkSections.recCount");
    for (std::uint64_t i = 0; i < sectionCount; ++i)
    {
        // The list is loaded into a local object and then moved into the map. If entries 0 and 1
        // both have type 5, the list of entry 0 is kept and that of entry 1 is dropped, leaving
        // one map element for a count of 2.
        VAprinfoParameter<VAprinfoControlAreaRecord> list;
        list.Load(store, MakeMultiDataKey(L"checkSections", i, L"second"));
        checkSections.emplace(GetInt32(store, MakeMultiDataKey(L"checkSections", i, L"first")), std::move(list));
    }
    // Called only after the types and the section lists have both been read, so that it works on
    // the loaded state of both.
    SyncCheckSections();

    crvFact.Load(store, L"crvFact");
    crvPassport.Load(store, L"crvPassport");
    gnssList.Load(store, L"gnssList");
    return true;
}
