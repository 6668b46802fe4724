/*
 * Writes one row of msr_count_oversteps per kilometre whose rated length is not 0, the speed rows
 * that belong to it, and finally the trip's counters. AddKmRating walks the current rating and
 * hands each kilometre to VKmRows, which inserts the kilometre row, gets its id back and attaches
 * the speed rows to that id. Most count columns come from two constant tables, so a plain count is
 * changed there and not in the methods. The instruction of the rating decides how the curve grade
 * and the comment columns are filled. Nothing here deletes earlier rows of the trip.
 */
#include "calclib/measurements/kmratingloader.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/kmrating.h"
#include "dblib/values/blob.h"

#include <array>

namespace
{

const char* const KM_TABLE = "msr_count_oversteps";
const char* const KM_SPEEDS_TABLE = "msr_speedlim_count_ovrst";
// Declared length of the comment columns, in characters.
constexpr std::size_t COMMENT_LENGTH = 2000;
// Kinds of the tape pictures of a kilometre: the geometry tape and the additional one.
constexpr std::int32_t GEOMETRY_TAPE_KIND = 3;
constexpr std::int32_t EXTRA_TAPE_KIND = 4;
// The rough-profile overstep that counts only with the mark "П".
constexpr std::uint32_t ROUGH_PROFILE_CODE = 90;

// A column that counts the not excluded oversteps of one code and degree.
struct VAmountColumn
{
    // Name of the database column. The size stated for the array below must match its entries:
    // with too few, the remaining ones would carry a null name into the statement.
    const char* column;
    std::uint32_t code;
    // 0 takes oversteps of every degree, as for plu; otherwise just the one degree counts, so
    // suzh3 holds code 2 of degree 3.
    std::uint64_t degree;
};

// By overstep code and degree, with the short names of the codes.
constexpr std::array<VAmountColumn, 55> AMOUNT_COLUMNS = {{
    {"suzh1", 2, 1},          {"suzh2", 2, 2},           {"suzh3", 2, 3},          {"suzh4", 2, 4},     // Суж
    {"ush1", 1, 1},           {"ush2", 1, 2},            {"ush3", 1, 3},           {"ush4", 1, 4},      // Уш
    {"u1", 9, 1},             {"u2", 9, 2},              {"u3", 9, 3},                                  // У
    {"p1", 11, 1},            {"p2", 11, 2},             {"p3", 11, 3},            {"p4", 11, 4},       // П
    {"pr1_left", 5, 1},       {"pr2_left", 5, 2},        {"pr3_left", 5, 3},       {"pr4_left", 5, 4},  // Пр.лв
    {"pr1_right", 6, 1},      {"pr2_right", 6, 2},       {"pr3_right", 6, 3},      {"pr4_right", 6, 4}, // Пр.пр
    {"r1", 13, 1},            {"r2", 13, 2},             {"r3", 13, 3},            {"r4", 13, 4},       // Р
    {"rnr1", 14, 1},          {"rnr2", 14, 2},           {"rnr3", 14, 3},          {"rnr4", 14, 4},     // Рнр
    {"rst1", 92, 1},          {"rst2", 92, 2},           {"rst3", 92, 3},          {"rst4", 92, 4},     // Рст
    {"plu", 76, 0},           // ПрУ
    {"ur_minus", 77, 0},      // Уобр
    {"npsh", 75, 0},          // НПШ
    {"ur", 10, 0},            // УР
    {"usk_sk", 58, 0},        // Пси
    {"olevel", 59, 0},        // Укл
    {"three_pr_left", 7, 0},  // 3Пр.лв
    {"three_pr_right", 8, 0}, // 3Пр.пр
    {"three_pr", 74, 0},      // 3Пр
    {"three_p", 12, 0},       // 3П
    {"three_r_left", 37, 0},  // 3Р
    {"three_r_right", 38, 0}, // 3Рнр
    {"r_plus_pr", 17, 0},     // Р+Пр
    {"r_plus_p", 18, 0},      // Р+П
    {"k100", 54, 0},          // К100
    {"k60", 55, 0},           // К60
    {"sh10", 53, 0},          // Ш10
    {"three_st", 81, 0},      // 3Ст
    {"three_rp", 86, 0},      // 3РП
    {"oshp", 93, 0},          // ОШП
}};

// Columns that add the amounts of several codes; a degree of 0 counts every degree, and a
// restricting entry counts the oversteps of the code that restrict speed, whatever their degree.
struct VSumTerm
{
    std::uint32_t code;
    // Not read for a restricting term, where SumOf passes the code alone.
    std::uint64_t degree;
    bool restricting;
};

struct VSumColumn
{
    const char* column;
    std::array<VSumTerm, 3> terms;
    // Number of leading terms in use. The array has room for three and the rest are zero-filled,
    // so without this count izn would also add two terms of code 0.
    std::size_t termCount;
};

// u4 stands here and not beside u1 to u3 because it adds the restricting oversteps of codes 85 and
// 84 to degree 4 of code 9.
constexpr std::array<VSumColumn, 8> SUM_COLUMNS = {{
    {"u4", {{{9, 4, false}, {85, 0, true}, {84, 0, true}}}, 3},      // У, У75, У150
    {"usk", {{{57, 0, true}, {56, 0, true}, {19, 0, true}}}, 3},     // Аг, Анп, Уск
    {"oshk", {{{3, 0, true}}}, 1},                                   // Ошк
    {"zaz", {{{22, 0, false}, {21, 0, false}}}, 2},                  // Заз.пр, Заз.лв
    {"izn", {{{4, 0, true}}}, 1},                                    // Изн
    {"pr_is", {{{89, 0, true}, {88, 0, true}}}, 2},                  // Пр ис
    {"vert_long_jag", {{{20101, 0, false}}}, 1},                     // УДНв
    {"gor_long_jag", {{{20100, 0, false}}}, 1},                      // УДНг
}};


// Each term asks the kilometre for one amount. For u4, two oversteps of code 9 with degree 4, one
// restricting overstep of code 85 and none of code 84 give 3.
int SumOf(const VRatedKm& km, const VSumColumn& column)
{
    int sum = 0;
    for (std::size_t i = 0; i < column.termCount; ++i)
    {
        const VSumTerm& term = column.terms[i];
        sum += term.restricting ? km.GetRestrictingAmount(term.code) : km.GetAmount(term.code, term.degree);
    }
    return sum;
}

// The union of category sets, for the texts that cover several categories.
VLiveKmData::VCodeSet Union(std::initializer_list<const VLiveKmData::VCodeSet*> sets)
{
    VLiveKmData::VCodeSet result;
    for (const auto* set : sets)
        result.insert(set->begin(), set->end());
    return result;
}

// Keeps a long text within the declared column length: 2000 characters pass unchanged, and of 2001
// the last is dropped.
std::wstring FirstCharacters(const std::wstring& text)
{
    return text.size() > COMMENT_LENGTH ? text.substr(0, COMMENT_LENGTH) : text;
}

// The main, extra and curve scores as one figure: 40, 10 and 5 give 55. The row of a corrected
// kilometre and its log line both use this sum.
int TotalScore(const VLiveKmData& km)
{
    return km.GetScore() + km.GetExtraScore() + km.GetCurveScore();
}

// The speed when it is set; nothing is written for a missing one.
void AddSpeed(VSqlRowBuilder& row, const char* column, std::int32_t speed)
{
    if (IsSpeedSet(speed))
        row.AddInt(column, speed);
}

// Writes the kilometre rows of one call.
class VKmRows
{
public:
    // Keeps references to its arguments, so the object must not outlive the call that created it.
    // The tape list is used only when TRACKMEASURE is already loaded; it is not loaded here, and
    // without it the rows carry no pictures.
    VKmRows(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet, std::int64_t trailId,
            const VKmRating& beforeCorrection)
        : database(database), transaction(transaction), trailId(trailId), beforeCorrection(beforeCorrection),
          tapes(dataSet.IsLoaded(TRACKMEASURE) ? &dataSet.GetPictureList(TRACKMEASURE) : nullptr)
    {
    }

    // The row of the rated kilometre at position i and its speed rows.
    std::wstring Write(const VRatedKm& km, std::size_t i, int instruction)
    {
        VSqlRowBuilder row;
        row.Reset(KM_TABLE);
        AddColumns(row, km, i, instruction);
        std::int64_t id = 0;
        // The kilometre row has to go in first, because its speed rows refer to it by the id
        // returned here.
        if (std::wstring failure = InsertRowReturningId(database, transaction, row, id); !failure.empty())
            return failure;
        return WriteSpeeds(row, km, id);
    }

    // Counts pictures and not kilometres: a kilometre with both tapes adds 2.
    std::size_t GetPictureCount() const { return pictureCount; }

private:
    void AddColumns(VSqlRowBuilder& row, const VRatedKm& km, std::size_t i, int instruction)
    {
        const VLiveKmData& data = km.GetKmData();
        row.AddInt("msr_trail_id", trailId);
        row.AddInt("km", km.GetKmNumber());
        row.AddDouble("start_abs", km.GetRange().begin, 6);
        row.AddDouble("end_abs", km.GetRange().end, 6);
        // The extent can be missing, and then both coordinate columns are left out of the row
        // together.
        if (const auto extent = data.GetRatedExtent())
        {
            row.AddDouble("first_overstep_coord", extent->first, 6);
            row.AddDouble("last_overstep_coord", extent->second, 6);
        }
        for (const VAmountColumn& column : AMOUNT_COLUMNS)
            row.AddInt(column.column, km.GetAmount(column.code, column.degree));
        for (const VSumColumn& column : SUM_COLUMNS)
            row.AddInt(column.column, SumOf(km, column));
        // Counted apart from the tables because it also depends on the comment of each overstep,
        // which a code and a degree cannot express.
        row.AddInt("ner_prof", km.GetAmountIf([](const VRatedKm::VOverstepPtr& o) {
            return !o->IsExcluded() && o->IsOfCode(ROUGH_PROFILE_CODE) && o->HasComment(L"П", false);
        }));
        row.AddInt("penalty", data.GetScore());
        row.AddInt("crv_penalty", data.GetCurveScore());
        row.AddInt("extra_penalty", data.GetExtraScore());
        // The grade scores every overstep again: taken once for both columns.
        const int grade = data.GetGrade();
        row.AddInt("enu_summ_mark_id", grade);
        // Only instruction 436 gives this column a grade of its own; under any other, both grade
        // columns hold the same value.
        row.AddInt("enu_grk_mark_id", instruction == INSTRUCTION_436 ? data.GetMainCurveGrade() : grade);
        row.AddBool("has_restriction", data.HasMainRestriction());
        row.AddBool("crv_has_restriction", data.HasCurveRestriction());
        row.AddBool("extra_has_restriction", data.HasExtraRestriction());
        // A kilometre that is not rated still gets its row, but with both lengths 0, so it adds
        // nothing to sums over these columns.
        row.AddDouble("work_len", data.IsNotRated() ? 0.0 : km.GetRatedLength(), 6);
        row.AddDouble("relative_len", data.IsNotRated() ? 0.0 : km.GetWeight(), 6);
        row.AddInt("speed", data.GetSetSpeeds().GetMaxSpeed());
        // Taken once, because four of the columns below read it.
        const VSpeeds restriction = km.GetRestriction();
        AddSpeed(row, "speedlim", restriction.GetMaxSpeed());
        AddSpeed(row, "speedlim_grk", km.GetMainCurveRestriction().GetMaxSpeed());
        AddSpeed(row, "speed1", data.GetSetSpeeds().GetSpeed(SPEED_PASSENGER));
        AddSpeed(row, "speed2", data.GetSetSpeeds().GetSpeed(SPEED_FREIGHT));
        AddSpeed(row, "speedlim1", restriction.GetSpeed(SPEED_PASSENGER));
        AddSpeed(row, "speedlim2", restriction.GetSpeed(SPEED_FREIGHT));
        AddSpeed(row, "speedlim3", restriction.GetSpeed(SPEED_EMPTY_FREIGHT));
        row.AddBool("has_tmp_restriction", data.GetTempSpeeds().IsDefined());
        row.AddBool("is_low_intens_line", data.IsLineClass7());
        // Under instruction 436 the texts are built from category sets, one for all categories and
        // one each for main with curve and for extra. Otherwise only the comment column is filled,
        // from the restriction text, and the other two stay out of the row.
        if (instruction == INSTRUCTION_436)
        {
            const auto all = Union({&MAIN_CATEGORY_CODES, &CURVE_CATEGORY_CODES, &EXTRA_CATEGORY_CODES});
            row.AddWString("comment", FirstCharacters(data.GetCategoryText(all)));
            row.AddWString("grk_comment",
                           FirstCharacters(data.GetCategoryText(Union({&CURVE_CATEGORY_CODES, &MAIN_CATEGORY_CODES}))));
            row.AddWString("extra_comment", FirstCharacters(data.GetCategoryText(EXTRA_CATEGORY_CODES)));
        }
        else
        {
            row.AddWString("comment", FirstCharacters(km.GetRestrictionText()));
        }
        AddTape(row, "picture_grk", km.GetKmNumber(), GEOMETRY_TAPE_KIND);
        AddTape(row, "picture_dop", km.GetKmNumber(), EXTRA_TAPE_KIND);
        // The position, not the kilometre number, links the two ratings, so both must list the
        // same kilometres in the same order. The bound covers an earlier rating that is shorter,
        // in which case the columns below are left out.
        if (km.HasCorrections() && i < beforeCorrection.GetKmCount())
        {
            const VLiveKmData& before = beforeCorrection.GetKm(i).GetKmData();
            row.AddInt("penalty_before_corr", TotalScore(before));
            row.AddInt("enu_summ_mark_before_corr", before.GetGrade());
            VLogStream(LOG_LEVEL_INFO) << L"Занесены данные о балловой оценке до корректировки для км "
                                       << std::to_wstring(km.GetKmNumber()) << L": было "
                                       << std::to_wstring(TotalScore(before)) << L", стало "
                                       << std::to_wstring(TotalScore(data));
        }
    }

    // The tape picture of the kilometre and kind, when the trip holds one.
    void AddTape(VSqlRowBuilder& row, const char* column, std::int32_t km, std::int32_t kind)
    {
        if (!tapes)
            return;
        for (std::size_t i = 0; i < tapes->GetCount(); ++i)
        {
            const VPicture& picture = tapes->GetItem(i);
            // The picture id is compared with the kilometre number. A picture without image data
            // is passed over, so a later one of the same kilometre and kind can still be taken;
            // the first that fits ends the search.
            if (picture.id != km || picture.GetType() != kind || picture.image.empty())
                continue;
            ISC_QUAD blobId{};
            // A blob column holds an identifier and not the bytes themselves, so the blob is
            // written first, in the same transaction, and the row then carries its id.
            database.WriteBlob(blobId, transaction, VIBBlob(picture.image.data(), picture.image.size()));
            row.AddParam(column, VIBField(SQL_BLOB, &blobId, sizeof(blobId)));
            ++pictureCount;
            return;
        }
    }

    // Rows of the high-speed train kinds with a set speed on a kilometre that has one.
    std::wstring WriteSpeeds(VSqlRowBuilder& row, const VRatedKm& km, std::int64_t id)
    {
        const VSpeeds& speeds = km.GetKmData().GetSetSpeeds();
        // Most of the work is spared here for ordinary lines: without a high speed among the set
        // speeds the kilometre has no speed rows, and that is a success.
        if (!speeds.HasHighSpeed())
            return std::wstring();
        const VSpeeds restriction = km.GetRestriction();
        for (VSpeedCategory category : HIGH_SPEED_ROW_CATEGORIES)
        {
            // A train kind without a set speed gets no row, even when the kilometre has a high
            // speed for another kind.
            if (!IsSpeedSet(speeds.GetSpeed(category)))
                continue;
            // The builder still holds the kilometre row, or the row of the previous train kind, so
            // each pass has to begin with a reset.
            row.Reset(KM_SPEEDS_TABLE);
            row.AddInt("enu_type_train_id", category);
            row.AddInt("msr_count_oversteps_id", id);
            row.AddInt("speed", speeds.GetSpeed(category));
            AddSpeed(row, "speedlim", restriction.GetSpeed(category));
            row.AddVersion("prog_version");
            try
            {
                // Executed directly and not through InsertRow, so that the handlers below can put
                // the kilometre number in front of the failure text. They turn an exception of
                // this statement into a returned text, which is how the callers here learn of
                // failures.
                database.ExecuteImmediateWithParams(transaction, row.GetInsertSql(), row.GetValues());
            }
            catch (const VException& failure)
            {
                return LogLoaderFailure(KmText(km) + failure.GetMessage() + L"\n" + failure.GetDetails());
            }
            catch (...)
            {
                // An exception of another type carries no message that could be read here, so the
                // text names the table instead.
                return LogLoaderFailure(KmText(km) + L"неизвестная ошибка [msr_speedlim_count_ovrst]");
            }
        }
        return std::wstring();
    }

    // Prefix of the failure texts; for kilometre 12 it is "Километр 12 -- ".
    static std::wstring KmText(const VRatedKm& km)
    {
        return L"Километр " + std::to_wstring(km.GetKmNumber()) + L" -- ";
    }

    VIBDatabase& database;
    VIBTransaction& transaction;
    std::int64_t trailId;
    const VKmRating& beforeCorrection;
    // Null when the track measurement is not loaded. Otherwise it points into the data set, which
    // must stay alive while the rows are written.
    const VPictureList* tapes;
    std::size_t pictureCount = 0;
};

} // namespace

// The oversteps must already be in msr_oversteps, since the closing counters are computed from
// that table. The caller owns the progress display, and overstepCount is the position to show on
// it; it is the same before and after the kilometres, which do not advance it.
std::wstring AddKmRating(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                         std::int64_t trailId, const VKmRating& current, const VKmRating& beforeCorrection,
                         std::size_t overstepCount, VLoaderProgress& progress)
{
    progress.Message(L"Загрузка покилометровой оценки");
    progress.Item(static_cast<int>(overstepCount));
    VKmRows rows(database, transaction, dataSet, trailId, beforeCorrection);
    // The index runs over all kilometres, including those skipped below, because Write uses it to
    // find the same kilometre in the rating before correction.
    for (std::size_t i = 0; i < current.GetKmCount(); ++i)
    {
        const VRatedKm& km = current.GetKm(i);
        // A working length that is not a number still gets its row.
        if (km.GetRatedLength() == 0)
            continue;
        // The first failure ends the call before the counters are refreshed, leaving the
        // kilometres already written in the transaction.
        if (std::wstring failure = rows.Write(km, i, current.GetInstruction()); !failure.empty())
            return failure;
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"В таблицу километровой оценки загружено "
                                << std::to_wstring(rows.GetPictureCount()) << L" изображений";
    progress.Item(static_cast<int>(overstepCount));

    // A ready SQL assignment passed on with the counter refresh. The appended value is a converted
    // number, so it needs no quoting.
    const std::string instruction = "enu_gn_515_id = " + std::to_string(InstructionToDbId(current.GetInstruction()));
    return RefreshCounters(database, transaction, "otst", CountTripRowsSql("msr_oversteps", trailId), trailId,
                           instruction);
}
