/*
 * Replaces one trip's rows in three measurement tables with its oversteps of the ballast
 * shoulders, the sleeper boxes and the equivalent conicity. AddBallastData clears the tables,
 * loads the four overstep lists while telling missing channels from failed loading, and only then
 * inserts. Constant list descriptions drive both the loading and the writing, and VBallastRows
 * turns each overstep into one insert through a single reused row builder. A failure travels as a
 * non-empty text that ends the work at once; nothing here commits or rolls back, so what becomes
 * of a half-done run rests with the owner of the transaction.
 */
#include "calclib/measurements/ballastloader.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/oversteps/conicitydata.h"
#include "calclib/oversteps/oversteplist.h"
#include "t6flib/coords/tracktexts.h"

#include <vector>

namespace
{

const char* const PRISM_TABLE = "MSR_BALLAST_PRISM";
const char* const BOX_TABLE = "MSR_CROSSTIE_BOX_FILL";
const char* const CONICITY_TABLE = "msr_equiv_taper";
constexpr int DECIMALS = 6;
// The passport radius of a straight.
constexpr double STRAIGHT_RADIUS = 50000;
// The ballast type of every sleeper-box row.
constexpr std::int64_t BALLAST_TYPE = 1;

// An overstep list with its measured channels, loading message and export message.
struct VBallastList
{
    // The one key under which the list is loaded, counted and fetched.
    std::int32_t code;
    // Looked at only after loading has failed, to tell a trip that was not measured from one whose
    // oversteps could not be computed.
    std::vector<std::int32_t> channels;
    const wchar_t* loadingText;
    // A prefix that ends in a space: WriteList appends the row's number and the count, as in "3 из
    // 12".
    const wchar_t* exportText;
    // Also chooses the row kind in WriteList: a name gives prism rows, nullptr gives box rows.
    // ArmRow puts it between quotes in an SQL text as it stands, so it has to be a constant
    // without quotes.
    const char* sideName;
};
const VBallastList LEFT_ARM = {BALLAST_ARM_LEFT_OVERSTEPS, {BALLAST_ARM_LEFT},
                               L"Загрузка параметров балластной призмы (левая нить)",
                               L"Экспорт параметров балластной призмы (левая нить) :: запись ", "Л"};
const VBallastList RIGHT_ARM = {BALLAST_ARM_RIGHT_OVERSTEPS, {BALLAST_ARM_RIGHT},
                                L"Загрузка параметров балластной призмы (правая нить)",
                                L"Экспорт параметров балластной призмы (правая нить) :: запись ", "П"};
const VBallastList BOXES = {BALLAST_DEPTH_OVERSTEP, {SLEEPER_BOX_DEPTH_LEFT, SLEEPER_BOX_DEPTH_RIGHT},
                            L"Загрузка параметров заполнения шпальных ящиков",
                            L"Экспорт параметров заполнения шпальных ящиков :: запись ", nullptr};

// Whether the trip file holds a channel the oversteps are computed from.
bool FileHasAny(const VDataSet& dataSet, const std::vector<std::int32_t>& channels)
{
    // One channel is enough: with only SLEEPER_BOX_DEPTH_LEFT in the file, a box list that does
    // not load counts as a failure, not as absent.
    for (std::int32_t code : channels)
        if (dataSet.FileHasParameter(code))
            return true;
    return false;
}

// Loads the list (one the data set holds already stays as it is): the empty text, also for a
// list that cannot be computed from a trip without its channels (its reason added to absent),
// else the data set's text.
std::wstring LoadList(VDataSet& dataSet, const VBallastList& list, std::vector<std::wstring>& absent)
{
    // The check comes first, so Load is not called for a list already held.
    if (dataSet.IsLoaded(list.code) || dataSet.Load(list.code))
        return std::wstring();
    if (FileHasAny(dataSet, list.channels))
        return LogLoaderFailure(dataSet.GetLastError());
    // The reason is taken now, before loading the next list can replace the last error.
    absent.push_back(dataSet.GetLastError());
    return std::wstring();
}

// The oversteps of a list that loaded; none of one that did not.
std::size_t LoadedCount(VDataSet& dataSet, std::int32_t code)
{
    // The check gives an absent list zero rows, both in the progress total and in the loop of
    // WriteList, so the two agree.
    return dataSet.IsLoaded(code) ? dataSet.GetOverstepList(code).GetCount() : 0;
}

std::int32_t SleeperType(const VBasicOverstep& overstep)
{
    // The cast gives nullptr for a record of another class, which then goes on with type 0.
    const auto* ballast = dynamic_cast<const VBallastOverstep*>(&overstep);
    return ballast ? ballast->GetSleeperType() : 0;
}

std::int32_t Thread(const VBasicOverstep& overstep)
{
    const auto* arm = dynamic_cast<const VBallastArmOverstep*>(&overstep);
    return arm ? arm->GetThread() : 0;
}

// Builds and inserts the rows of all three tables. It keeps references to the database, the
// transaction and the progress, so they must outlive it.
class VBallastRows
{
public:
    VBallastRows(VIBDatabase& database, VIBTransaction& transaction, std::int64_t trailId, VLoaderProgress& progress)
        : database(database), transaction(transaction), trailId(trailId), progress(progress)
    {
    }

    // The rows of an arm or box list, one step each.
    std::wstring WriteList(VDataSet& dataSet, const VBallastList& list)
    {
        const VOverstepList& oversteps = dataSet.GetOverstepList(list.code);
        const std::size_t count = LoadedCount(dataSet, list.code);
        for (std::size_t i = 0; i < count; ++i)
        {
            progress.Show(list.exportText + std::to_wstring(i + 1) + L" из " + std::to_wstring(count));
            const VBasicOverstep& overstep = *oversteps.GetItem(i);
            if (list.sideName)
                ArmRow(overstep, list.sideName);
            else
                BoxRow(overstep);
            // The first failed insert ends the list; the rows inserted before it remain in the
            // transaction.
            if (std::wstring failure = InsertRow(database, transaction, row); !failure.empty())
                return failure;
            progress.Step();
        }
        return std::wstring();
    }

    // The two sources are paired by position: item i of the data describes overstep i of the list.
    // Both must therefore keep the same order, and the list must hold at least count items. A
    // count of 0 writes nothing.
    std::wstring WriteConicity(VDataSet& dataSet, const VEquivalentConicityData& data, std::size_t count)
    {
        progress.Show(L"Экспорт параметров эквивалентной конусности");
        const VOverstepList& oversteps = dataSet.GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
        for (std::size_t i = 0; i < count; ++i)
        {
            ConicityRow(*oversteps.GetItem(i), data.GetItem(i));
            if (std::wstring failure = InsertRow(database, transaction, row); !failure.empty())
                return failure;
            progress.Step();
            // The message is set once for all conicity rows, so the box is updated here, whereas
            // WriteList shows a new text for each row.
            progress.Update();
        }
        return std::wstring();
    }

private:
    void ArmRow(const VBasicOverstep& overstep, const char* sideName)
    {
        // Reset has to come first in each row method: the builder is shared, and the optional
        // columns of the row before must not reach this one.
        row.Reset(PRISM_TABLE);
        row.AddInt("msr_trail_id", trailId);
        // The side goes in as a query on its name, so the database finds the id itself when the
        // insert runs.
        row.AddExpression("enu_side_id", std::string("select id from enu_side where s_name='") + sideName + "'");
        row.AddInt("enu_crosstie_type_id", GetSpalaDbTypeId(SleeperType(overstep)));
        row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
        row.AddDouble("end_abs", overstep.GetEnd(), DECIMALS);
        row.AddDouble("val_min", overstep.GetValue(), DECIMALS);
        row.AddInt("speed_max", overstep.GetSpeeds().GetMaxSpeed());
        row.AddVersion("prog_version");
        // An exact comparison: only 50000 itself counts as straight. A radius of 800 fills both
        // columns, while 50000 leaves them out of the insert.
        if (overstep.GetPassportRadius() != STRAIGHT_RADIUS)
        {
            row.AddDouble("radius", overstep.GetPassportRadius(), DECIMALS);
            row.AddWString("riht", SideShortName(Thread(overstep)));
        }
    }

    void BoxRow(const VBasicOverstep& overstep)
    {
        row.Reset(BOX_TABLE);
        row.AddInt("msr_trail_id", trailId);
        row.AddInt("enu_crosstie_type_id", GetSpalaDbTypeId(SleeperType(overstep)));
        row.AddInt("enu_ballast_type_id", BALLAST_TYPE);
        row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
        row.AddDouble("end_abs", overstep.GetEnd(), DECIMALS);
        row.AddDouble("val", overstep.GetValue(), DECIMALS);
        row.AddVersion("prog_version");
        // A box belongs to no single rail, so only the radius is added on curves, without the
        // thread that ArmRow writes.
        if (overstep.GetPassportRadius() != STRAIGHT_RADIUS)
            row.AddDouble("radius", overstep.GetPassportRadius(), DECIMALS);
    }

    void ConicityRow(const VBasicOverstep& overstep, const VEquivalentConicityDescr& data)
    {
        row.Reset(CONICITY_TABLE);
        row.AddInt("msr_trail_id", trailId);
        row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
        row.AddDouble("end_abs", overstep.GetEnd(), DECIMALS);
        row.AddDouble("abscoord", overstep.GetAbsCoord(), DECIMALS);
        row.AddDouble("val", overstep.GetValue(), DECIMALS);
        row.AddDouble("porog", overstep.GetNorma(), DECIMALS);
        // Each flag guards its own columns: a value that was not measured is left out of the
        // insert instead of being entered as a number.
        if (data.hasLeftCant)
        {
            row.AddDouble("podukl_max_l", data.leftCantMax, DECIMALS);
            row.AddDouble("podukl_avg_l", data.leftCantMean, DECIMALS);
        }
        if (data.hasRightCant)
        {
            row.AddDouble("podukl_max_r", data.rightCantMax, DECIMALS);
            row.AddDouble("podukl_avg_r", data.rightCantMean, DECIMALS);
        }
        if (data.hasGauge)
        {
            row.AddDouble("width_avg", data.gaugeMean, DECIMALS);
            row.AddDouble("width_max", data.gaugeMax, DECIMALS);
        }
        if (data.hasAltitude)
            row.AddDouble("altitude", data.altitude, DECIMALS);
        if (data.hasLatitude)
            row.AddDouble("latitude", data.latitude, DECIMALS);
        if (data.hasLongitude)
            row.AddDouble("longitude", data.longitude, DECIMALS);
    }

    VIBDatabase& database;
    VIBTransaction& transaction;
    std::int64_t trailId;
    VLoaderProgress& progress;
    VSqlRowBuilder row;
};

} // namespace

std::wstring AddBallastData(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Message(L"Очистка таблиц параметров балластной призмы");
    progress.Position(0);
    progress.Update();
    // Clearing comes before loading, so even a trip without any of the channels loses its earlier
    // rows within this transaction.
    if (std::wstring failure = ClearTripRows(*database, transaction, PRISM_TABLE, trailId); !failure.empty())
        return failure;
    progress.Show(L"Очистка таблиц заполнения шпальных ящиков");
    if (std::wstring failure = ClearTripRows(*database, transaction, BOX_TABLE, trailId); !failure.empty())
        return failure;
    progress.Show(L"Очистка таблиц отступлений по эквивалентной конусности");
    if (std::wstring failure = ClearTripRows(*database, transaction, CONICITY_TABLE, trailId); !failure.empty())
        return failure;

    // The lists a trip without their channels cannot give; only a trip without any of them
    // skips the kind, one that measured some enters those.
    std::vector<std::wstring> absent;
    for (const VBallastList* list : {&LEFT_ARM, &RIGHT_ARM, &BOXES})
    {
        progress.Show(list->loadingText);
        if (std::wstring failure = LoadList(*dataSet, *list, absent); !failure.empty())
            return failure;
    }
    progress.Message(L"Загрузка параметров эквивалентной конусности");
    VEquivalentConicityData conicity;
    // Stays 0 unless the data loads, which makes the total and WriteConicity right for an absent
    // list too.
    std::size_t conicityCount = 0;
    // Three outcomes, as in LoadList: loaded, failed although the file holds the channel, or
    // absent with its reason kept.
    if (conicity.Load(dataSet))
        conicityCount = conicity.GetCount();
    else if (dataSet->FileHasParameter(EQUIVALENT_CONICITY))
        return LogLoaderFailure(dataSet->GetLastError());
    else
        absent.push_back(dataSet->GetLastError());
    // Four is the three described lists plus conicity, so it must change together with them. A
    // trip with only box channels collects three reasons: they are logged as information and the
    // box rows are still written.
    const bool nothing = absent.size() == 4;
    for (const std::wstring& reason : absent)
    {
        if (nothing)
            SkipKind(reason);
        else
            VLogStream(LOG_LEVEL_INFO) << reason;
    }

    std::size_t total = conicityCount;
    for (const VBallastList* list : {&LEFT_ARM, &RIGHT_ARM, &BOXES})
        total += LoadedCount(*dataSet, list->code);
    // The range needs the sum of all lists before the first step: 3 left, 2 right, 5 box and 4
    // conicity rows make 14.
    progress.Range(static_cast<int>(total));
    progress.Update();

    VBallastRows rows(*database, transaction, trailId, progress);
    for (const VBallastList* list : {&LEFT_ARM, &RIGHT_ARM, &BOXES})
        if (std::wstring failure = rows.WriteList(*dataSet, *list); !failure.empty())
            return failure;
    // Conicity comes last, and its result, empty on success, is the result of the whole load.
    return rows.WriteConicity(*dataSet, conicity, conicityCount);
}
