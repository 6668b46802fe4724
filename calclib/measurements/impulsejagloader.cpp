/*
 * Replaces a trip's rows of impulse irregularities and of the kilometre figures of the rail
 * surface. AddImpulseJag clears both tables, loads the lists and sums their sizes for the progress
 * bar. It then writes the eight impulse lists through one prepared bulk insert, and after them the
 * kilometre records, each as a statement of its own. The first failure text ends the work and is
 * returned; an empty text means success.
 */
#include "calclib/measurements/impulsejagloader.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/railjaggy.h"
#include "dblib/statements/statement.h"

#include <array>
#include <optional>

namespace
{

const char* const IMPULSE_TABLE = "msr_impulse_jag";
const char* const KM_TABLE = "msr_short_jag";
constexpr int DECIMALS = 6;
// The declared length of the comment column, in characters; a character of WIN1251 takes at most
// 3 bytes of UTF-8.
constexpr std::uint16_t COMMENT_BYTES = 255 * 3;

// An impulse list in the order of writing: all of the left rail, then all of the right rail.
struct VImpulseListSource
{
    std::int32_t code;
    bool left;
    double range;
    const wchar_t* message;
};
// The order here is the order of writing, and the first entry also supplies the message shown
// before the loop starts. The range is in metres and goes into the row as it stands.
const std::array<VImpulseListSource, 8> IMPULSE_SOURCES = {{
    {IMPULSE_LEFT_OVERSTEP02, true, 0.2, L"Экспорт импульсных неровностей (диапазон 0.2м, левая сторона)"},
    {IMPULSE_LEFT_OVERSTEP07, true, 0.7, L"Экспорт импульсных неровностей (диапазон 0.7м, левая сторона)"},
    {IMPULSE_LEFT_OVERSTEP10, true, 1.0, L"Экспорт импульсных неровностей (диапазон 1.0м, левая сторона)"},
    {IMPULSE_LEFT_OVERSTEP15, true, 1.5, L"Экспорт импульсных неровностей (диапазон 1.5м, левая сторона)"},
    {IMPULSE_RIGHT_OVERSTEP02, false, 0.2, L"Экспорт импульсных неровностей (диапазон 0.2м, правая сторона)"},
    {IMPULSE_RIGHT_OVERSTEP07, false, 0.7, L"Экспорт импульсных неровностей (диапазон 0.7м, правая сторона)"},
    {IMPULSE_RIGHT_OVERSTEP10, false, 1.0, L"Экспорт импульсных неровностей (диапазон 1.0м, правая сторона)"},
    {IMPULSE_RIGHT_OVERSTEP15, false, 1.5, L"Экспорт импульсных неровностей (диапазон 1.5м, правая сторона)"},
}};

// The wave classes of a kilometre record by their base (tenths of a metre) and the sides.
struct VWaveClass
{
    const char* name;
    std::int32_t base;
};
// The name becomes part of the column names and the base selects the figures: "long" with base 15
// means 1.5 m and fills val_avg_long_r, val_sko_long_l, jag_max_long and the rest.
constexpr std::array<VWaveClass, 3> WAVE_CLASSES = {{{"long", 15}, {"mid", 7}, {"short", 2}}};
constexpr std::int32_t RIGHT_SIDE = 1;
constexpr std::int32_t LEFT_SIDE = -1;

// The bulk insert of the impulse rows, with the side ids looked up once.
class VImpulseRows
{
public:
    // The statement gets the address of the transaction and the class keeps a reference to it, so
    // the transaction must outlive this object.
    VImpulseRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
        : database(database), transaction(transaction), insert(database, &transaction, IMPULSE_TABLE)
    {
    }

    // Has to succeed before the first Write: it fills the two side ids that Write reads and
    // declares the parameters that Write sets.
    std::wstring Prepare()
    {
        if (std::wstring failure = FindSideId(*database, transaction, L"Л", leftSide); !failure.empty())
            return failure;
        if (std::wstring failure = FindSideId(*database, transaction, L"П", rightSide); !failure.empty())
            return failure;
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamLong("enu_side_id", nullable);
        insert.AddParamDouble("abscoord", notNull);
        insert.AddParamDouble("val", notNull);
        insert.AddParamDouble("len", notNull);
        insert.AddParamDouble("range", notNull);
        insert.AddParamDouble("porog", notNull);
        // The size is in bytes, not characters, since the text is passed as UTF-8: a comment of
        // 255 characters can need 765 bytes.
        insert.AddParamString("comment", notNull, COMMENT_BYTES + 2);
        return PrepareLoaderInsert(insert);
    }

    // Combines two origins: side and range come from the list's entry in the table above, the
    // other figures from the irregularity itself. All parameters are set on each call, so no value
    // of the row before remains.
    std::wstring Write(std::int64_t trailId, const VImpulseListSource& source, const VBasicOverstep& overstep)
    {
        const std::optional<std::int32_t>& side = source.left ? leftSide : rightSide;
        insert.SetInt64("msr_trail_id", trailId);
        // If the lookup gave no id, the column becomes NULL and the 0 is only a filler; the row is
        // still written.
        insert.SetLong("enu_side_id", side.value_or(0), !side);
        insert.SetDouble("abscoord", RowReal(IMPULSE_TABLE, "abscoord", overstep.GetAbsCoord(), DECIMALS));
        insert.SetDouble("val", RowReal(IMPULSE_TABLE, "val", overstep.GetValue(), DECIMALS));
        insert.SetDouble("len", RowReal(IMPULSE_TABLE, "len", overstep.GetLength(), DECIMALS));
        insert.SetDouble("range", RowReal(IMPULSE_TABLE, "range", source.range, DECIMALS));
        insert.SetDouble("porog", RowReal(IMPULSE_TABLE, "porog", overstep.GetNorma(), DECIMALS));
        // The order of the conversions matters: the text is first brought to WIN1251 characters,
        // which is what the limit of 3 bytes a character rests on, and only then encoded as UTF-8.
        insert.SetString("comment", WStringToUtf8(ToWin1251Text(overstep.WriteComments())));
        return ExecLoaderInsert(insert);
    }

private:
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction& transaction;
    VIBStatement insert;
    std::optional<std::int32_t> leftSide;
    std::optional<std::int32_t> rightSide;
};

// Builds one row with the figures of three wave classes, 6 columns each, and the two overall
// indexes. It uses a row builder instead of a prepared insert because the column names are put
// together from the class names.
std::wstring WriteKilometre(VIBDatabase& database, VIBTransaction& transaction, std::int64_t trailId,
                            const VRailJaggyKm& record)
{
    VSqlRowBuilder row;
    row.Reset(KM_TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddWString("km", record.GetName());
    for (const VWaveClass& wave : WAVE_CLASSES)
    {
        const std::string name = wave.name;
        row.AddDouble("val_avg_" + name + "_r", record.GetMean(RIGHT_SIDE, wave.base), DECIMALS);
        row.AddDouble("val_sko_" + name + "_r", record.GetSko(RIGHT_SIDE, wave.base), DECIMALS);
        row.AddDouble("val_avg_" + name + "_l", record.GetMean(LEFT_SIDE, wave.base), DECIMALS);
        row.AddDouble("val_sko_" + name + "_l", record.GetSko(LEFT_SIDE, wave.base), DECIMALS);
        // The maximum and the run count are asked without a side, so each class has one column for
        // them, while the mean and the deviation have one per rail.
        row.AddDouble("jag_max_" + name, record.GetMaxOfSides(wave.base), DECIMALS);
        row.AddDouble("run_count_" + name, record.GetRunCount(wave.base), DECIMALS);
    }
    row.AddDouble("jag_index_r", record.GetIndex(RIGHT_SIDE), DECIMALS);
    row.AddDouble("jag_index_l", record.GetIndex(LEFT_SIDE), DECIMALS);
    row.AddVersion("prog_version");
    return InsertRow(database, transaction, row);
}

} // namespace

// The old rows go first, so a repeated run for the same trip does not add to them. The lists must
// be loaded before the total is taken, and the total must be known before the first progress step.
std::wstring AddImpulseJag(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблиц импульсных неровностей");
    for (const char* table : {IMPULSE_TABLE, KM_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;

    progress.Show(L"Загрузка импульсных неровностей");
    // A list that cannot be computed stays empty: the kind writes what there is.
    for (std::int32_t code = IMPULSE_LEFT_OVERSTEP02; code <= RAIL_JAGGY_KM_LIST; ++code)
        dataSet->Load(code);

    // The loading loop above walks the code numbers one by one, so the codes of all eight impulse
    // lists and of this kilometre list must lie between its two ends. A code moved outside that
    // span would no longer be loaded here.
    const VRailJaggyKmList& kilometres = dataSet->GetRailJaggyKms();
    // One step for each row of either table: eight lists of 10 irregularities and 5 kilometres
    // give a range of 85.
    std::size_t total = kilometres.GetCount();
    for (const VImpulseListSource& source : IMPULSE_SOURCES)
        total += dataSet->GetOverstepList(source.code).GetCount();
    progress.Message(IMPULSE_SOURCES.front().message);
    progress.Range(static_cast<int>(total));
    progress.Position(0);
    progress.Update();

    // Made once for all eight lists, so the side ids are looked up and the insert is prepared a
    // single time.
    VImpulseRows rows(database, transaction);
    if (std::wstring failure = rows.Prepare(); !failure.empty())
        return failure;
    for (const VImpulseListSource& source : IMPULSE_SOURCES)
    {
        // The message of the first list is already on display. The entries are compared by
        // address, so the loop variable must stay a reference; a copy would never equal the first
        // entry.
        if (&source != &IMPULSE_SOURCES.front())
            progress.Show(source.message);
        const VOverstepList& list = dataSet->GetOverstepList(source.code);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            if (std::wstring failure = rows.Write(trailId, source, *list.GetItem(i)); !failure.empty())
                return failure;
            // Counted only after the row was written, so the position equals the number of rows
            // sent so far.
            progress.Step();
        }
    }

    progress.Show(L"Экспорт покилометровых характеристик неровностей на поверхности катания");
    // Continues on the same progress range, whose total already includes these records; the bar is
    // not reset between the two parts.
    for (std::size_t i = 0; i < kilometres.GetCount(); ++i)
    {
        if (std::wstring failure = WriteKilometre(*database, transaction, trailId, kilometres.GetItem(i));
            !failure.empty())
            return failure;
        progress.Step();
    }
    return std::wstring();
}
