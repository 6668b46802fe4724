/*
 * Turns the texts of the recount dialog into numbers and carries them into the data set of one
 * trip. ReadRecountCorrections does the parsing without touching the data set, and
 * VTripRecount::Apply calls it first, so a bad field ends the call before any change. Apply then
 * changes the data set in memory, step by step, and saves at the end. On failure Reopen replaces
 * the data set with a fresh one read from the file, which drops the half-made changes.
 */
#include "uilib/corrections/triprecount.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <exception>

const wchar_t RECOUNT_SHIFT_LABEL[] = L"Сдвиг координат (м)";
const wchar_t RECOUNT_STRETCH_LABEL[] = L"Растяжение (сжатие) (м/км)";
const wchar_t RECOUNT_SYSCOORD_LABEL[] = L"Системная координата (сдвиг)";

namespace {

// Being noreturn lets ReadNumber end in its catch block without a return value.
[[noreturn]] void ThrowNotANumber(const std::wstring& field, const std::wstring& text, const wchar_t* kind)
{
    throw VSimpleException(L"Поле \"" + field + L"\" должно содержать " + kind + L":", L"\"" + text + L"\"");
}

double ReadNumber(const std::wstring& field, const std::wstring& text)
{
    try
    {
        return WStringToDouble(text);
    }
    catch (const std::exception&)
    {
        ThrowNotANumber(field, text, L"число");
    }
}

// The quotes are left unbalanced because ThrowNotANumber adds the first and the last one: column
// Масштаб of a parameter X reads as Поле "Масштаб" параметра "X" in the message.
std::wstring RowField(const wchar_t* column, std::int32_t code)
{
    return std::wstring(column) + L"\" параметра \"" + GetParameterTitle(code);
}

} // namespace

VRecountCorrections ReadRecountCorrections(const VRecountTexts& texts, bool hasSysCoord)
{
    VRecountCorrections corrections;
    // Texts are compared, not values: "0.0" also counts as a request and sets moveCoordinates with
    // a shift of zero.
    if (texts.shift != L"0" || texts.stretch != L"0")
    {
        corrections.moveCoordinates = true;
        corrections.stretch = ReadNumber(RECOUNT_STRETCH_LABEL, texts.stretch);
        corrections.shift = ReadNumber(RECOUNT_SHIFT_LABEL, texts.shift);
    }
    // Without the system coordinate in the trip this text is not even parsed, so nonsense in it
    // raises no error.
    if (hasSysCoord && texts.sysCoord != L"0")
    {
        int shift = 0;
        if (!TryParseInt(texts.sysCoord, shift))
            ThrowNotANumber(RECOUNT_SYSCOORD_LABEL, texts.sysCoord, L"целое число");
        corrections.sysCoord = shift;
    }
    for (const VRecountRowTexts& row : texts.rows)
    {
        VParameterCorrection correction;
        correction.code = row.code;
        if (row.offset != L"0")
            correction.offset = ReadNumber(RowField(L"Смещение", row.code), row.offset);
        if (row.scale != L"1")
            correction.scale = ReadNumber(RowField(L"Масштаб", row.code), row.scale);
        // This tests whether the optionals are filled, not whether they are zero: an offset typed
        // as "0.0" is kept as a correction of 0.
        if (!correction.offset && !correction.scale)
            continue;
        // The satellite channels and the tag reader are no measured floats: nothing to add to.
        if (!VDataSet::IsVParameterCode(row.code))
            throw VSimpleException(L"Параметр не допускает поправок:", L"\"" + GetParameterTitle(row.code) + L"\"");
        corrections.parameters.push_back(correction);
    }
    return corrections;
}

std::wstring ToggleYesNoCell(const std::wstring& text)
{
    if (text == L"Да")
        return L"Нет";
    if (text == L"Нет")
        return L"Да";
    return text;
}

VTripRecount::VTripRecount(const VFileName& file) : file(file)
{
    Reopen();
}

void VTripRecount::Reopen()
{
    // A new object, not a second Open on the old one, so changes held in memory go away. Whoever
    // copied the pointer from GetDataSet earlier still holds the old data set.
    dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 1);
}

std::set<std::int32_t> VTripRecount::GetCodes() const
{
    return dataSet->GetStoredParameterCodes();
}

bool VTripRecount::HasSysCoord() const
{
    return dataSet->FileHasParameter(RA_SYSCOORD);
}

bool VTripRecount::Apply(const VRecountTexts& texts, std::wstring& error)
{
    // Stands outside the try block, so parsing errors reach the caller as exceptions and do not
    // come back through error.
    const VRecountCorrections corrections = ReadRecountCorrections(texts, HasSysCoord());
    VDataSet& trip = *dataSet;
    const auto applied = [&] {
        if (corrections.moveCoordinates && !trip.CorrectCoordinates(corrections.shift, corrections.stretch))
            return false;
        if (corrections.sysCoord)
        {
            if (!trip.Load(RA_SYSCOORD))
                return false;
            auto& values = trip.GetUlongParameter(RA_SYSCOORD);
            // The cast takes a negative shift modulo 2^32, so that adding it to 32-bit items
            // subtracts: -5 becomes 4294967291, and 100 plus that wraps round to 95.
            const auto shift = static_cast<std::uint32_t>(*corrections.sysCoord);
            for (std::size_t i = 0; i < values.GetCount(); ++i)
                values.GetItem(i) += shift;
            const std::wstring note =
                (boost::wformat(L"Коррекция системной координаты МДК на %1%") % *corrections.sysCoord).str();
            if (!trip.AddHistoryRecord(note))
                return false;
            trip.MarkChanged(RA_SYSCOORD);
            VLogStream(LOG_LEVEL_INFO) << file.GetName() << L": " << note;
        }
        for (const VParameterCorrection& correction : corrections.parameters)
        {
            // The offset goes before the scale, and the result depends on it: 10 with offset 2 and
            // scale 3 becomes (10 + 2) * 3 = 36, not 32.
            if (correction.offset && !trip.CorrectZero(correction.code, *correction.offset, L"(по заданному значению)"))
                return false;
            if (correction.scale && !trip.ScaleParameter(correction.code, *correction.scale))
                return false;
        }
        return trip.Save();
    };
    bool done = false;
    try
    {
        done = applied();
        // Copied on success too, so the caller must judge by the returned value and not by whether
        // error is empty.
        error = trip.GetLastError();
    }
    catch (const VException& e)
    {
        error = e.GetDescription();
    }
    catch (const std::exception& e)
    {
        error = DescribeExceptionForUser(e);
    }
    if (!done)
    {
        // trip still refers to the old data set, which this call may destroy, so it must not be
        // used afterwards. The error text has been copied out by now.
        Reopen();
        return false;
    }
    trip.CloseFile();
    return true;
}
