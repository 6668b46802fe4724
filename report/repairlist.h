#pragma once

// The track repair projects of the database as the repairs page lists them: the row of each
// repair, the list that loads and sorts them, its columns and cell texts, the filter of the shown
// rows and the way sections of a repair as the report forms take them. No windows.

#include "baselib/time/timelib.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/listcells.h"
#include "uilib/tripfiles/tripfilters.h"

#include <cstdint>
#include <string>
#include <vector>

class VIBDatabase;

// One repair project with its estimate and the trips measured before, after and a year after it.
struct VRepairDescription
{
    VRepairDescription();

    // -1 stands for no repair.
    std::int32_t id = 0;
    std::wstring dirCode;
    std::wstring wayCode;
    std::wstring repairType;
    VTime startDate;
    VTime endDate;
    VWaySection section;
    // An estimate row exists.
    bool estimated = false;
    // "dd.mm.yyyy", empty for a year of 1900 or earlier.
    std::wstring estimateDate;
    VFileName fileBefore;
    VFileName fileAfter;
    VFileName fileYearAfter;
};

// The repairs (sort keys 0 to 7: direction, way, repair type, start date, end date, start,
// end, estimated). The in-base mark of the trip lists is the estimated flag here.
class VListRepairs : public VDescriptions<VRepairDescription>
{
public:
    // Sets the estimated flag; an index outside the list is ignored.
    void SetInBase(std::uint64_t index, bool flag) override;

    // Appends the repairs of the road (of every road for ALL_ROADS) in the order of the direction
    // and way codes, in a transaction of its own. A failure is shown in its box and rolled back;
    // the repairs appended before it stay.
    void Load(VIBDatabase& database, const std::wstring& roadName);

protected:
    VOrder GetOrder(std::int32_t key) const override;
};

// The twelve columns of the repairs list; a click on one of the first eight sorts by its key.
const std::vector<VListColumn>& RepairListColumns();
// An unknown column gives an empty text.
std::wstring RepairCellText(const VRepairDescription& repair, std::int32_t column);

// Whether a repair is shown: with the dates on, its start day strictly after the first day and its
// end day strictly before the last (calendar dates compared; a repair without a date is not
// shown); with a prefix, its "direction-way" key begins with it, letter case included.
bool PassesRepairFilter(const VRepairDescription& repair, const VDateFilter& dates, const std::wstring& prefix);
// The shown repairs rebuilt from all, sorted again as the shown ones were sorted.
void FilterRepairs(const VListRepairs& all, VListRepairs& shown, const VDateFilter& dates, const std::wstring& prefix);

// The way sections statement of a repair for the report forms, the repair named by its
// identifier only.
std::wstring RepairWaySectionsSql(std::int32_t id);

// The trips of a repair as the repairs page marks them: an estimated repair's trips before and
// after it, told by file name (the repair keeps no folder).
bool IsRepairTrail(const VRepairDescription& repair, const VFileName& file);
// The description of the repairs page's sections in the forms: "Ремонт - " with the repair's
// "direction-way", the text alone without a repair.
std::wstring RepairDescriptionText(const VRepairDescription* repair);
