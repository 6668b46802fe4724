/*
 * Requests the car's series code by code over the whole trip, writes those that carry data into
 * the trip's parameters and gap lists, and saves the trip file. One table pairs the server codes
 * with the targets, and every stage walks that table or the received series made from it. The
 * order matters: stored targets are loaded and missing ones created before the requests, all
 * series arrive before the first value is written, and the writing decides which series had data,
 * which the joint-bar binding and the marking for the save then read. Failures are logged and
 * answered as false, except those of the client and the transport, which are thrown.
 */
#include "uilib/importexport/pprcardata.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/plural.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/pprdataclient.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/zazorlist.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

const wchar_t TITLE[] = L"Загрузка данных с машины ППР";
// The bar's range of the requests (one step per request, 31 of them).
constexpr int REQUEST_RANGE = 29;
// How far the gaps are searched against the joint-bar marks, frames either way.
constexpr int JOINT_BAR_RANGE = 50;

// The kind settles three things: which client call fetches the series, how HasData judges it, and
// how WriteSeries stores it. FLOAT and GAP series are both fetched as floats and judged by whether
// anything differs from the first item.
enum class VSeriesKind
{
    FLOAT,     // float targets
    LSF_NAME,  // unsigned targets, data when some value is not 0
    LSF_INDEX, // unsigned targets, data when some value differs from the first
    GAP,       // a gap list
    UNUSED     // requested, written nowhere
};

// One line of the request table. The targets belong to a rail side of the trip, while the two
// codes may change places when the sides are swapped. The fill is used by CreateMissing for float
// targets only; unsigned ones start at 0 and gap lists start empty.
struct VSeriesRow
{
    int rightCode;
    int leftCode; // 0: one series only, for the right-side targets
    VSeriesKind kind;
    std::vector<std::int32_t> rightTargets;
    std::vector<std::int32_t> leftTargets;
    float fill;
};

// The table is built on the first call and shared afterwards. A row may feed several targets from
// one series: code 1024 fills the short, mid and long parameters of its side with the same values.
const std::vector<VSeriesRow>& SeriesRows()
{
    using enum VSeriesKind;
    static const std::vector<VSeriesRow> rows = {
        {1024, 1027, FLOAT, {NER_SHORT_RIGHT, NER_MID_RIGHT, NER_LONG_RIGHT}, {NER_SHORT_LEFT, NER_MID_LEFT, NER_LONG_LEFT}, 0},
        {1025, 1028, FLOAT, {STEP_VERTICAL_RIGHT}, {STEP_VERTICAL_LEFT}, 0},
        {1026, 1029, FLOAT, {STEP_HORIZONTAL_RIGHT}, {STEP_HORIZONTAL_LEFT}, 0},
        {1030, 1032, LSF_NAME, {LSF_NAME_RIGHT}, {LSF_NAME_LEFT}, 0},
        {1031, 1033, LSF_INDEX, {LSF_INDEX_RIGHT}, {LSF_INDEX_LEFT}, 0},
        {1034, 1036, FLOAT, {BALLAST_ARM_RIGHT}, {BALLAST_ARM_LEFT}, 600},
        {1035, 1037, FLOAT, {SLEEPER_BOX_DEPTH_RIGHT}, {SLEEPER_BOX_DEPTH_LEFT}, 250},
        {1038, 1040, UNUSED, {}, {}, 0},
        {1039, 1041, UNUSED, {}, {}, 0},
        {1042, 1044, UNUSED, {}, {}, 0},
        {1043, 1045, UNUSED, {}, {}, 0},
        {1046, 1048, UNUSED, {}, {}, 0},
        {1047, 1049, UNUSED, {}, {}, 0},
        {1050, 1051, GAP, {PPR_ZAZOR_RIGHT}, {PPR_ZAZOR_LEFT}, 0},
        {1052, 0, FLOAT, {EQUIVALENT_CONICITY}, {}, 0},
        {1053, 1054, FLOAT, {PPR_TEMP_RIGHT}, {PPR_TEMP_LEFT}, 0},
    };
    return rows;
}

// The order in which the targets are reported.
constexpr std::int32_t REPORT_ORDER[] = {
    NER_SHORT_RIGHT,       NER_SHORT_LEFT,       NER_MID_RIGHT,           NER_MID_LEFT,
    NER_LONG_RIGHT,        NER_LONG_LEFT,        STEP_VERTICAL_RIGHT,     STEP_VERTICAL_LEFT,
    STEP_HORIZONTAL_RIGHT, STEP_HORIZONTAL_LEFT, LSF_NAME_RIGHT,          LSF_INDEX_RIGHT,
    LSF_NAME_LEFT,         LSF_INDEX_LEFT,       BALLAST_ARM_RIGHT,       BALLAST_ARM_LEFT,
    SLEEPER_BOX_DEPTH_RIGHT, SLEEPER_BOX_DEPTH_LEFT, PPR_ZAZOR_RIGHT,     PPR_ZAZOR_LEFT,
    PPR_TEMP_RIGHT,        PPR_TEMP_LEFT,        EQUIVALENT_CONICITY};

// One received series and where it goes.
struct VReceived
{
    // The alternative held by the variant follows the kind: integers for LSF_NAME and LSF_INDEX,
    // floats for the rest. Readers rely on this when they call std::get without a check.
    VSeriesKind kind;
    std::vector<std::int32_t> targets;
    std::variant<VPprFloatSeries, VPprIntSeries> series;
    // Stays false until WriteSeries sets it, so TargetHasData gives a real answer only after that
    // call.
    bool hasData = false;
};

// A difference in the corrupt mark counts as much as one in the value. The values 5, 5, 5 with
// equal marks give false; 5, 5, 6, or 5, 5, 5 with one mark unlike the first, give true. An empty
// series gives false, and front() is then never evaluated.
template <class Series>
bool DiffersAnywhere(const Series& series)
{
    for (const auto& item : series)
    {
        if (item.value != series.front().value || item.corrupt != series.front().corrupt)
            return true;
    }
    return false;
}

// A constant series counts as no data, except for names: an LSF_NAME series of 7, 7, 7 has data
// because 7 is not 0, while an LSF_INDEX series of 7, 7, 7 has none. A series without data is not
// written, so its targets keep their stored or default values.
bool HasData(const VReceived& received)
{
    if (const auto* values = std::get_if<VPprIntSeries>(&received.series))
    {
        if (received.kind == VSeriesKind::LSF_NAME)
        {
            for (const auto& item : *values)
                if (item.value != 0)
                    return true;
            return false;
        }
        return DiffersAnywhere(*values);
    }
    return DiffersAnywhere(std::get<VPprFloatSeries>(received.series));
}

// Tells which accessor a code needs: GetUlongParameter for these four, GetParameter for the other
// non-gap targets. A new unsigned target in the table has to be added here too, or CreateMissing
// and BindToJointBars would treat it as a float one.
bool IsUnsignedTarget(std::int32_t code)
{
    return code == LSF_NAME_LEFT || code == LSF_NAME_RIGHT || code == LSF_INDEX_LEFT || code == LSF_INDEX_RIGHT;
}

// The constant false lets a caller log and leave in one return statement.
bool Fail(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    return false;
}

// Reads the codes the import works with; a target the file holds but that does not load would
// be overwritten with defaults, so it stops the import.
bool LoadStored(VDataSet& dataSet, const std::vector<VSeriesRow>& rows)
{
    // The results of these loads are not checked here; the caller stops later if the frame count
    // turns out to be 0.
    for (const std::int32_t code : {ABS_COORD, APRINFO, DPP, PPR_FILE_CODE, PPR_KADR_CODE, CORRUPT, PPR_DPP, SPEED,
                                    OP_MARKS, HISTORY})
        dataSet.Load(code);
    for (const VSeriesRow& row : rows)
    {
        for (const auto* targets : {&row.rightTargets, &row.leftTargets})
        {
            for (const std::int32_t code : *targets)
            {
                // Being absent from the file is no error, since CreateMissing supplies the target
                // afterwards. Only a target that is there and fails to load ends the import.
                if (dataSet.FileHasParameter(code) && !dataSet.Load(code))
                    return Fail(dataSet.GetLastError());
            }
        }
    }
    return true;
}

// Creates the targets the file does not hold, each with its default in every frame; the codes
// of the parameters created.
std::set<std::int32_t> CreateMissing(VDataSet& dataSet, const std::vector<VSeriesRow>& rows, std::size_t frames)
{
    std::set<std::int32_t> created;
    for (const VSeriesRow& row : rows)
    {
        for (const auto* targets : {&row.rightTargets, &row.leftTargets})
        {
            for (const std::int32_t code : *targets)
            {
                if (row.kind == VSeriesKind::GAP)
                {
                    // A new gap list does not enter the created set, so it is marked for the save
                    // only if its series had data.
                    if (!dataSet.IsLoaded(code))
                        dataSet.GetZazorList(code).Assign({}, frames);
                }
                else if (IsUnsignedTarget(code))
                {
                    // The test is on the length, not on the loaded flag: a parameter whose count
                    // differs from the frame count is made anew with defaults. WriteSeries indexes
                    // the targets up to the frame count and relies on this.
                    if (dataSet.GetUlongParameter(code).GetCount() != frames)
                    {
                        dataSet.GetUlongParameter(code).Create(frames, 1, 0u);
                        created.insert(code);
                    }
                }
                else if (dataSet.GetParameter(code).GetCount() != frames)
                {
                    dataSet.CreateMeasured(code, frames, row.fill);
                    created.insert(code);
                }
                // Done for targets that were already there as well, so after this loop every
                // target in the table is flagged as loaded.
                dataSet.SetLoaded(code);
            }
        }
    }
    return created;
}

// Whether the trip's sides are read the other way: the car ran against the recorded direction.
bool SidesSwapped(VDataSet& dataSet)
{
    // The sign of the speed at the middle frame is compared with the recorded direction. With 1000
    // frames item 500 is read: a speed of -60 with direction 1 gives true, with direction -1
    // false. A speed of 0 counts as positive.
    const std::int8_t direction = dataSet.GetMoveDirection();
    const VParameter& speed = dataSet.GetParameter(SPEED);
    const std::size_t middle = dataSet.GetFrameCount() / 2;
    int orientation = 0;
    // When the speed has no item at the middle, the orientation stays 0 and the sides are not
    // swapped.
    if (middle < speed.GetCount())
        orientation = speed.GetItem(middle) >= 0 ? 1 : -1;
    return (direction == 1 && orientation == -1) || (direction == -1 && orientation == 1);
}

// Asks for the series one after another in table order and returns those that have targets: of the
// 31 requests 12 are UNUSED, so 19 series come back. The frame count must not be 0, because the
// last frame asked for is frames - 1 and would wrap around.
std::vector<VReceived> RequestAll(VPprDataClient& client, const std::vector<VSeriesRow>& rows, bool swapped,
                                  std::size_t frames, VProgressBox& progress)
{
    // The room for every series is made first, so that none is moved.
    std::vector<VReceived> received;
    received.reserve(2 * rows.size());
    const auto request = [&](int code, VSeriesKind kind, const std::vector<std::int32_t>& targets) {
        // The item starts with an empty float series; assigning an integer series switches the
        // variant to its other alternative.
        VReceived item{kind, targets, VPprFloatSeries()};
        if (kind == VSeriesKind::LSF_NAME || kind == VSeriesKind::LSF_INDEX)
            item.series = client.GetIntSeries(code, 0, frames - 1);
        else if (kind == VSeriesKind::UNUSED)
            client.GetSeries(code, 0, frames - 1);
        else
            item.series = client.GetSeries(code, 0, frames - 1);
        // Checked after every request, before the item is kept. The throw leaves the import ahead
        // of WriteSeries and Save, though the targets made by CreateMissing are by then in the
        // data set in memory.
        if (!client.GetTransportError().empty())
            throw std::runtime_error(client.GetTransportError());
        progress.Step(0);
        if (kind != VSeriesKind::UNUSED)
            received.push_back(std::move(item));
    };
    for (const VSeriesRow& row : rows)
    {
        // A series without a left counterpart is asked by its one code whichever way the sides are
        // read.
        if (row.leftCode == 0)
        {
            request(row.rightCode, row.kind, row.rightTargets);
            continue;
        }
        // The codes change places, the targets do not: for the first row of a swapped trip, code
        // 1027 goes to the right-side targets and 1024 to the left-side ones.
        request(swapped ? row.leftCode : row.rightCode, row.kind, row.rightTargets);
        request(swapped ? row.rightCode : row.leftCode, row.kind, row.leftTargets);
    }
    return received;
}

// Writes every series with data into its targets; the gaps above 0 become the
// new gap lists.
void WriteSeries(VDataSet& dataSet, std::vector<VReceived>& received, std::size_t frames, VProgressBox& progress)
{
    progress.SetMessage(0, L"Запись данных");
    progress.SetRange(0, static_cast<int>(frames));
    progress.SetPosition(0, 0);
    // Each series from its first value to its end.
    struct VFloatTarget
    {
        // Points into the received series, which must therefore stay unchanged while the targets
        // are in use. It is not advanced: the loops below index from it, and its distance to the
        // end gives the length.
        VPprFloatSeries::const_iterator next;
        VPprFloatSeries::const_iterator end;
        std::vector<VParameter*> parameters;
    };
    struct VUnsignedTarget
    {
        VPprIntSeries::const_iterator next;
        VPprIntSeries::const_iterator end;
        std::vector<VTemplateParameter<unsigned int>*> parameters;
    };
    struct VGapTarget
    {
        VPprFloatSeries::const_iterator next;
        VPprFloatSeries::const_iterator end;
        std::int32_t code;
        std::vector<VZazor> gaps;
    };
    std::vector<VFloatTarget> floatTargets;
    std::vector<VUnsignedTarget> unsignedTargets;
    std::vector<VGapTarget> gapTargets;
    for (VReceived& item : received)
    {
        // Stored in the item itself, since BindToJointBars and the marking loop of the import ask
        // for it later.
        item.hasData = HasData(item);
        if (!item.hasData)
            continue;
        // Gaps have to be picked out first: they are held as floats and would otherwise end up in
        // the float branch. A gap series has exactly one target per side, hence front().
        if (item.kind == VSeriesKind::GAP)
        {
            const VPprFloatSeries& values = std::get<VPprFloatSeries>(item.series);
            gapTargets.push_back({values.begin(), values.end(), item.targets.front(), {}});
        }
        else if (const auto* integers = std::get_if<VPprIntSeries>(&item.series))
        {
            unsignedTargets.push_back({integers->begin(), integers->end(), {}});
            for (const std::int32_t code : item.targets)
                unsignedTargets.back().parameters.push_back(&dataSet.GetUlongParameter(code));
        }
        else
        {
            const VPprFloatSeries& values = std::get<VPprFloatSeries>(item.series);
            floatTargets.push_back({values.begin(), values.end(), {}});
            for (const std::int32_t code : item.targets)
                floatTargets.back().parameters.push_back(&dataSet.GetParameter(code));
        }
    }
    // Target after target: each parameter's values are written in one pass. Where two targets
    // write one frame, the later one's value stays, as frame after frame.
    const std::size_t targets = floatTargets.size() + unsignedTargets.size() + gapTargets.size();
    std::size_t done = 0;
    // Multiplying before dividing keeps the bar moving: with 1000 frames and 19 targets the first
    // step shows 52 and the last 1000. The division cannot meet 0, because a step runs only from
    // within a loop over existing targets.
    const auto step = [&] { progress.SetPosition(0, static_cast<int>(frames * ++done / targets)); };
    for (const VFloatTarget& target : floatTargets)
    {
        // A series longer than the trip is cut at the last frame; where it is shorter, the frames
        // beyond its end keep the values they had.
        const std::size_t count = std::min<std::size_t>(frames, static_cast<std::size_t>(target.end - target.next));
        for (VParameter* parameter : target.parameters)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                const PprSeriesValue<float>& value = target.next[static_cast<std::ptrdiff_t>(i)];
                parameter->GetItem(i) = value.value;
                parameter->SetCorrupt(i, value.corrupt);
            }
        }
        step();
    }
    for (const VUnsignedTarget& target : unsignedTargets)
    {
        // Unsigned targets take the value alone; the corrupt mark of the item is not carried over
        // for them.
        const std::size_t count = std::min<std::size_t>(frames, static_cast<std::size_t>(target.end - target.next));
        for (VTemplateParameter<unsigned int>* parameter : target.parameters)
        {
            for (std::size_t i = 0; i < count; ++i)
                parameter->GetItem(i) = static_cast<std::uint32_t>(target.next[static_cast<std::ptrdiff_t>(i)].value);
        }
        step();
    }
    for (VGapTarget& target : gapTargets)
    {
        const std::size_t count = std::min<std::size_t>(frames, static_cast<std::size_t>(target.end - target.next));
        for (std::size_t i = 0; i < count; ++i)
        {
            const PprSeriesValue<float>& value = target.next[static_cast<std::ptrdiff_t>(i)];
            // The position in the series is the gap's frame, so the list is gathered in ascending
            // frame order. Frames with 0 or a negative value hold no gap. The size is rounded to a
            // whole number, halves away from zero: 12.5 becomes 13.
            if (value.value > 0)
                target.gaps.emplace_back(i, std::round(value.value), value.corrupt);
        }
        step();
    }
    progress.SetPosition(0, static_cast<int>(frames));
    // Replaces the whole stored list, also by an empty one when the series had data but nothing
    // above 0. The list of a series without data is not touched.
    for (VGapTarget& target : gapTargets)
        dataSet.GetZazorList(target.code).Assign(std::move(target.gaps), frames);
}

// Whether the series written into the target had data.
bool TargetHasData(const std::vector<VReceived>& received, std::int32_t code)
{
    // A code that no received series writes to gives false as well.
    for (const VReceived& item : received)
        for (const std::int32_t target : item.targets)
            if (target == code)
                return item.hasData;
    return false;
}

// Moves the gaps onto the joint-bar marks of their rails and the other series by the mean of
// those shifts.
bool BindToJointBars(VDataSet& dataSet, const std::vector<VReceived>& received, std::size_t frames)
{
    // Needs the gap lists and the hasData flags left by WriteSeries. Each rail's gaps move by
    // their own shift, the other series by the mean of the shifts found.
    std::vector<int> shifts;
    for (const std::int32_t code : {PPR_ZAZOR_RIGHT, PPR_ZAZOR_LEFT})
    {
        if (!TargetHasData(received, code))
            continue;
        const int shift = dataSet.FindJointBarShift(code, JOINT_BAR_RANGE);
        // A shift of 0 is counted too, so it pulls the mean down: 4 on the right and 0 on the left
        // move the other series by 2 frames.
        shifts.push_back(shift);
        if (shift == 0)
            continue;
        dataSet.GetZazorList(code).Shift(shift, frames);
        const std::wstring note = (boost::wformat(L"Фазировка зазоров ППР и накладок (%1%). Сдвиг на %2%.") %
                                   GetParameterTitle(code) % CountText(shift, {L"кадр", L"кадра", L"кадров"}))
                                      .str();
        if (!dataSet.AddHistoryRecord(note))
            return Fail(dataSet.GetLastError());
    }
    // Without gap data on either rail there is nothing to bind by; that is a success, and no
    // history record is added.
    if (shifts.empty())
        return true;
    int sum = 0;
    for (const int shift : shifts)
        sum += shift;
    // The size is cast so that the division is signed; with an unsigned divisor a negative sum
    // would turn into a huge number. The result is cut toward zero: shifts of 3 and 0 give 1, and
    // -3 and 0 give -1.
    const int mean = sum / static_cast<int>(shifts.size());
    for (const VReceived& item : received)
    {
        // Gap lists were moved above by their own shift and must not be moved again. Series
        // without data are left where they are, since their targets hold stored or default values.
        if (!item.hasData || item.kind == VSeriesKind::GAP)
            continue;
        for (const std::int32_t code : item.targets)
        {
            if (IsUnsignedTarget(code))
                dataSet.GetUlongParameter(code).ShiftFilled(mean);
            else
                dataSet.GetParameter(code).ShiftFilled(mean);
        }
    }
    const std::wstring note =
        L"Привязка параметров ППР к номеру кадра. Сдвиг на " + CountText(mean, {L"кадр", L"кадра", L"кадров"}) + L".";
    // The record is added for a mean of 0 as well.
    return dataSet.AddHistoryRecord(note) || Fail(dataSet.GetLastError());
}

} // namespace

// Runs the stages in their required order. Save is the last of them, so a failure before it
// returns or throws without saving.
bool ImportPprCarData(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& fileName,
                      const VTripProgressFactory& newProgress, std::chrono::milliseconds timeout)
{
    VProgressBox progress(newProgress(1, TITLE, false));
    // The answer of Open is not used; the IsOpen test that follows decides.
    if (!dataSet->IsOpen())
        dataSet->Open(VFileName(fileName), 2);
    if (!dataSet->IsOpen())
        return Fail(dataSet->GetLastError());
    // A data set already open is used as it stands, so the paths are compared lest the series go
    // into another trip.
    if (dataSet->GetFileName().GetPath() != VFileName(fileName).GetPath())
        return Fail(L"Набор данных открыт для другого файла: " + dataSet->GetFileName().GetPath());
    const std::vector<VSeriesRow>& rows = SeriesRows();
    if (!LoadStored(*dataSet, rows))
        return false;
    const std::size_t frames = dataSet->GetFrameCount();
    // Has to precede the requests, which compute frames - 1.
    if (frames == 0)
        return Fail(NotLoadedMessage(ABS_COORD));
    const bool swapped = SidesSwapped(*dataSet);
    const std::set<std::int32_t> created = CreateMissing(*dataSet, rows, frames);

    VPprDataClient client(dataSet, nullptr, timeout);
    progress.SetMessage(0, L"Загрузка данных");
    progress.SetRange(0, REQUEST_RANGE);
    std::vector<VReceived> received = RequestAll(client, rows, swapped, frames, progress);
    client.GetLink().Close();

    WriteSeries(*dataSet, received, frames, progress);
    if (!dataSet->AddHistoryRecord(TITLE))
        return Fail(dataSet->GetLastError());
    // Comes after WriteSeries, which fills the gap lists the shifts are searched in, and before
    // the marking, so that the shifted values are the ones saved.
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"SHIFT_ZAZOR_PPR").IsYes() &&
        !BindToJointBars(*dataSet, received, frames))
        return false;

    // Only codes in this list are reported and marked for the save. It covers all 23 targets of
    // the table; a target added there needs an entry here as well.
    for (const std::int32_t code : REPORT_ORDER)
    {
        const bool hasData = TargetHasData(received, code);
        if (!hasData)
            VLogStream(LOG_LEVEL_WARN) << L"Нет данных: " << GetParameterName(code);
        // A parameter the file did not hold is stored with its defaults all the same.
        if (hasData || created.count(code) != 0)
            dataSet->MarkChanged(code);
    }
    if (dataSet->IsLoaded(CORRUPT))
        dataSet->MarkChanged(CORRUPT);
    if (!dataSet->Save())
        return Fail(dataSet->GetLastError());
    return true;
}
