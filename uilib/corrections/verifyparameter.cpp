/*
 * Finds by how many frames one channel is displaced against a reference, by correlating the two at
 * different shifts, and moves the data to match. ComputeQuick takes the coefficient at shift zero
 * and normally leaves the check due, while Search tries every shift up to MAX_SHIFT either way and
 * decides whether a shift is offered. Apply works only on a shift that Search has offered, changes
 * the shared data set and makes the check due again. The fields status, needsComputing and
 * shiftAvailable carry this state from one call to the next.
 */
#include "uilib/corrections/verifyparameter.h"

#include "baselib/core/exception.h"
#include "baselib/progress/auiprogressdialog.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/shiftedcorrelation.h"

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

// The Russian noun forms for counts such as 1 кадр, 2 кадра and 5 кадров.
const VNounForms FRAMES{L"кадр", L"кадра", L"кадров"};

// A shift of at most this many frames is within the measurement's own play.
constexpr int negligibleShift = 1;

void ShowMessage(const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& text)
{
    if (progress)
        progress->SetMessage(0, text);
}

std::wstring VariantName(std::int32_t moved, std::int32_t against)
{
    return (boost::wformat(L"Фазировка параметра '%1%' относительно '%2%'") % GetParameterTitle(moved) %
            GetParameterTitle(against))
        .str();
}

} // namespace

// The three texts keep fixed places: the coefficient, the recommendation, the potential
// coefficient. ComputeQuick may add a fourth. The name is copied from variantNames, which
// therefore has to be declared before it in the class.
VVerifyParameter::VVerifyParameter(std::int32_t checkedCode, std::int32_t referenceCode,
                                   const boost::shared_ptr<VDataSet>& dataSet, std::int16_t variant)
    : texts{L"Коэффициент корреляции не посчитан", L"Рекомендуемый сдвиг: не посчитан",
            L"Потенциальный коэффициент корреляции: не посчитан"},
      variantNames{VariantName(checkedCode, referenceCode), VariantName(referenceCode, checkedCode)},
      dataSet(dataSet), name(variantNames[0]), referenceCode(referenceCode), checkedCode(checkedCode),
      variant(variant)
{
    // Must come before CheckData, which uses the pointer.
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    if (variant != 0 && variant != 1)
        throw std::invalid_argument("VVerifyParameter: variant is 0 or 1");
    CheckData();
}

bool VVerifyParameter::CheckData()
{
    // Besides the two channels, Search needs the coordinate to express the shift in metres, and
    // Apply moves the corrupt marks along with the values.
    for (std::int32_t code : {referenceCode, checkedCode, std::int32_t(ABS_COORD), std::int32_t(CORRUPT)})
    {
        if (!dataSet->Load(code))
        {
            status = STATUS_NOT_LOADED;
            // Compute and MarkForComputing both respect STATUS_NOT_LOADED, so such a check is not
            // made due again.
            needsComputing = false;
            return false;
        }
    }
    return true;
}

namespace {

// A coefficient taken as a candidate: none when the frames give no pair or a side of the pairs
// does not vary.
template <class Correlate>
std::optional<double> Candidate(Correlate correlate)
{
    // A result that is not finite and a runtime_error both mean no candidate. Exceptions of other
    // types, such as a logic_error, go on to the caller.
    try
    {
        const double c = correlate();
        if (std::isfinite(c))
            return c;
    }
    catch (const std::runtime_error&)
    {
    }
    return std::nullopt;
}

// The correlation counts shifts from zero: -MAX_SHIFT becomes 0, no shift becomes MAX_SHIFT, and
// MAX_SHIFT becomes twice that.
std::size_t OffsetOf(int shift)
{
    return std::size_t(shift + VVerifyParameter::MAX_SHIFT);
}

} // namespace

void VVerifyParameter::Compute(const std::shared_ptr<VAUIProgressDialog>& progress, bool full)
{
    if (status == STATUS_NOT_LOADED || !needsComputing)
    {
        needsComputing = false;
        return;
    }
    if (full)
        Search(progress);
    else
        ComputeQuick();
}

void VVerifyParameter::Search(const std::shared_ptr<VAUIProgressDialog>& progress)
{
    // Every shift pairs only the frames 2 MAX_SHIFT from either end, so a trip of 4 MAX_SHIFT
    // frames or fewer has nothing to pair.
    if (dataSet->GetParameter(checkedCode).GetCount() <= 4 * std::size_t(MAX_SHIFT))
    {
        texts[1] = L"Слишком короткий файл";
        status = STATUS_ERROR;
        shiftAvailable = false;
        needsComputing = false;
        return;
    }
    ShowMessage(progress, name);

    // Among equal coefficients the most negative shift wins.
    std::optional<double> best;
    int shift = 0;
    std::optional<VShiftedCorrelation> correlation;
    try
    {
        // One object serves all the shifts of the loop below. If its constructor throws, the
        // optional stays empty, every candidate is missing and the search ends in the branch
        // without a best value.
        correlation.emplace(dataSet->GetParameter(checkedCode), dataSet->GetParameter(referenceCode),
                            std::size_t(MAX_SHIFT));
    }
    catch (const std::runtime_error&)
    {
        // Channels of different lengths: no shift has data.
    }
    for (int s = -MAX_SHIFT; s <= MAX_SHIFT; ++s)
    {
        const std::optional<double> c =
            correlation ? Candidate([&] { return correlation->Get(OffsetOf(s)); }) : std::nullopt;
        // A coefficient without data stays 0, as before any computation.
        if (s == 0)
            zeroShiftCoefficient = c.value_or(0.0);
        // The strict comparison in a loop that runs upwards settles ties: 0.80 at shift -3 is not
        // replaced by 0.80 at shift 5.
        if (c && (!best || *c > *best))
        {
            best = c;
            shift = s;
        }
    }
    bestShift = shift;
    bestCoefficient = best.value_or(0.0);
    // The sign follows the shift: -12 frames with a mean step of 0.25 m give -3 m.
    bestShiftMetres = shift * dataSet->GetAbsCoord().GetMeanStep();
    shiftAvailable = false;
    needsComputing = false;

    if (!best)
    {
        texts[1] = L"Ошибка в измеренных данных";
        texts[2] = Utf8ToWString(noCorrelationDataText);
        status = STATUS_ERROR;
    }
    else if (std::abs(shift) <= negligibleShift)
    {
        texts[1] = L"Фазировка не требуется";
        texts[2] = L"Потенциальный коэффициент корреляции - макс.";
        status = STATUS_PASSED;
    }
    else if (std::abs(shift) == MAX_SHIFT)
    {
        // A maximum on the edge of the searched range does not show where the peak is, since the
        // coefficient may still grow beyond it, so no shift is offered.
        texts[1] = L"Ошибка в измеренных данных";
        texts[2] = L"Сдвиг превышает длину базы вагона";
        status = STATUS_ERROR;
    }
    else
    {
        texts[1] = (ClassicFormat(L"Рекомендуемый сдвиг: %s (%.0f м)") % CountText(shift, FRAMES) % bestShiftMetres).str();
        texts[2] = (ClassicFormat(L"Потенциальный коэффициент корреляции = %.4f") % bestCoefficient).str();
        status = STATUS_WARNING;
        // The one place that offers a shift; Apply refuses without it.
        shiftAvailable = true;
    }
    ShowMessage(progress, L"Завершение расчета");
}

// needsComputing stays set except for identical channels, so the full search can still be asked
// for after the quick pass.
void VVerifyParameter::ComputeQuick()
{
    const double old = zeroShiftCoefficient;
    // Uses the same margin as Search, so both take the zero-shift coefficient from the same
    // frames.
    const std::optional<double> c = Candidate([&] {
        return CalcShiftedCorrelation(dataSet->GetParameter(checkedCode), dataSet->GetParameter(referenceCode),
                                      OffsetOf(0), std::size_t(MAX_SHIFT));
    });
    if (!c)
    {
        // The full search tells why; until then nothing has been computed.
        texts[0] = Utf8ToWString(noCorrelationDataText);
        status = STATUS_NOT_COMPUTED;
        return;
    }
    zeroShiftCoefficient = *c;
    // The comparison is exact: 0.99999 is printed as 1.0000 below but still counts as an ordinary
    // coefficient.
    if (*c == 1.0)
    {
        // A channel identical to its reference is a recording fault, not a perfect phasing.
        texts[0] = L"Ошибка в измеренных данных";
        status = STATUS_ERROR;
        needsComputing = false;
        return;
    }
    const std::wstring coefficient = (ClassicFormat(L"%.4f") % *c).str();
    // A coefficient of 0 stands for none taken yet. A first result of 0.8123 goes to texts[0];
    // 0.9456 after a shift goes to texts[3], and later results overwrite that line, so the first
    // value stays for comparison. An unchanged coefficient leaves the texts alone.
    if (old == 0.0)
        texts[0] = L"Первоначальный коэффициент корреляции = " + coefficient;
    else if (old != *c)
    {
        const std::wstring line = L"Новый коэффициент корреляции = " + coefficient;
        if (texts.size() == 4)
            texts[3] = line;
        else
            texts.push_back(line);
    }
    status = STATUS_NOT_COMPUTED;
}

bool VVerifyParameter::Apply(const std::shared_ptr<VAUIProgressDialog>& progress)
{
    if (!shiftAvailable)
        return false;
    // A shift never goes without its record.
    VHistory& history = dataSet->GetHistory();
    // Done before any data moves, so a history that cannot be loaded leaves the channel unshifted.
    if (!history.LoadOrStart(dataSet->GetFile()))
        return dataSet->FailLoad(HISTORY, history.GetStatus());
    dataSet->SetLoaded(HISTORY);

    // Moving the reference by -5 frames lines the two up just as moving the checked channel by 5
    // does, so variant 1 turns the sign of both frames and metres.
    const std::int32_t code = variant == 0 ? checkedCode : referenceCode;
    const int frames = variant == 0 ? bestShift : -bestShift;
    const double metres = variant == 0 ? bestShiftMetres : -bestShiftMetres;
    const std::wstring& variantName = variantNames[std::size_t(variant)];
    ShowMessage(progress, variantName);

    // The vacated frames repeat the edge value, and nothing was measured for them.
    VParameter& parameter = dataSet->GetParameter(code);
    // The narrowing relies on MAX_SHIFT fitting in 16 bits, as Search never picks a larger shift.
    parameter.Shift(std::int16_t(frames), true);
    dataSet->MarkChanged(code);
    // The marks move by the same number of frames as the values, so that each stays with the frame
    // it describes.
    parameter.GetCorrupt()->Shift(frames);
    dataSet->MarkChanged(CORRUPT);

    texts[1] = L"Проведена фазировка";
    texts[2] = L"Потенциальный коэффициент корреляции макс.";
    status = STATUS_PASSED;
    dataSet->AddHistoryRecord((ClassicFormat(L"%s: %s (%.1f метров)") % variantName % CountText(frames, FRAMES) % metres).str());
    // Withdrawn at once, so that a second call cannot shift the data again; only a new Search can
    // offer another shift.
    shiftAvailable = false;
    needsComputing = true;
    return true;
}

bool VVerifyParameter::IsAffected() const
{
    // A change to either channel alters the correlation, so one of the two is enough.
    const std::set<std::int32_t>& changed = dataSet->GetChangedCodes();
    return changed.count(checkedCode) != 0 || changed.count(referenceCode) != 0;
}

std::wstring VVerifyParameter::GetComment() const
{
    // Coefficients of 0.8123 and 0.9456 show as 0.81 and 0.95, followed by the recommendation in
    // brackets.
    return (ClassicFormat(L"стар. корр.:%.2f/нов. корр.:%.2f(%s)") % zeroShiftCoefficient % bestCoefficient % texts[1])
        .str();
}

void VVerifyParameter::MarkForComputing()
{
    if (status != STATUS_NOT_LOADED)
        needsComputing = true;
}
