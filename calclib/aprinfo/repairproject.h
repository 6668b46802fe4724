#pragma once

// A planned track repair of one section of one way: read from the REPAIR_ tables of the database,
// checked against the a-priori information of its way, described as HTML, and turned into the
// lists that replace the ordinary ones when a repaired section is judged by its design.

#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/curverecord.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <string>
#include <vector>

class VAprinfo;
class VIBDatabase;
class VIBDataHandlerParameter;
class VIBField;
struct VIBTransaction;

// Design speeds over a way section.
struct VRepairSpeedSection
{
    VWaySection section;
    VSpeeds spd;
};

// One elementary curve of constant radius with its two transitions.
struct VRepairCurve
{
    VWaySection section;
    std::int32_t prlength1 = 0;
    std::int32_t prlength2 = 0;
    // Elevation and curvature carry the sign of the side when the side is known.
    float level = 0;
    float radius = 0;
    float curvature = 0;
    std::int32_t num = 0;
    std::int32_t colRadius = 0;
    // -1 left, 1 right, 0 unknown.
    std::int32_t side = 0;
    // Absolute bounds of the circular part.
    double circStart = 0;
    double circEnd = 0;
    float norma = 0;

    // The curve of a database row: curvature 50000 / radius (the radius itself when its absolute
    // value is 5 or less), signs by the side, the circular part over the way's km list.
    static VRepairCurve Make(const VAprinfo& aprinfo, const VWaySection& section, std::int32_t prlength1,
                             std::int32_t prlength2, float level, float radius, std::int32_t num,
                             std::int32_t colRadius, std::int32_t side, float norma);
};

// A level norm on straights.
struct VRepairLevelNorm
{
    VWaySection section;
    double start = 0;
    double end = 0;
    std::int32_t norma = 0;
};

// The expected rating of one kilometre.
struct VRepairKmEstimate
{
    std::int64_t km = 0;
    std::int64_t ove2 = 0;
    std::int64_t ove3 = 0;
    std::int64_t ove4 = 0;
    std::int64_t points = 0;
    std::int64_t grade = 0;
    std::int32_t speed = -1;
};

// A profile mark.
struct VRepairProfMark
{
    std::int32_t km = 0;
    float m = 0;
    float profile = 0;
};

class VRepairProject
{
public:
    // A project of the identifier with nothing loaded; -1 stands for no project.
    explicit VRepairProject(std::int64_t id = -1);

    // Reads the header (bounds, dates, repair type, way categories) in a transaction of its own.
    // True at once when the bounds are already set; false with the reason in `errorText`.
    bool Load(VIBDatabase& database);
    // Reads every list that is still empty, in one transaction, then checks the project against
    // the way's a-priori information. False with the reason or the check text in `errorText`;
    // the lists read stay.
    bool LoadLists(VIBDatabase& database, const VAprinfo& aprinfo);
    // The complaints about bounds, speeds, marks and curves, one line each; empty when sound.
    std::wstring CheckSpeedSections(const VAprinfo& aprinfo) const;

    // The description; with `page` a whole page, else a fragment. Texts from the database are
    // escaped.
    std::wstring GetHtml(bool page) const;
    // Dates, bounds and repair type, three lines.
    std::wstring GetShortHtml() const;

    // Cuts the base records (categories 0 and 1) and the train records (one category each) at
    // every bound into pieces that meet end to start; a piece takes the speeds of the base
    // records over it, then those of the train records.
    static std::vector<VRepairSpeedSection> MakeSpeedSections(const std::vector<VRepairSpeedSection>& base,
                                                              const std::vector<VRepairSpeedSection>& trains);

    // The replacement lists over the loaded section of the a-priori information.
    // Speeds: no speeds before the first section and after the last, sections under 5 m left out.
    std::vector<VAprinfoSpeedRecord> MakeSpeedList(const VAprinfo& aprinfo) const;
    std::vector<VAprinfoIndexRecord> MakeWayCatList(const VAprinfo& aprinfo) const;
    std::vector<VAprinfoDistRecord> MakePchList(const VAprinfo& aprinfo) const;
    std::vector<VAprinfoDivisionRecord> MakeDivisionList(const VAprinfo& aprinfo) const;
    std::vector<VAprinfoProfLabel> MakeProfMarks(const VAprinfo& aprinfo) const;
    // The passport curves of the design: a run of rows whose second transition is 0 makes one
    // curve of several radii. False, building nothing, when a row lacks its end or its side.
    // Skipped rows, mixed sides and a last curve left open are described in `errorText`.
    bool BuildCurves(std::vector<VAprinfoPlanCurve>& planCurves, std::vector<VAprinfoLevelCurve>& levelCurves);

    std::wstring errorText;
    std::int64_t id;
    std::wstring directionCode;
    std::wstring wayCode;
    std::wstring directionName;
    VWaySection repairSection;
    std::int64_t categoryBefore = 0;
    std::int64_t categoryAfter = 0;
    std::wstring categoryBeforeName;
    std::wstring categoryAfterName;
    std::int64_t repairTypeId = 0;
    std::wstring repairTypeName;
    VTime startDate;
    VTime endDate;
    std::vector<VRepairSpeedSection> speedSections;
    std::vector<VRepairCurve> curves;
    std::vector<VRepairLevelNorm> levelNorms;
    std::vector<VRepairKmEstimate> kmEstimates;
    std::vector<VRepairProfMark> profMarks;
    std::vector<VRepairProfMark> opMarks;

private:
    // Runs one statement; a failure of the database layer leaves its text, the server's text
    // and the statement in `errorText` and gives false.
    bool Run(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
             const std::vector<VIBField>& params, VIBDataHandlerParameter& rows);
    bool LoadSpeeds(VIBDatabase& database, VIBTransaction& transaction);
    bool LoadMarks(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& table,
                   std::vector<VRepairProfMark>& marks);
    bool LoadCategoryName(VIBDatabase& database, VIBTransaction& transaction, std::int64_t category,
                          std::wstring& name);
};

// Empty when the coordinate lies on the way of the a-priori information, else
// prefix + " " + coordinate + ": километр вне границ пути" (or ": метр вне границ километра").
std::wstring CheckWayCoordText(const VAprinfo& aprinfo, const VWayCoord& coord, const std::wstring& prefix);
