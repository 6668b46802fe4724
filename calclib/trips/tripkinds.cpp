/*
 * Ties each kind number of trip data to its names, its tables, its counters in msr_trail, its
 * loading step and its loader. Deletion takes tables and counter pairs from here, while loading
 * takes the steps and asks GetTripLoader for the function to run. The kind table is indexed by
 * position, but steps, counter pairs and loaders are matched by the number they carry.
 * VScopedTripLoader changes the shared override map, which GetTripLoader searches before the bound
 * loaders.
 */
#include "calclib/trips/tripkinds.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/measurements/ballastloader.h"
#include "calclib/measurements/checksectionloader.h"
#include "calclib/measurements/complexjointloader.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curveloader.h"
#include "calclib/measurements/gaploader.h"
#include "calclib/measurements/impulsejagloader.h"
#include "calclib/measurements/jagplanprofileloader.h"
#include "calclib/measurements/jaguskorloader.h"
#include "calclib/measurements/opmarkloader.h"
#include "calclib/measurements/oversteploader.h"
#include "calclib/measurements/picketwearloader.h"
#include "calclib/measurements/planspeedloader.h"
#include "calclib/measurements/pprloader.h"
#include "calclib/measurements/profileelementloader.h"
#include "calclib/measurements/pulledrailsloader.h"
#include "calclib/measurements/raillengthloader.h"
#include "calclib/measurements/sidewayexitloader.h"
#include "calclib/measurements/statisticsloader.h"
#include "calclib/measurements/uklonloader.h"
#include "calclib/measurements/uskorloader.h"
#include "calclib/measurements/waymarkerloader.h"

#include <map>

const std::wstring TRIP_LOADER_MISSING_TEXT = L"занесение этих данных в базу не поддерживается";

namespace
{

// The functions below read KINDS[kind] directly after a range check, so row n must hold kind n and
// there must be a row for every number below TRIP_DATA_KIND_COUNT. Inserting or reordering rows
// would silently give a kind another kind's name and, worse, another kind's tables to delete.
const std::vector<VTripDataKind> KINDS = {
    {0, L"Отступления", {"msr_oversteps", "msr_count_oversteps"}, L"Отступления", L"Oversteps"},
    {1, L"Кривые", {"msr_plan_elem"}, L"Кривые", L"Curves"},
    {2, L"Модели кривых", {"msr_plan_elem_model"}, L"Паспортные кривые", L"ModelCurves"},
    {3, L"Статистика", {"msr_sssp_km", "msr_sssp_picket"}, L"Статистика", L"Statistics"},
    {4, L"Метки оператора и шпал", {"msr_opmark", "msr_nst_km", "msr_spala_marker"},
     L"Метки оператора, метки шпал", L"Marks"},
    // The loader of the gaps writes the magnetic gaps too: deleting the kind removes both.
    {5, L"Зазоры", {"msr_zaz", "msr_zaz_magn"}, L"Зазоры", L"Zaz"},
    {6, L"Длины рельсов", {"msr_cutting"}, L"Длины рельсов", L"RailLen"},
    {7, L"Уклоны", {"msr_uklon"}, L"Максимальные изменения уклона", L"Uklon"},
    {8, L"Перекосы на базе вагона и тележки", {"msr_per_kuz", "msr_per_tel"},
     L"Перекосы на базе кузова и тележки", L"Perekos"},
    {9, L"Элементы профиля", {"msr_profile_elem"}, L"Разметка профиля", L"Profile"},
    {10, L"Неровности на профиле и в плане", {"msr_jag_plan_profile"}, L"Отклонения в плане и профиле", L"Jaggy"},
    {11, L"Отжатия", {"msr_pulled_rails"}, L"Отжатия рельсов", L"DiffWidth"},
    {12, L"Полный профиль рельса", {"msr_sections_canting", "msr_ovr_canting", "msr_ppr_stat_picket"},
     L"Полный профиль рельса", L"PPR"},
    {13, L"Маркеры", {"msr_way_marker"}, L"Маркеры", L"WayMarkers"},
    {14, L"Ускорения кузова", {"msr_uskor"}, L"Ускорения кузова", L"Uskor"},
    {15, L"Ускорения кузова вызванные неровностями", {"msr_jag_uskor"},
     L"Ускорения вызванные неровностями", L"UskorJaggy"},
    {16, L"Попикетный износ", {"msr_wear_picket"}, L"Попикетный износ", L"Wear"},
    {17, L"Оценка по план.скоростям", {"speed_sections"}, L"Оценка по планируемым скоростям", L"PlanSpd"},
    {18, L"Комплексная оценка стыка", {"msr_railgap"}, L"Комплексная оценка стыка", L"Joints"},
    {19, L"Неровности на поверхности катания", {"msr_impulse_jag", "msr_short_jag"},
     L"Неровности на поверхности катания", L"Impulse"},
    {20, L"Параметры шпал и балласта", {"MSR_BALLAST_PRISM", "MSR_CROSSTIE_BOX_FILL", "msr_equiv_taper"},
     L"Параметры шпал, балласта, конусности", L"SpalaBallast"},
    {21, L"Контрольные участки", {"msr_check_sections"}, L"Контрольные участки", L"CheckSections"},
};

std::string CountOf(const std::string& table)
{
    // The single ? takes the trip's id. The table name is joined into the text, so it must be a
    // constant of this code and not input.
    return "select count(id) from " + table + " where msr_trail_id = ?";
}

// Curves and model curves hang below the trip's plan elements.
std::string CountBelow(const std::string& table, const std::string& reference, const std::string& parent)
{
    // The rows counted have no trip id of their own and are reached through their parent. For the
    // curves this gives "select count(id) from msr_curve where msr_plan_elem_id in (select id from
    // msr_plan_elem where msr_trail_id = ?)".
    return "select count(id) from " + table + " where " + reference + " in (select id from " + parent +
           " where msr_trail_id = ?)";
}

// Rows are found by the kind in the second field, so their order need not follow the numbers, and
// a kind may have several: 4 and 8 have two each. For kinds 1 and 2 the table named in the third
// field is the plan element table, while the query counts the curves below it. Kind 12 has three
// tables but only msr_ovr_canting is counted.
const std::vector<VTripCounterPair> COUNTER_PAIRS = {
    {"otst", 0, "msr_oversteps", CountOf("msr_oversteps")},
    {"crv", 1, "msr_plan_elem", CountBelow("msr_curve", "msr_plan_elem_id", "msr_plan_elem")},
    {"pasp", 2, "msr_plan_elem_model", CountBelow("msr_curve_model", "msr_plan_elem_model_id", "msr_plan_elem_model")},
    {"stat", 3, "msr_sssp_km", CountOf("msr_sssp_km")},
    {"zaz", 5, "msr_zaz", CountOf("msr_zaz")},
    {"prof", 9, "msr_profile_elem", CountOf("msr_profile_elem")},
    {"planspd", 17, "speed_sections", CountOf("speed_sections")},
    {"jag", 10, "msr_jag_plan_profile", CountOf("msr_jag_plan_profile")},
    {"opmark", 4, "msr_opmark", CountOf("msr_opmark")},
    {"spala_marker", 4, "msr_spala_marker", CountOf("msr_spala_marker")},
    {"per_kuz", 8, "msr_per_kuz", CountOf("msr_per_kuz")},
    {"per_tel", 8, "msr_per_tel", CountOf("msr_per_tel")},
    {"uklon", 7, "msr_uklon", CountOf("msr_uklon")},
    {"pulled", 11, "msr_pulled_rails", CountOf("msr_pulled_rails")},
    {"pr_ngr", 12, "msr_ovr_canting", CountOf("msr_ovr_canting")},
    {"marker", 13, "msr_way_marker", CountOf("msr_way_marker")},
};

// Built on first use: the cancellation texts are constants of other libraries, which are
// initialised before main but in no fixed order among the tables of this one.
const std::vector<VTripLoadingStep>& Steps()
{
    // Position is not the kind here: 6 stands after 17, and 8 has no step, so a step must be found
    // by its first field. The last text also varies, OPERATION_CANCELED_TEXT for kinds 0 to 5 and
    // 7 and OPERATION_INTERRUPTED_TEXT for the others; code that recognises a cancellation has to
    // use the text of the step at hand.
    static const std::vector<VTripLoadingStep> steps = {
        {0, L"Занесение отступлений для файла ", L"Занесение отступлений: ", OPERATION_CANCELED_TEXT},
        {1, L"Занесение кривых для файла ", L"Занесение кривых: ", OPERATION_CANCELED_TEXT},
        {2, L"Занесение модельных кривых для файла ", L"Занесение модельных кривых: ", OPERATION_CANCELED_TEXT},
        {3, L"Занесение статистики для файла ", L"Занесение статистики: ", OPERATION_CANCELED_TEXT},
        {4, L"Занесение меток оператора для файла ", L"Занесение меток оператора: ", OPERATION_CANCELED_TEXT},
        {5, L"Занесение зазоров для файла ", L"Занесение зазоров: ", OPERATION_CANCELED_TEXT},
        {7, L"Занесение макс. изменений уклона для файла ", L"Занесение макс. изменений уклона: ",
         OPERATION_CANCELED_TEXT},
        {9, L"Занесение разметки профиля для файла ", L"Занесение разметки профиля: ", OPERATION_INTERRUPTED_TEXT},
        {10, L"Занесение неровностей в плане и профиле для файла ", L"Занесение неровностей в плане и профиле: ",
         OPERATION_INTERRUPTED_TEXT},
        {11, L"Занесение отжатий рельсов для файла ", L"Занесение отжатий рельсов: ", OPERATION_INTERRUPTED_TEXT},
        {12, L"Занесение ППР для файла ", L"Занесение полного профиля рельса: ", OPERATION_INTERRUPTED_TEXT},
        {13, L"Занесение маркеров для файла ", L"Занесение маркеров: ", OPERATION_INTERRUPTED_TEXT},
        {14, L"Занесение ускорений кузова для файла ", L"Занесение ускорений кузова: ", OPERATION_INTERRUPTED_TEXT},
        {15, L"Занесение ускорений кузова вызв. неровностями для файла ",
         L"Занесение ускорений кузова вызванных неровностями: ", OPERATION_INTERRUPTED_TEXT},
        {16, L"Занесение попикетного износа для файла ", L"Занесение попикетного износа: ", OPERATION_INTERRUPTED_TEXT},
        {17, L"Занесение оценки по проектным скоростям для файла ", L"Занесение оценки про проектным скоростям: ",
         OPERATION_INTERRUPTED_TEXT},
        {6, L"Занесение рубок рельсов для файла ", L"Занесение рубок рельс: ", OPERATION_INTERRUPTED_TEXT},
        {18, L"Занесение комплексной оценки стыка для файла ", L"Занесение оценки стыка: ", OPERATION_INTERRUPTED_TEXT},
        {19, L"Занесение импульсных неровностей для файла ", L"Занесение импульсных неровностей: ",
         OPERATION_INTERRUPTED_TEXT},
        {20, L"Занесение параметров шпал и балласта для файла ", L"Занесение параметров шпал и балласта: ",
         OPERATION_INTERRUPTED_TEXT},
        {21, L"Занесение контрольных участков для файла ", L"Занесение контрольных участков: ",
         OPERATION_INTERRUPTED_TEXT},
        {TRIP_SIDE_EXITS_STEP, L"Занесение участков боковых путей для файла ", L"Занесение съездов на боковые пути: ",
         OPERATION_INTERRUPTED_TEXT},
    };
    return steps;
}

// The loaders this library has, by kind; the kinds not listed are not bound yet.
const std::map<int, VMeasurementLoader>& BoundLoaders()
{
    // Kind 8 is absent, as it is among the steps, so GetTripLoader gives an empty loader for it
    // unless an override is set.
    static const std::map<int, VMeasurementLoader> loaders = {
        {0, AddOvrs},
        {4, AddOpMarks},
        {6, AddRailLengths},
        {13, AddWayMarkers},
        {20, AddBallastData},
        {TRIP_SIDE_EXITS_STEP, AddSideRailwayExits},
        {11, AddPulledRails},
        {12, AddPpr},
        {19, AddImpulseJag},
        {21, AddCheckSections},
        {7, AddUklon},
        {10, AddJagPlanProfile},
        {14, AddUskor},
        {15, AddJagUskor},
        {16, AddWearPicket},
        {17, AddPlanSpeedEstimation},
        {18, AddComplexJoints},
        // The marked curves go out with their optics, the model curves without.
        {1, [](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
               boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId, VProgressBox* progress) {
             // AddCurves takes two arguments more than a VMeasurementLoader. The lambdas fix them,
             // so kinds 1 and 2 share one function and differ only in the table family and the
             // last flag.
             return AddCurves(database, transaction, dataSet, tripId, progress, CURVE_DB_MAIN, 1);
         }},
        {2, [](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
               boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId, VProgressBox* progress) {
             return AddCurves(database, transaction, dataSet, tripId, progress, CURVE_DB_MODEL, 0);
         }},
        {3, AddStat},
        {5, AddZaz},
        {9, AddProfileElements},
    };
    return loaders;
}

// The loaders tests put in place of the bound ones.
std::map<int, VMeasurementLoader>& Overrides()
{
    // One map serves the whole process and has no lock, so overrides must be set and removed while
    // no other thread asks for a loader.
    static std::map<int, VMeasurementLoader> overrides;
    return overrides;
}

} // namespace

const std::vector<VTripDataKind>& GetTripDataKinds()
{
    return KINDS;
}

VTripDataKinds GetAllTrailDataKinds()
{
    VTripDataKinds kinds;
    // Relies on the kinds being numbered from 0 without gaps.
    for (int kind = 0; kind < TRIP_DATA_KIND_COUNT; ++kind)
        kinds.insert(kind);
    return kinds;
}

std::wstring GetTripDataKindName(int kind)
{
    if (kind < 0 || kind >= TRIP_DATA_KIND_COUNT || KINDS[kind].name.empty())
        return L"???";
    return KINDS[kind].name;
}

std::wstring JoinTripDataKindNames(const VTripDataKinds& kinds)
{
    std::wstring text;
    for (int kind : kinds)
    {
        if (!text.empty())
            text += L", ";
        text += GetTripDataKindName(kind);
    }
    return text;
}

const std::vector<VTripCounterPair>& GetTripCounterPairs()
{
    return COUNTER_PAIRS;
}

std::vector<VTripCounterPair> GetTripCounterPairs(int kind)
{
    // The pairs are copied in table order: kind 8 gives per_kuz and then per_tel, kind 6 an empty
    // vector. Callers must accept an empty result.
    std::vector<VTripCounterPair> pairs;
    for (const VTripCounterPair& pair : COUNTER_PAIRS)
        if (pair.kind == kind)
            pairs.push_back(pair);
    return pairs;
}

const std::vector<VTripLoadingStep>& GetTripLoadingSteps()
{
    return Steps();
}

std::vector<std::string> GetTripStepTables(int kind)
{
    // The side exits are a loading step without a row in KINDS, so they are answered before the
    // range check and the indexing.
    if (kind == TRIP_SIDE_EXITS_STEP)
        return {"msr_exit_side_railway"};
    // An unknown number gives no tables, so a caller that loops over the result does nothing.
    if (kind < 0 || kind >= TRIP_DATA_KIND_COUNT)
        return {};
    return KINDS[kind].deletedTables;
}

std::wstring GetTripStepName(int kind)
{
    if (kind == TRIP_SIDE_EXITS_STEP)
        return L"Съезды на боковые пути";
    if (kind < 0 || kind >= TRIP_DATA_KIND_COUNT)
        return L"???";
    // The caption is not the name GetTripDataKindName returns; the two differ for kinds such as 2
    // and 9, so they cannot stand in for each other in comparisons.
    return KINDS[kind].caption;
}

VIBField TripFileNameCell(const std::wstring& fileName)
{
    // The name is bound as Windows-1251 text. Queries on the filename column should take their
    // parameter from here, so that Cyrillic names are written and compared in the same bytes.
    return VIBField::FromText(ToWin1251Text(fileName));
}

VMeasurementLoader GetTripLoader(int kind)
{
    // An override wins even when it is an empty loader, which makes a bound kind look as if it had
    // none.
    if (auto found = Overrides().find(kind); found != Overrides().end())
        return found->second;
    if (auto found = BoundLoaders().find(kind); found != BoundLoaders().end())
        return found->second;
    // An empty loader means the kind has no function; the caller must test for it before the call.
    return VMeasurementLoader();
}

VScopedTripLoader::VScopedTripLoader(int kind, VMeasurementLoader loader) : kind(kind)
{
    // The entry in force is saved, so scopes for one kind can nest. If an outer scope sets A for
    // kind 3 and an inner one B, the inner end brings A back and the outer end uncovers AddStat.
    // Scopes of the same kind must therefore end in reverse order.
    auto& overrides = Overrides();
    if (auto found = overrides.find(kind); found != overrides.end())
    {
        // The flag is needed beside previous, because the saved override may itself be an empty
        // loader and could not be told from no override.
        hadOverride = true;
        previous = std::move(found->second);
    }
    overrides[kind] = std::move(loader);
}

VScopedTripLoader::~VScopedTripLoader()
{
    // Without an earlier override the entry is erased rather than emptied, since an empty entry
    // left in the map would keep hiding the bound loader.
    if (hadOverride)
        Overrides()[kind] = std::move(previous);
    else
        Overrides().erase(kind);
}
