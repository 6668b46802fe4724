/*
 * Reloads the oversteps of one trip: AddOvrs clears the trip's old rows, reads the oversteps and
 * what goes with them from the data set, and passes each overstep to a row writer and to the
 * kilometre ratings. VOverstepRows owns the two prepared inserts and is used in a fixed order:
 * Prepare, ReadKnownTypes, TakeSources, then Write per overstep. Write inserts the main row first,
 * because the picture and the speed rows are tied to the id the database returns. A row, picture
 * or speed the database refuses is logged and the load goes on, whereas a failed clearing, a
 * failed required input or a stop request ends it with a text. The two ratings filled on the way
 * go to AddKmRating at the end.
 */
#include "calclib/measurements/oversteploader.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/measurements/kmratingloader.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/kmrating.h"
#include "dblib/statements/statement.h"
#include "dblib/values/blob.h"

#include <array>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace
{

const char* const OVERSTEPS_TABLE = "msr_oversteps";
// Cleared together with the overstep rows; VOverstepRows writes nothing to it.
const char* const COUNT_OVERSTEPS_TABLE = "msr_count_oversteps";
// Filled by WriteSpeeds; its rows point at their overstep through msr_oversteps_id.
const char* const OVERSTEP_SPEEDS_TABLE = "msr_speedlim_ovrst";
// Declared length of the text columns of both tables, in characters.
constexpr std::size_t TEXT_COLUMN_LENGTH = 255;
// The buffer of a text parameter in bytes: a character of WIN1251 takes at most 3 bytes of UTF-8.
constexpr std::uint16_t TEXT_PARAMETER_BYTES = TEXT_COLUMN_LENGTH * 3;
// A passport radius outside [1, 50000) is written as the straight's radius.
constexpr double STRAIGHT_RADIUS = 50000;
// Joint gaps of the left and the right rail: the oversteps that carry a picture of the joint.
constexpr std::uint32_t LEFT_GAP_CODE = 21;
constexpr std::uint32_t RIGHT_GAP_CODE = 22;

// The columns of one GNSS position of an overstep row.
struct VGpsColumns
{
    const char* latitude;
    const char* longitude;
    const char* altitude;
};
// DeclareOverstepInsert and InsertOverstep both go through the positions as centre, start, end; a
// changed order has to be changed in both.
constexpr VGpsColumns CENTRE_GPS = {"latitude", "longitude", "altitude"};
constexpr VGpsColumns START_GPS = {"start_latitude", "start_longitude", "start_altitude"};
constexpr VGpsColumns END_GPS = {"end_latitude", "end_longitude", "end_altitude"};

// The index is the speed category, so category 0 goes to speed1 and category 2 to speed3;
// SPEED_LIMIT_COLUMNS is indexed in the same way.
constexpr std::array<const char*, 3> SPEED_COLUMNS = {"speed1", "speed2", "speed3"};
constexpr std::array<const char*, 3> SPEED_LIMIT_COLUMNS = {"speedlim1", "speedlim2", "speedlim3"};

// The overstep rows of one call: the prepared inserts, the known types and what was reported.
class VOverstepRows
{
public:
    // Keeps references to the transaction and the data set, so both must outlive this object. The
    // inserts are only bound to their tables here and get their columns in Prepare.
    VOverstepRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, VDataSet& dataSet,
                  std::int64_t trailId)
        : database(database), transaction(transaction), dataSet(dataSet), trailId(trailId),
          overstepInsert(database, &transaction, OVERSTEPS_TABLE),
          speedInsert(database, &transaction, OVERSTEP_SPEEDS_TABLE),
          programVersion(GetVersionWithBuildNarrow())
    {
    }

    // Has to run once before the first Write, because InsertOverstep and WriteSpeeds set
    // parameters by the names declared here.
    void Prepare()
    {
        DeclareOverstepInsert();
        DeclareSpeedInsert();
    }

    // "select id from enu_oversteps_type;": the empty text or the failure text.
    std::wstring ReadKnownTypes()
    {
        VIBDataHandlerParameter rows;
        const std::wstring failure =
            RunLoaderQuery(*database, transaction, "select id from enu_oversteps_type;", {}, rows);
        // Ids are kept as 64-bit values, and the 32-bit type of an overstep is widened when Write
        // looks it up. A set left empty would make Write reject each overstep, so the caller stops
        // on a failure text.
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            knownTypes.insert(rows.GetValue(i, 0).GetInt64());
        return failure;
    }

    // Where the pictures, the GNSS positions and the running direction come from.
    void TakeSources(const VPictureList* pictures, bool reversed)
    {
        // An empty list is treated as no list, which leaves WritePicture a single test. The
        // pointer is borrowed from the data set.
        pictureList = pictures && pictures->GetCount() != 0 ? pictures : nullptr;
        runsReversed = reversed;
        // Whether the counter is loaded is asked once, here, so this call must come after the DPP
        // input has been loaded. With a null pointer SetGps looks up no position.
        dpp = dataSet.IsLoaded(DPP) ? &dataSet.GetUlongParameter(DPP) : nullptr;
    }

    // Writes the overstep's row, picture and speed rows when the database knows its type.
    void Write(const VOverstepAnalysis& overstep)
    {
        // An unknown type costs one warning per call: the first overstep adds it to reportedTypes
        // and later ones return silently at the test below. Three oversteps of an unknown type 900
        // thus give one warning and no rows. These skips do not go through CountRowNotWritten,
        // which is kept for an insert that failed.
        const std::uint32_t type = overstep.GetType();
        if (reportedTypes.count(type))
            return;
        // Type 0 is refused even if the reference table had an id 0.
        if (type == 0 || !knownTypes.count(type))
        {
            VLogStream(LOG_LEVEL_WARN) << L"В справочнике типов отступлений отсутствует запись для отступления "
                                       << std::to_wstring(type) << L" (" << overstep.GetTypeText() << L")";
            reportedTypes.insert(type);
            return;
        }
        // The oversteps in force come first: a superseded original equal to one of them in the
        // columns of UNQ_OVRSTPS is the row its corrected copy stands for.
        const VUniqueColumns unique{type, overstep.GetAbsCoord(), overstep.GetValue(), overstep.GetDegree()};
        // Number 0 marks an overstep in force. The check works only if those are all passed before
        // the superseded ones, which is how AddOvrs sorts them. With (type 5, centre 1200.5, value
        // 1530, degree 3) in force, a superseded overstep with the same four values is skipped,
        // while one with value 1528 gets its own row. The doubles are compared exactly.
        if (overstep.GetNumberInRow() == 0)
            inForce.insert(unique);
        else if (inForce.count(unique))
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Исходное отступление заменено откорректированной копией: "
                                        << overstep.GetDescription();
            return;
        }
        // Filled by InsertOverstep on success; without it there is no row to attach a picture or
        // speeds to, hence the early return below.
        std::int64_t id = 0;
        if (!InsertOverstep(overstep, id))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось добавить отступление " << overstep.GetDescription();
            CountRowNotWritten();
            return;
        }
        WritePicture(overstep, id);
        WriteSpeeds(overstep, id);
    }

    // Counts the pictures whose blob and row update both went through, not the joint-gap
    // oversteps.
    std::size_t GetPictureCount() const { return pictureCount; }

private:
    // Fixes the columns, their nullability and their order. A new column needs a declaration here
    // and a matching Set call at the same place in InsertOverstep.
    void DeclareOverstepInsert()
    {
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        VIBStatement& s = overstepInsert;
        s.AddParamInt64("msr_trail_id", notNull);
        s.AddParamInt64("enu_oversteps_type_id", notNull);
        s.AddParamDouble("abscoord", notNull);
        s.AddParamLong("km", notNull);
        s.AddParamLong("m", notNull);
        s.AddParamInt64("code_dpp", notNull);
        s.AddParamDouble("start_abs", notNull);
        s.AddParamDouble("end_abs", notNull);
        s.AddParamDouble("val", notNull);
        s.AddParamDouble("len", nullable);
        s.AddParamLong("degree", notNull);
        for (const char* column : SPEED_COLUMNS)
            s.AddParamLong(column, notNull);
        for (const char* column : SPEED_LIMIT_COLUMNS)
            s.AddParamLong(column, nullable);
        s.AddParamLong("amount", notNull);
        s.AddParamLong("penalty", notNull);
        // Text parameters are sized in bytes, 255 * 3 = 765, while ColumnText limits the text in
        // characters; the two limits fit together only as long as both derive from
        // TEXT_COLUMN_LENGTH.
        s.AddParamString("comment", nullable, TEXT_PARAMETER_BYTES);
        s.AddParamString("prefix", nullable, TEXT_PARAMETER_BYTES);
        s.AddParamLong("has_restriction", notNull);
        s.AddParamLong("close_to", notNull);
        s.AddParamLong("close_limit", notNull);
        s.AddParamShort("exclude", notNull);
        s.AddParamString("exclude_reason", nullable, TEXT_PARAMETER_BYTES);
        s.AddParamShort("manual_exclude", notNull);
        for (const VGpsColumns& gps : {CENTRE_GPS, START_GPS, END_GPS})
        {
            s.AddParamDouble(gps.latitude, nullable);
            s.AddParamDouble(gps.longitude, nullable);
            s.AddParamDouble(gps.altitude, nullable);
        }
        s.AddParamFloat("norma", notNull);
        s.AddParamLong("bpd_level", notNull);
        s.AddParamLong("bpd_radius", notNull);
        s.AddParamShort("is_switch", nullable);
        s.AddParamLong("enu_corr_kind_id", notNull);
        s.AddParamLong("enu_corr_reason_id", notNull);
        s.AddParamLong("enu_corr_reason_metodica_id", notNull);
        s.AddParamInt64("corr_link", notNull);
        s.AddParamShort("num_in_corr", notNull);
        s.AddParamTimestamp("detect_time", notNull);
        // An output of the insert, not an input: the database supplies the value and
        // InsertOverstep reads it back after Exec.
        s.AddParamInt64("id", VIBStatement::Returning);
        // Comes after the last declaration, since the statement is prepared from the declared
        // parameters.
        s.Init();
    }

    // The row refers to an overstep by id, so this statement can run only after the main insert
    // has returned one.
    void DeclareSpeedInsert()
    {
        const int notNull = VIBStatement::InputNotNull;
        VIBStatement& s = speedInsert;
        s.AddParamLong("enu_type_train_id", notNull);
        s.AddParamInt64("msr_oversteps_id", notNull);
        s.AddParamLong("speed", notNull);
        s.AddParamLong("speedlim", VIBStatement::InputNullable);
        s.AddParamString("prog_version", VIBStatement::InputNullable, TEXT_PARAMETER_BYTES);
        s.Init();
    }

    // The text as its column holds it: a character WIN1251 lacks becomes "?", and a text longer
    // than the column is cut to its first characters with a warning rather than losing the row.
    static std::string ColumnText(const std::wstring& text, const char* column, const VBasicOverstep& overstep)
    {
        // Converted before measuring, so that the limit applies to the characters the column will
        // really hold. A comment of 300 characters is cut to 255 and then takes at most 765 bytes
        // as UTF-8, which fits the parameter.
        std::wstring held = ToWin1251Text(text);
        if (held.size() > TEXT_COLUMN_LENGTH)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Текст поля " << Utf8ToWString(column) << L" длиннее "
                                       << std::to_wstring(TEXT_COLUMN_LENGTH) << L" символов и сокращен: "
                                       << overstep.GetDescription();
            held.resize(TEXT_COLUMN_LENGTH);
        }
        return WStringToUtf8(held);
    }

    // The GNSS position at a distance-counter value: NULL where the trip has none.
    void SetGps(const VGpsColumns& columns, std::uint32_t value)
    {
        // Stays as constructed when the counter value is 0, the counter is not loaded or no frame
        // is found; its has-flags then decide what is written.
        VGpsPoint point;
        if (value != 0 && dpp)
        {
            const std::size_t frame = dpp->FindIndex(value);
            // The index is checked against the parameter's own size as well as against the
            // not-found value before it is used as a frame number.
            if (frame != parameterNoIndex && frame < dpp->GetCount())
                point = dataSet.GetGpsPointAt(frame);
        }
        // Each column has its own null flag, so a point with a latitude and a longitude but no
        // altitude still stores the first two. All three are set on every call, because the
        // statement is reused and would otherwise carry the previous row's position.
        overstepInsert.SetDouble(columns.latitude, point.latitude, !point.hasLatitude);
        overstepInsert.SetDouble(columns.longitude, point.longitude, !point.hasLongitude);
        overstepInsert.SetDouble(columns.altitude, point.altitude, !point.hasAltitude);
    }

    // The fraction is dropped: 349.8 gives 349. The values 0.5, 50000 and NaN all give 50000, as
    // NaN fails both comparisons; the range test also keeps the cast within 32 bits.
    static std::int32_t PassportRadius(double radius)
    {
        return radius >= 1 && radius < STRAIGHT_RADIUS ? static_cast<std::int32_t>(radius)
                                                      : static_cast<std::int32_t>(STRAIGHT_RADIUS);
    }

    // Sets the row of the overstep and inserts it; false, logged, when the database refuses it.
    bool InsertOverstep(const VOverstepAnalysis& overstep, std::int64_t& id)
    {
        // One statement serves all oversteps, so every input column is set again for each row; a
        // column left out would keep the value of the overstep before.
        VIBStatement& s = overstepInsert;
        s.SetInt64("msr_trail_id", trailId);
        s.SetInt64("enu_oversteps_type_id", overstep.GetType());
        s.SetDouble("abscoord", overstep.GetAbsCoord());
        s.SetLong("km", overstep.GetWayCoord().km);
        // Whole metres only, 512.9 becoming 512; the exact place remains in abscoord.
        s.SetLong("m", static_cast<std::int32_t>(overstep.GetWayCoord().m));
        s.SetInt64("code_dpp", overstep.GetDpp());
        s.SetDouble("start_abs", overstep.GetStart());
        s.SetDouble("end_abs", overstep.GetEnd());
        s.SetDouble("val", overstep.GetValue());
        s.SetDouble("len", overstep.GetLength());
        s.SetLong("degree", static_cast<std::int32_t>(overstep.GetDegree()));
        // In the order of the declaration, which the statement looks up first.
        for (VSpeedCategory c = 0; c < SPEED_COLUMNS.size(); ++c)
            s.SetLong(SPEED_COLUMNS[c], overstep.GetSpeeds().GetSpeed(c));
        for (VSpeedCategory c = 0; c < SPEED_LIMIT_COLUMNS.size(); ++c)
            s.SetLong(SPEED_LIMIT_COLUMNS[c], overstep.GetRestriction().GetSpeed(c));
        s.SetLong("amount", overstep.GetAmount());
        s.SetLong("penalty", overstep.GetPenalty());
        s.SetString("comment", ColumnText(overstep.WriteComments(), "comment", overstep));
        s.SetString("prefix", ColumnText(overstep.GetPrefix(), "prefix", overstep));
        s.SetLong("has_restriction", overstep.HasRestriction() ? 1 : 0);
        s.SetLong("close_to", overstep.IsCloseToUpper() ? 1 : 0);
        s.SetLong("close_limit", overstep.IsCloseToUnsafe() ? 1 : 0);
        s.SetShort("exclude", overstep.IsExcluded() ? 1 : 0);
        // Set in both cases, so that the reason of an excluded overstep does not pass to the next
        // row.
        s.SetString("exclude_reason", overstep.IsExcluded()
                                          ? ColumnText(overstep.GetExclReason(), "exclude_reason", overstep)
                                          : std::string());
        s.SetShort("manual_exclude", overstep.IsCorrected() ? 1 : 0);
        SetGps(CENTRE_GPS, overstep.GetDpp());
        SetGps(START_GPS, overstep.GetStartDpp());
        SetGps(END_GPS, overstep.GetEndDpp());
        // Narrowed to the single precision the parameter is declared with.
        s.SetFloat("norma", static_cast<float>(overstep.GetNorma()));
        s.SetLong("bpd_level", static_cast<std::int32_t>(overstep.GetPassportLevel()));
        s.SetLong("bpd_radius", PassportRadius(overstep.GetPassportRadius()));
        s.SetShort("is_switch", overstep.IsOnSwitch() ? 1 : 0);
        s.SetLong("enu_corr_kind_id", overstep.GetCorrectionKind());
        s.SetLong("enu_corr_reason_id", overstep.GetCorrectionReason());
        s.SetLong("enu_corr_reason_metodica_id", overstep.GetCorrectionPoint());
        s.SetInt64("corr_link", static_cast<std::int64_t>(overstep.GetHash()));
        // The same number that Write and AddOvrs test: 0 for an overstep in force, anything else
        // for a superseded one.
        s.SetShort("num_in_corr", overstep.GetNumberInRow());
        s.SetTimestamp("detect_time", VTime(overstep.GetTime()));
        try
        {
            s.Exec();
            // An insert without an id counts as failed, because the picture update and the speed
            // rows would have no key.
            if (s.IsReturnedNull("id"))
                return false;
            id = s.GetReturnedInt64("id");
            return true;
        }
        catch (const VException& failure)
        {
            // The exception ends here and becomes false, so that one refused row is logged and
            // counted by Write instead of ending the whole load.
            VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
        }
        catch (const std::exception& failure)
        {
            VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
        }
        return false;
    }

    // The picture of a joint-gap overstep at exactly its frame and on its side, if any.
    void WritePicture(const VOverstepAnalysis& overstep, std::int64_t id)
    {
        // Chosen by the overstep's code, not by the type that Write checks against the database.
        const std::uint32_t code = overstep.GetCode();
        if (!pictureList || (code != LEFT_GAP_CODE && code != RIGHT_GAP_CODE))
            return;
        // Pictures are looked up by frame number, so the coordinate of the overstep is first
        // turned into a frame; without a frame there is nothing to look up.
        const std::size_t frame = dataSet.GetAbsCoord().FindIndex(overstep.GetAbsCoord(), false);
        if (frame == parameterNoIndex)
            return;
        // Side 1 is the camera of the left rail, 2 that of the right one, as the car runs forward.
        int side = code == LEFT_GAP_CODE ? 1 : 2;
        // 3 - side swaps 1 and 2: a left-rail gap (code 21) starts as side 1 and becomes side 2
        // when the car runs reversed.
        if (runsReversed)
            side = 3 - side;
        const std::int64_t position = pictureList->FindByFrame(static_cast<std::int32_t>(frame), side);
        if (position < 0)
            return;
        const VPicture& picture = pictureList->GetItem(static_cast<std::size_t>(position));
        const VWayCoord& way = overstep.GetWayCoord();
        // Used for the log messages only.
        const std::wstring place = (ClassicFormat(L"%1% км %2% м") % way.km % static_cast<std::int32_t>(way.m)).str();
        try
        {
            ISC_QUAD blobId{};
            // The blob is created first, because the update below stores its id in the picture
            // column. Both use the transaction of the insert, so the update finds the row that was
            // just added.
            database->WriteBlob(blobId, transaction, VIBBlob(picture.image.data(), picture.image.size()));
            VSqlRowBuilder row;
            row.Reset(OVERSTEPS_TABLE);
            row.AddParam("picture", VIBField(SQL_BLOB, &blobId, sizeof(blobId)));
            row.AddString("picture_mime_type", "image/png");
            database->ExecuteImmediateWithParams(transaction, row.GetUpdateSql("id = " + std::to_string(id)),
                                                 row.GetValues());
        }
        catch (const VException& failure)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Отступление " << place << L" [" << std::to_wstring(code)
                                        << L"] - пропущено\n"
                                        << failure.GetMessage() << L"\n"
                                        << failure.GetDetails();
            // The overstep's row stays without a picture, and Write goes on to the speed rows.
            return;
        }
        catch (...)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Отступление " << place << L" [" << std::to_wstring(code)
                                        << L"]\nнеизвестная ошибка [msr_oversteps]";
            return;
        }
        // Reached only after both database calls have succeeded.
        ++pictureCount;
        VLogStream(LOG_LEVEL_INFO) << L"Загружено изображение к отступлению " << place << L" "
                                   << overstep.GetFullTypeText() << L" "
                                   << std::to_wstring(static_cast<std::int64_t>(overstep.GetValue()));
    }

    // One row per high-speed train kind with a set speed, when the overstep lies under one.
    void WriteSpeeds(const VOverstepAnalysis& overstep, std::int64_t id)
    {
        // Ordinary oversteps leave here; their speeds are already in speed1 to speed3 of the main
        // row.
        const VSpeeds& speeds = overstep.GetSpeeds();
        if (!speeds.HasHighSpeed())
            return;
        for (VSpeedCategory category : HIGH_SPEED_ROW_CATEGORIES)
        {
            if (!IsSpeedSet(speeds.GetSpeed(category)))
                continue;
            // The try block lies inside the loop, so a row refused for one train kind does not
            // keep the others from being written.
            try
            {
                // The category number itself is stored as the train type id, so the numbering of
                // HIGH_SPEED_ROW_CATEGORIES has to agree with that reference table.
                speedInsert.SetLong("enu_type_train_id", category);
                speedInsert.SetInt64("msr_oversteps_id", id);
                speedInsert.SetLong("speed", speeds.GetSpeed(category));
                speedInsert.SetLong("speedlim", overstep.GetRestriction().GetSpeed(category));
                speedInsert.SetString("prog_version", programVersion);
                speedInsert.Exec();
            }
            catch (const VException& failure)
            {
                VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
            }
            catch (const std::exception& failure)
            {
                VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
            }
            catch (...)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при занесении скорости для отступления "
                                            << overstep.GetDescription();
            }
        }
    }

    std::shared_ptr<VIBDatabase> database;
    VIBTransaction& transaction;
    VDataSet& dataSet;
    std::int64_t trailId;
    VIBStatement overstepInsert;
    VIBStatement speedInsert;
    const std::string programVersion;
    // Type, centre, value and degree: the columns of UNQ_OVRSTPS besides the trip.
    using VUniqueColumns = std::tuple<std::uint32_t, double, double, std::uint64_t>;
    // Grows with each overstep in force that has a known type, and is consulted for the superseded
    // ones.
    std::set<VUniqueColumns> inForce;
    std::unordered_set<std::int64_t> knownTypes;
    // Types already warned about in this call; it also serves as the quick way out at the top of
    // Write.
    std::set<std::uint32_t> reportedTypes;
    // This pointer and dpp are borrowed: the data set must keep both objects alive and in place
    // while rows are being written.
    const VPictureList* pictureList = nullptr;
    const VTemplateParameter<unsigned int>* dpp = nullptr;
    bool runsReversed = false;
    std::size_t pictureCount = 0;
};

// The data set's last error as the loader's failure, logged.
std::wstring LoadFailure(const VDataSet& dataSet)
{
    return LogLoaderFailure(dataSet.GetLastError());
}

// Whether some stored overstep names a norm document.
bool NamesInstruction(const VOverstepAnalysisList& list)
{
    // One named document is enough. An empty list gives false, which is why the caller checks the
    // count before it warns.
    for (const auto& entry : list.GetEntries())
        if (CheckInstructionCode(entry->GetInstruction()) != INSTRUCTION_UNKNOWN)
            return true;
    return false;
}

// The a-priori information was corrected after the trip was decoded: the decoding may be stale.
void CheckDecodingTime(VDataSet& dataSet)
{
    // Warns only when both times are known and the correction is strictly later; equal times pass
    // silently. The load continues in either case.
    const VTime decoded = dataSet.GetParameterTime(OVRS3);
    const VTime& corrected = dataSet.GetAprinfo().dateComp;
    if (corrected.IsEmpty() || decoded.IsEmpty() || corrected.ToTimeT() <= decoded.ToTimeT())
        return;
    VLogStream(LOG_LEVEL_WARN) << L"Время коррекции базы данных (" << corrected.ToWStringRu(2)
                               << L") позже чем время расшифровки (" << decoded.ToWStringRu(2)
                               << L"). Рекомендуется перешифровать файл";
}

// The oversteps on crossovers to a side track are not rated and are stored as excluded.
void ExcludeSidewayOversteps(VDataSet& dataSet)
{
    // Changes the oversteps in the data set itself. It therefore has to run after the coordinates
    // and side tracks are loaded and before the rows are written, since InsertOverstep reads the
    // exclusion flag and its reason from there.
    dataSet.GetSideways().ExcludeOversteps(dataSet.GetOverstepAnalysis(), dataSet.GetAbsCoord());
}

} // namespace

// Returns the first failure text, OPERATION_CANCELED_TEXT on a stop request, or else whatever
// AddKmRating returns. The old rows are deleted before the trip file is read, and this function
// itself neither commits nor rolls back, so after a failure the caller decides through its
// transaction what becomes of them.
std::wstring AddOvrs(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                     boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы отступлений");
    for (const char* table : {OVERSTEPS_TABLE, COUNT_OVERSTEPS_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;
    // Done next to the clearing, so that the counters do not go on describing rows that are gone.
    if (std::wstring failure = ResetCounters(*database, transaction, "otst", trailId); !failure.empty())
        return failure;

    progress.Message(L"Подготовка запроса");
    VOverstepRows rows(database, transaction, *dataSet, trailId);
    rows.Prepare();

    // A reference into the data set, taken before Load fills the list, so it shows the loaded
    // oversteps afterwards.
    VOverstepAnalysisList& list = dataSet->GetOverstepAnalysis();
    // Stays 0 when the file has no oversteps. The loop then writes nothing, but the ratings are
    // still built and handed to AddKmRating.
    std::size_t count = 0;
    if (dataSet->FileHasParameter(OVRS3))
    {
        // Oversteps that are present but unreadable end the load, unlike missing ones, which only
        // cause a warning.
        if (!dataSet->Load(OVRS3))
            return LoadFailure(*dataSet);
        count = list.GetEntries().size();
        if (count > 0 && !NamesInstruction(list))
            VLogStream(LOG_LEVEL_WARN) << L"В расшифровке версии 3 не указана ревизия инструкции";
    }
    else
    {
        VLogStream(LOG_LEVEL_WARN) << L"В файле отсутствуют отступления";
    }
    progress.BeginItems(L"Загрузка отступлений", static_cast<int>(count));

    // Required, unlike the inputs below: the side-track exclusion, both ratings and the frame
    // search for pictures work on these coordinates.
    if (!dataSet->Load(ABS_COORD))
        return LoadFailure(*dataSet);
    // The driver loaded the side tracks and warned of a failure already.
    dataSet->Load(SIDEWAYS);
    // Code 0 means there is no picture source to load.
    const std::int32_t pictureCode = dataSet->GetPictureSourceCode();
    if (pictureCode != 0)
        LoadOptionalInput(*dataSet, pictureCode);
    // Without the distance counter the oversteps are still written, just with no GNSS position
    // looked up.
    LoadOptionalInput(*dataSet, DPP);
    LoadOptionalInput(*dataSet, SPEED);
    LoadOptionalInput(*dataSet, TRACKMEASURE);

    if (std::wstring failure = rows.ReadKnownTypes(); !failure.empty())
        return failure;
    // Follows the loads above, since it takes pointers to what they brought in. A negative side
    // factor means the car ran reversed, which swaps the picture sides.
    rows.TakeSources(dataSet->GetPictureListOfSource(), dataSet->GetCarSideFactor() < 0);
    CheckDecodingTime(*dataSet);

    ExcludeSidewayOversteps(*dataSet);
    // Read after the load, because the list gets it with the oversteps; both ratings use the same
    // instruction.
    const int instruction = list.GetInstruction();
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    // Two ratings of the same trip: this one takes the oversteps in force, the other those that
    // are not corrections. Both are built on the same coordinates before any overstep is added.
    VKmRating current(aprinfo, instruction);
    VKmRating beforeCorrection(aprinfo, instruction);
    current.Build(dataSet->GetAbsCoord(), aprinfo, dataSet->GetSideways());
    beforeCorrection.Build(dataSet->GetAbsCoord(), aprinfo, dataSet->GetSideways());

    // A corrected copy and the original it hides share the columns of UNQ_OVRSTPS: the oversteps
    // in force go first, so that the row the reports read is the one that stays.
    std::vector<const VOverstepAnalysisList::VEntry*> order;
    // Holds pointers to the list's entries, so the list must not change until the loop below is
    // done. Each entry matches exactly one of the two passes and keeps its relative place: numbers
    // 0, 2, 0, 1 come out as the entries 0, 2, 1, 3.
    order.reserve(count);
    for (const bool inForce : {true, false})
        for (const auto& entry : list.GetEntries())
            if ((entry->GetNumberInRow() == 0) == inForce)
                order.push_back(&entry);
    for (std::size_t i = 0; i < count; ++i)
    {
        progress.CountedItemOncePerSecond(static_cast<int>(i));
        // Asked once per overstep, before its row is written, so a stop never falls between a row
        // and its picture or speeds.
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        const VOverstepAnalysisList::VEntry& entry = *order[i];
        const VOverstepAnalysis& overstep = *entry;
        // An untouched overstep in force goes into both ratings, a corrected copy in force only
        // into the current one, and a superseded original that is not itself a correction only
        // into the earlier one. Both are fed regardless of what Write does, so an overstep whose
        // type the database lacks is still passed to them.
        if (!overstep.IsCorrected())
            beforeCorrection.AddStoredOverstep(entry);
        if (overstep.GetNumberInRow() == 0)
            current.AddStoredOverstep(entry);
        rows.Write(overstep);
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"В таблицу отступлений загружено " << std::to_wstring(rows.GetPictureCount())
                                << L" изображений";

    // The count is the number of oversteps read from the file, including those Write skipped or
    // failed to insert.
    return AddKmRating(*database, transaction, *dataSet, trailId, current, beforeCorrection, count, progress);
}
