#include "calclib/measurements/planspeedloader.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curverows.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

const char* const SECTIONS_TABLE = "speed_sections";
const char* const KM_TABLE = "speed_km_estim";
const std::wstring TEXT_PREFIX = L"Оценка по план.скоростям :: ";
// Source kind of the a-priori speed list while a variant is evaluated.
constexpr std::int32_t PLANNED_SPEEDS_SOURCE = 5;
// The planned speeds give passenger and freight trains; empty freight trains always run at this.
constexpr std::int32_t EMPTY_FREIGHT_SPEED = 60;

// A planned-speed variant of the trip's way, its coordinates converted at the trip's date.
struct VPlanSpeedVariant
{
    std::int64_t id = 0;
    std::wstring name;
    std::int32_t startKm = 0;
    std::int32_t endKm = 0;
    double start = 0;
    double end = 0;
};

// A step of the evaluation: its message, a step of the bar and an update.
void ShowStep(VLoaderProgress& progress, const std::wstring& text)
{
    progress.Message(text);
    progress.Step();
    progress.Update();
}

// Puts planned speeds in place of the data set's set speeds for as long as it lives, and on
// its end gives the set speeds and their source back and drops the values the marked curves
// computed under the planned ones, so that whatever runs after the loader, after a failure or
// an exception too, evaluates with the set speeds.
class VPlannedSpeedsScope
{
public:
    explicit VPlannedSpeedsScope(VDataSet& dataSet)
        : dataSet(dataSet), aprinfo(dataSet.GetAprinfo()), setSpeeds(aprinfo.speedList),
          setStatus(aprinfo.speedStatus), setDescription(aprinfo.speedDescription)
    {
    }
    VPlannedSpeedsScope(const VPlannedSpeedsScope&) = delete;
    VPlannedSpeedsScope& operator=(const VPlannedSpeedsScope&) = delete;

    ~VPlannedSpeedsScope()
    {
        if (!replaced)
            return;
        aprinfo.speedList = setSpeeds;
        aprinfo.speedStatus = setStatus;
        aprinfo.speedDescription = setDescription;
        ClearCurveCaches();
    }

    // False, changing nothing, when the a-priori information refuses the list.
    bool Replace(const std::vector<VAprinfoSpeedRecord>& records)
    {
        if (!aprinfo.ReplaceSpeedList(records, PLANNED_SPEEDS_SOURCE, std::wstring()))
            return false;
        replaced = true;
        return true;
    }

private:
    // The speed-dependent values of the curves are computed again on their next request.
    void ClearCurveCaches()
    {
        const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
        for (std::size_t i = 0; i < curves.GetCount(); ++i)
            curves.GetItem(i).GetCache().Clear();
    }

    VDataSet& dataSet;
    VAprinfo& aprinfo;
    const VAprinfoParameter<VAprinfoSpeedRecord> setSpeeds;
    const std::int32_t setStatus;
    const std::wstring setDescription;
    bool replaced = false;
};

// The first and last frame's absolute coordinates.
void TripEnds(VDataSet& dataSet, double& first, double& last)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    first = coordinates.GetItem(0);
    last = coordinates.GetLastValue();
}

// The variants of the trip's way that reach into the trip, in query order.
std::wstring ReadVariants(VIBDatabase& database, VIBTransaction& transaction, std::int64_t tripId, double first,
                          double last, std::vector<VPlanSpeedVariant>& variants)
{
    const std::string sql = std::string("select sp.id, sp.var_name, sp.start_km, sp.end_km, ") +
                            "(select abscoord from get_abscoord_fast(sp.adm_way_id, sp.start_km, sp.start_m, "
                            "mt.date_trail)), " +
                            "(select abscoord from get_abscoord_fast(sp.adm_way_id, sp.end_km, sp.end_m, "
                            "mt.date_trail)) " +
                            "from speed_project sp inner join msr_trail mt on " +
                            "sp.adm_way_id = mt.adm_way_id where mt.id = '" + std::to_string(tripId) + "';";
    VIBDataHandlerParameter rows;
    if (std::wstring failure = RunLoaderQuery(database, transaction, sql, {}, rows); !failure.empty())
        return failure;
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        VPlanSpeedVariant variant;
        variant.start = rows.GetValue(i, 4).GetDouble();
        variant.end = rows.GetValue(i, 5).GetDouble();
        if (variant.start > last || variant.end < first)
            continue;
        variant.id = rows.GetValue(i, 0).GetInt64();
        const VIBField& name = rows.GetValue(i, 1);
        variant.name = name.IsNull() ? std::wstring() : name.ToString(std::locale::classic());
        variant.startKm = static_cast<std::int32_t>(rows.GetValue(i, 2).GetInt64());
        variant.endKm = static_cast<std::int32_t>(rows.GetValue(i, 3).GetInt64());
        variants.push_back(variant);
    }
    return std::wstring();
}

// The variant's planned speeds as a speed list over the whole a-priori section: the first
// starts at the section's start, the last ends at its end, and neighbours meet in the middle
// between one's end and the next one's start.
std::wstring ReadPlannedSpeeds(VIBDatabase& database, VIBTransaction& transaction, const VAprinfo& aprinfo,
                               const VPlanSpeedVariant& variant, std::vector<VAprinfoSpeedRecord>& records)
{
    VIBDataHandlerParameter rows;
    const std::string sql = "select start_km, start_m, end_km, end_m, speed1, speed2 "
                            "from speed_speeds where speed_project_id = " + std::to_string(variant.id) + " " +
                            "order by start_km, start_m";
    if (std::wstring failure = RunLoaderQuery(database, transaction, sql, {}, rows); !failure.empty())
        return failure;
    if (rows.GetRowCount() == 0)
        return LogLoaderFailure(L"Список план.скоростей пуст");
    const auto wayCoord = [&](std::size_t row, std::size_t column) {
        return VWayCoord(static_cast<std::int32_t>(rows.GetValue(row, column).GetInt64()),
                         static_cast<float>(rows.GetValue(row, column + 1).GetDouble()));
    };
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        VAprinfoSpeedRecord record;
        record.base = aprinfo.GetAbsCoord(wayCoord(i, 0));
        record.end = aprinfo.GetAbsCoord(wayCoord(i, 2));
        // A speed of -1 leaves its category without a speed.
        record.spd.SetSpeed(SPEED_PASSENGER, static_cast<std::int32_t>(rows.GetValue(i, 4).GetInt64()));
        record.spd.SetSpeed(SPEED_FREIGHT, static_cast<std::int32_t>(rows.GetValue(i, 5).GetInt64()));
        record.spd.SetSpeed(SPEED_EMPTY_FREIGHT, EMPTY_FREIGHT_SPEED);
        records.push_back(record);
    }
    records.front().base = aprinfo.absCoordBase;
    records.back().end = aprinfo.absCoordEnd;
    for (std::size_t k = 1; k < records.size(); ++k)
    {
        const double middle = (records[k].base + records[k - 1].end) / 2;
        records[k - 1].end = middle;
        records[k].base = middle;
    }
    return std::wstring();
}

// The kilometre statistics record of the km, if the statistics have one.
const VStatData* FindKmStatistics(VDataSet& dataSet, std::int32_t km)
{
    const VStatList& kilometres = dataSet.GetStatistics().GetKilometres();
    for (std::size_t i = 0; i < kilometres.GetCount(); ++i)
    {
        const VStatData& record = kilometres.GetItem(i);
        if (record.km == km && record.pk == 0)
            return &record;
    }
    return nullptr;
}

// The evaluation of the variant's kilometres that lie inside the trip [first, last].
std::wstring WriteKilometres(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                             const VPlanSpeedVariant& variant, std::int64_t sectionId, double first, double last)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VParameter& gauge = dataSet.GetParameter(WIDTH);
    const VParameter& profile = dataSet.GetParameter(JAGGY_PROFILE);
    const VParameter& plan = dataSet.GetParameter(JAGGY_PLAN);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    VSqlRowBuilder row;
    for (std::int32_t km = variant.startKm; km <= variant.endKm; ++km)
    {
        const VStatData* record = FindKmStatistics(dataSet, km);
        if (!record)
            continue;
        const double from = std::max(variant.start, record->start);
        const double to = std::min(variant.end, record->end);
        if (from < first || to > last)
            continue;
        const std::size_t a = coordinates.FindIndex(from, true);
        const std::size_t b = coordinates.FindIndex(to, true);
        double profileSum = 0;
        double planMax = 0;
        double gaugePlus = 0;
        double gaugeMinus = 0;
        for (std::size_t f = a; f < b; ++f)
        {
            profileSum += std::fabs(profile.GetItem(f)) * 10;
            planMax = std::max(planMax, static_cast<double>(std::fabs(plan.GetItem(f))));
            if (gauge.IsCorrupt(f))
                continue;
            const double d = gauge.GetItem(f) - aprinfo.GetPassportWidthNorm(coordinates.GetItem(f));
            if (d > 0)
                gaugePlus = std::max(gaugePlus, d);
            else
                gaugeMinus = std::min(gaugeMinus, d);
        }
        row.Reset(KM_TABLE);
        row.AddInt("speed_sections_id", sectionId);
        row.AddInt("num_km", km);
        row.AddDouble("start_abs", record->start, 6);
        row.AddDouble("end_abs", record->end, 6);
        // A kilometre clipped to less than a frame has no frame to average.
        row.AddDouble("ner_prof", b > a ? profileSum / static_cast<double>(b - a) : 0, 6);
        row.AddDouble("ner_plan", planMax, 6);
        row.AddDouble("otkl_level_plus", record->zeroLineMax, 6);
        row.AddDouble("otkl_level_minus", record->zeroLineMin, 6);
        row.AddDouble("otkl_shk_plus", gaugePlus, 6);
        row.AddDouble("otkl_shk_minus", gaugeMinus, 6);
        row.AddDouble("sssp", record->speedIndex, 6);
        row.AddVersion("prog_version");
        if (std::wstring failure = InsertRow(database, transaction, row); !failure.empty())
            return failure;
    }
    return std::wstring();
}

// The marked curves that overlap the variant, evaluated under its speeds.
std::wstring WriteCurves(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const boost::shared_ptr<VDataSet>& dataSet, const VPlanSpeedVariant& variant,
                         std::int64_t sectionId, VLoaderProgress& progress)
{
    VCurveDbWriter writer(CURVE_DB_PLANNED, dataSet, database, transaction, sectionId, false);
    const VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    for (std::size_t k = 0; k < curves.GetCount(); ++k)
    {
        const VCurve& curve = curves.GetItem(k);
        const double start = curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE);
        const double end = curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE);
        if (variant.start > end || variant.end < start)
            continue;
        ShowStep(progress, TEXT_PREFIX + L"вариант " + variant.name + L" :: кривая №" + std::to_wstring(k + 1));
        curve.GetCache().Clear();
        if (!WriteCurve(writer, curve, k))
            return LogLoaderFailure(writer.GetError());
    }
    return std::wstring();
}

// One variant: its speeds in place of the set speeds, its section row, its kilometres and
// curves.
std::wstring WriteVariant(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                          const boost::shared_ptr<VDataSet>& dataSet, std::int64_t tripId,
                          const VPlanSpeedVariant& variant, VPlannedSpeedsScope& plannedSpeeds,
                          VLoaderProgress& progress)
{
    ShowStep(progress, TEXT_PREFIX + L"вариант " + variant.name);
    std::vector<VAprinfoSpeedRecord> records;
    if (std::wstring failure = ReadPlannedSpeeds(*database, transaction, dataSet->GetAprinfo(), variant, records);
        !failure.empty())
        return failure;
    if (!plannedSpeeds.Replace(records))
        return LogLoaderFailure(L"Список планируемых скоростей не соответствует существующей априорной информации");

    if (!dataSet->Load(ABS_COORD))
        return LogLoaderFailure(dataSet->GetLastError());
    double first = 0;
    double last = 0;
    TripEnds(*dataSet, first, last);
    if (!(first < variant.end && variant.start < last))
        return LogLoaderFailure(L"Участок план.скоростей не пересекается с поездкой");

    VSqlRowBuilder row;
    row.Reset(SECTIONS_TABLE);
    row.AddInt("msr_trail_id", tripId);
    row.AddInt("speed_project_id", variant.id);
    row.AddDouble("start_abs", std::max(variant.start, first), 6);
    row.AddDouble("end_abs", std::min(variant.end, last), 6);
    row.AddVersion("prog_version");
    // The section's id comes from its own insert, so no other row can be taken for it.
    std::int64_t sectionId = 0;
    if (std::wstring failure = InsertRowReturningId(*database, transaction, row, sectionId); !failure.empty())
        return failure;

    ShowStep(progress, TEXT_PREFIX + L"вариант " + variant.name + L" :: покилометровая оценка");
    if (std::wstring failure = WriteKilometres(*database, transaction, *dataSet, variant, sectionId, first, last);
        !failure.empty())
        return failure;
    ShowStep(progress, TEXT_PREFIX + L"вариант " + variant.name + L" :: оценка кривых");
    return WriteCurves(database, transaction, dataSet, variant, sectionId, progress);
}

} // namespace

std::wstring AddPlanSpeedEstimation(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                    boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId,
                                    VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Message(TEXT_PREFIX + L"очистка таблиц");
    progress.Range(0);
    progress.Position(0);
    progress.Update();
    if (std::wstring failure = ClearTripRows(*database, transaction, SECTIONS_TABLE, tripId); !failure.empty())
        return failure;
    // This kind's reset has a text of its own ("where id = "), unlike the frame's.
    const std::string reset =
        "update msr_trail set planspd_count=0, planspd_date=NULL where id = " + std::to_string(tripId) + ";";
    if (std::wstring failure = RunLoaderStatement(*database, transaction, reset); !failure.empty())
        return failure;

    progress.Show(TEXT_PREFIX + L"загрузка списка участков");
    if (!dataSet->Load(ABS_COORD))
        return LogLoaderFailure(dataSet->GetLastError());
    double first = 0;
    double last = 0;
    TripEnds(*dataSet, first, last);
    std::vector<VPlanSpeedVariant> variants;
    // A failed query ends the kind only: the driver's savepoint keeps what was loaded before.
    if (std::wstring failure = ReadVariants(*database, transaction, tripId, first, last, variants); !failure.empty())
        return failure;

    if (!variants.empty())
    {
        struct VDataStep
        {
            const wchar_t* text;
            std::int32_t code;
        };
        const VDataStep steps[] = {{L"ШК", WIDTH},
                                   {L"уровень", LEVEL},
                                   {L"статистика", STATISTICS},
                                   {L"неровности профиля", JAGGY_PROFILE},
                                   {L"неровности плана", JAGGY_PLAN}};
        for (const VDataStep& step : steps)
        {
            ShowStep(progress, TEXT_PREFIX + L"загрузка данных :: " + step.text);
            if (!dataSet->Load(step.code))
                return LogLoaderFailure(dataSet->GetLastError());
        }
        ShowStep(progress, TEXT_PREFIX + L"загрузка данных :: кривые");
        // Without curve marks the kilometres are evaluated all the same.
        if (!dataSet->Load(CURVE_MARKS))
            VLogStream(LOG_LEVEL_WARN) << dataSet->GetLastError();

        VPlannedSpeedsScope plannedSpeeds(*dataSet);
        for (const VPlanSpeedVariant& variant : variants)
        {
            if (std::wstring failure =
                    WriteVariant(database, transaction, dataSet, tripId, variant, plannedSpeeds, progress);
                !failure.empty())
                return failure;
        }
    }
    return RefreshCounters(*database, transaction, "planspd", CountTripRowsSql(SECTIONS_TABLE, tripId), tripId);
}
