#include "calclib/measurements/complexjointloader.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/lists/sideway.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/statements/statement.h"
#include "dblib/values/blob.h"

#include <array>
#include <cmath>
#include <optional>

namespace
{

const char* const TABLE = "msr_railgap";
constexpr int DECIMALS = 6;
// The progress message names every that many joints.
constexpr std::size_t MESSAGE_STEP = 17;
// gap_id is an INTEGER column, the DPP count unsigned.
constexpr std::uint32_t GAP_ID_MAX = 2147483647;
constexpr std::array<std::int32_t, 2> SIDES = {-1, 1};

// The defect columns with the code of each; def_r_n is written only above 0.
struct VDefectColumn
{
    const char* column;
    std::int32_t VJointDefects::*code;
};
constexpr std::array<VDefectColumn, 11> DEFECT_COLUMNS = {{
    {"k_sm_gol_r", &VJointDefects::deformedHead},
    {"k_def_r_n", &VJointDefects::brokenBootstraps},
    {"k_ots_st_b", &VJointDefects::lostBolts},
    {"k_vypl_bal", &VJointDefects::ballastSplash},
    {"k_ots_skrepl", &VJointDefects::lostBond},
    {"k_ots_podl", &VJointDefects::lostLining},
    {"k_neg_shp", &VJointDefects::badJoints},
    {"k_otkl_epury", &VJointDefects::rotatedJoints},
    {"k_ned_izbyt_bal", &VJointDefects::insuffExcessBallast},
    {"k_ne_vskr_styk", &VJointDefects::snowJoint},
    {"k_raz_upr_osn", &VJointDefects::diffElasticity},
}};

// Fewer than two counts, or all equal, place nothing.
bool HasUsableDpp(const VTemplateParameter<unsigned int>& dpp)
{
    if (dpp.GetCount() < 2)
        return false;
    for (std::size_t i = 1; i < dpp.GetCount(); ++i)
        if (dpp.GetItem(i) != dpp.GetItem(0))
            return true;
    return false;
}

// A trip without a stored assessment and without gaps has no joints; one that holds either has
// the joints its data set gives, or its failure.
// Whether the trip holds joints to assess: a stored assessment, or a gap channel with a gap. A
// channel without any gap (the car found no joint) gives as little as none, and a channel that
// does not load is left to the assessment, which names it.
bool HoldsJoints(VDataSet& dataSet)
{
    if (dataSet.FileHasParameter(COMPLEX_JOINTS))
        return true;
    for (std::int32_t side : SIDES)
    {
        const std::int32_t code = dataSet.GetZazorSourceCode(side);
        if (code == 0 || !dataSet.FileHasParameter(code))
            continue;
        if (!dataSet.Load(code) || dataSet.GetZazorList(code).GetCount() != 0)
            return true;
    }
    return false;
}

// Whether the rail has a row: it has a gap whose frame does not lie on a crossover (tested only
// when the coordinates and side tracks are loaded).
bool IsWritten(VDataSet& dataSet, const VComplexJoint& joint, std::int32_t side)
{
    if (!joint.HasSide(side))
        return false;
    const std::int64_t frame = joint.GetSide(side).frameIndex;
    return frame < 0 || !dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(SIDEWAYS) ||
           !dataSet.GetSideways().IsOnCrossover(static_cast<std::uint64_t>(frame));
}

// The refusal of the first rail to be written whose DPP count gap_id cannot hold, else empty.
std::wstring FindDppOutOfRange(VDataSet& dataSet, const VComplexJointList& joints)
{
    for (std::size_t j = 0; j < joints.GetCount(); ++j)
    {
        const VComplexJoint& joint = joints.GetItem(j);
        for (std::int32_t side : SIDES)
            if (IsWritten(dataSet, joint, side) && joint.GetSide(side).dpp > GAP_ID_MAX)
                return (ClassicFormat(L"ДПП стыка %1% вне диапазона поля gap_id (не более 2147483647)") %
                        joint.GetSide(side).dpp)
                    .str();
    }
    return std::wstring();
}

// The rows of the table through a bulk insert; a row with a picture goes through one that returns
// its id, and the picture is written into the row afterwards.
class VJointRows
{
public:
    VJointRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t trailId)
        : database(*database), transaction(transaction), trailId(trailId),
          aprCoordinates(VSingleton<VCalcOptions>::Instance().GetOption(L"JOINT_APR_COORD_PRORITY").IsValue(L"Да")),
          plainRows(database, &transaction, TABLE), pictureRows(database, &transaction, TABLE)
    {
    }

    std::wstring Prepare()
    {
        if (std::wstring failure = FindSideId(database, transaction, L"Л", leftSide); !failure.empty())
            return failure;
        if (std::wstring failure = FindSideId(database, transaction, L"П", rightSide); !failure.empty())
            return failure;
        Declare(plainRows);
        Declare(pictureRows);
        pictureRows.AddParamInt64("id", VIBStatement::Returning);
        if (std::wstring failure = PrepareLoaderInsert(plainRows); !failure.empty())
            return failure;
        return PrepareLoaderInsert(pictureRows);
    }

    std::wstring Write(const VComplexJoint& joint, std::int32_t side)
    {
        const VJointObservation& rail = joint.GetSide(side);
        const bool picture = joint.HasImage(side) && !joint.GetImage(side).image.empty();
        VIBStatement& insert = picture ? pictureRows : plainRows;
        insert.SetInt64("msr_trail_id", trailId);
        const std::optional<std::int32_t>& sideId = side == -1 ? leftSide : rightSide;
        insert.SetLong("enu_side_id", sideId.value_or(0), !sideId);
        SetReal(insert, "temp", GetJointTemperature(rail), HasJointTemperature(rail));
        const VWayCoord& apriori = joint.GetAprJointCoordRef();
        const VWayCoord& way = aprCoordinates && (apriori.km != 0 || apriori.m != 0) ? apriori : rail.wayCoord;
        insert.SetLong("km", way.km);
        SetReal(insert, "m", way.m, true);
        insert.SetLong("gap_id", static_cast<std::int32_t>(rail.dpp));
        insert.SetLong("enu_gaptype_id", rail.gapType);
        insert.SetLong("enu_nakltype_id", rail.overlayType);
        insert.SetLong("enu_brace_type_id", rail.braceType);

        const bool pit = joint.HasPitOverstep(side);
        SetReal(insert, "k_pros", joint.GetPitValue(side), pit);
        const double length = pit ? std::trunc(joint.GetPitOverstep(side).GetLength()) : 0;
        insert.SetDouble("len_pros", length, !pit);
        const std::uint64_t degree = pit ? joint.GetPitOverstep(side).GetDegree() : 0;
        insert.SetDouble("st_pros", static_cast<double>(degree), degree == 0);
        SetReal(insert, "k_zaz", joint.GetZazorAssessment(side), joint.IsZazorKnown(side));
        insert.SetLong("has_ovrst_zaz", joint.HasZazorOverstep(side) ? 1 : 0);
        // No overstep of a step is known: its flag is 0 beside every step measured.
        const double vertical = joint.GetVertStep(side);
        SetReal(insert, "k_vs", vertical, vertical >= 0);
        insert.SetLong("has_ovrst_vs", 0, vertical < 0);
        const double horizontal = joint.GetHorStep(side);
        SetReal(insert, "k_gs", horizontal, horizontal >= 0);
        insert.SetLong("has_ovrst_gs", 0, horizontal < 0);

        const VJointDefects& defects = joint.GetDefects(side);
        for (const VDefectColumn& defect : DEFECT_COLUMNS)
        {
            const std::int32_t code = defects.*defect.code;
            const bool written = defects.IsValid() && (defect.code != &VJointDefects::brokenBootstraps || code > 0);
            insert.SetDouble(defect.column, code, !written);
        }
        // No category left by the restrictions is no speed to write.
        const std::int32_t limit = joint.GetSpeedLimit(side);
        const bool restricted = joint.IsSpeedRestricted(side) && limit >= 0;
        insert.SetLong("speed_limit", limit, !restricted);

        if (std::wstring failure = ExecLoaderInsert(insert); !failure.empty())
            return failure;
        if (!picture)
            return std::wstring();
        return WritePicture(joint.GetImage(side), insert.GetReturnedInt64("id"));
    }

private:
    // The input columns, in the order of the table.
    static void Declare(VIBStatement& insert)
    {
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamLong("enu_side_id", nullable);
        insert.AddParamDouble("temp", nullable);
        insert.AddParamLong("km", notNull);
        insert.AddParamDouble("m", notNull);
        insert.AddParamLong("gap_id", notNull);
        insert.AddParamLong("enu_gaptype_id", notNull);
        insert.AddParamLong("enu_nakltype_id", notNull);
        insert.AddParamLong("enu_brace_type_id", notNull);
        insert.AddParamDouble("k_pros", nullable);
        insert.AddParamDouble("len_pros", nullable);
        insert.AddParamDouble("st_pros", nullable);
        insert.AddParamDouble("k_zaz", nullable);
        insert.AddParamLong("has_ovrst_zaz", notNull);
        insert.AddParamDouble("k_vs", nullable);
        insert.AddParamLong("has_ovrst_vs", nullable);
        insert.AddParamDouble("k_gs", nullable);
        insert.AddParamLong("has_ovrst_gs", nullable);
        for (const VDefectColumn& defect : DEFECT_COLUMNS)
            insert.AddParamDouble(defect.column, nullable);
        insert.AddParamLong("speed_limit", nullable);
    }

    // A real as the six-decimal text of the row builder stands for it, or NULL.
    static void SetReal(VIBStatement& insert, const char* column, double value, bool present)
    {
        insert.SetDouble(column, present ? RowReal(TABLE, column, value, DECIMALS) : 0, !present);
    }

    // A BLOB the database cannot take throws, as the failure of the row itself.
    std::wstring WritePicture(const VPicture& picture, std::int64_t id)
    {
        ISC_QUAD blobId{};
        database.WriteBlob(blobId, transaction, VIBBlob(picture.image.data(), picture.image.size()));
        VSqlRowBuilder row;
        row.Reset(TABLE);
        row.AddParam("picture", VIBField(SQL_BLOB, &blobId, sizeof(blobId)));
        row.AddString("picture_mime_type", "image/png");
        return RunLoaderStatement(database, transaction, row.GetUpdateSql("id = " + std::to_string(id)),
                                  row.GetValues());
    }

    VIBDatabase& database;
    VIBTransaction& transaction;
    std::int64_t trailId;
    bool aprCoordinates;
    VIBStatement plainRows;
    VIBStatement pictureRows;
    std::optional<std::int32_t> leftSide;
    std::optional<std::int32_t> rightSide;
};

} // namespace

std::wstring AddComplexJoints(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                              boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы комплексной оценки стыков");
    // Without counts that place the joints the trip has none to write.
    // Counts that do not place anything are a warning; a trip that found no joint is not.
    std::wstring noJoints;
    int level = LOG_LEVEL_WARN;
    if (!dataSet->Load(DPP))
        noJoints = dataSet->GetLastError();
    else if (!HasUsableDpp(dataSet->GetUlongParameter(DPP)))
        noJoints = L"ДПП содержит некорректные данные";
    else if (!dataSet->IsLoaded(COMPLEX_JOINTS) && !HoldsJoints(*dataSet))
    {
        noJoints = L"В файле отсутствуют зазоры и комплексная оценка стыка";
        level = LOG_LEVEL_INFO;
    }
    if (!noJoints.empty())
    {
        SkipKind(noJoints, level);
        return ClearTripRows(*database, transaction, TABLE, trailId);
    }
    // A list the data set holds already is the trip's assessment as it stands.
    if (!dataSet->IsLoaded(COMPLEX_JOINTS) && !dataSet->Load(COMPLEX_JOINTS))
        return LogLoaderFailure(dataSet->GetLastError());
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    if (std::wstring refusal = FindDppOutOfRange(*dataSet, joints); !refusal.empty())
        return LogLoaderFailure(refusal);

    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    VJointRows rows(database, transaction, trailId);
    if (std::wstring failure = rows.Prepare(); !failure.empty())
        return failure;
    progress.BeginItems(L"Загрузка комплексной оценки стыка", static_cast<int>(joints.GetCount()));
    progress.Update();
    for (std::size_t j = 0; j < joints.GetCount(); ++j)
    {
        const VComplexJoint& joint = joints.GetItem(j);
        for (std::int32_t side : SIDES)
            if (IsWritten(*dataSet, joint, side))
                if (std::wstring failure = rows.Write(joint, side); !failure.empty())
                    return failure;
        if (j % MESSAGE_STEP == 0)
            progress.CountedItem(static_cast<int>(j + 1));
    }
    return std::wstring();
}
