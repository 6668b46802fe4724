/*
 * Copies a section of a trip's measurements into a new file, from the proposed bounds to the
 * write. The bounds are offered as texts, read back into a VWaySection and checked against the
 * trip's absolute coordinates; the target name is proposed, then completed from the path and file
 * type chosen. CopyParametersToFile builds a separate data set for the section and writes it as an
 * INM or a trip file. Bad bounds are reported by an exception, a failed copy by false and an error
 * text.
 */
#include "uilib/corrections/parametercopy.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <cmath>
#include <exception>
#include <filesystem>

namespace {

// Throws when the text is not a whole number, naming the field and quoting the text, so callers
// use the result without a check.
int ReadWholeNumber(const std::wstring& field, const std::wstring& text)
{
    int value = 0;
    if (!TryParseInt(text, value))
        throw VSimpleException(L"Поле \"" + field + L"\" должно содержать целое число:", L"\"" + text + L"\"");
    return value;
}

// The form must hold exactly one placeholder; boost::format throws when the number of arguments
// does not match.
std::wstring Format(const wchar_t* form, double value)
{
    return (boost::wformat(form) % value).str();
}

bool CopyAndWrite(VDataSet& source, const VWaySection& section, const VFileName& target, bool readSourceAgain,
                  VProgressBox& progress, std::wstring& error)
{
    progress.SetMessage(0, L"Загрузка параметров");
    const auto copy = boost::make_shared<VDataSet>();
    // Either reads the measurements again from the source's file or takes them from the data set
    // in memory, so changes made only in memory are carried over just in the second case.
    const bool copied = readSourceAgain ? copy->CopyMeasurementsFromFile(source.GetFileName(), section, &progress)
                                        : copy->CopyMeasurements(source, section, &progress);
    if (!copied)
    {
        // The error belongs to the local copy and has to be taken before that is destroyed on
        // return.
        error = copy->GetLastError();
        return false;
    }
    progress.SetMessage(0, L"Сохранение файла");
    // The INM branch returns on both outcomes, so the creation time below is set for trip files
    // only.
    if (target.IsINM())
    {
        if (copy->WriteInm(target.GetPath(), progress))
            return true;
        error = L"Указанный файл недоступен для записи: " + copy->GetLastError();
        return false;
    }
    // The save writes the new trip whole beside the target and renames it over the target only
    // when everything is written, so that a failed copy leaves the target as it was.
    VTime now;
    now.Now();
    // Has to come before Save for the new time to be written with the header.
    copy->GetHeader().SetCreationTime(now);
    const std::wstring& path = target.GetPath();
    if (copy->Save(path))
        return true;
    error = copy->GetLastError();
    return false;
}

} // namespace

// The fields take whole metres, so the start is rounded down and the end up to keep the partial
// metres at both ends: a start at 12.7 m gives "12", an end at 845.2 m gives "846".
VCopyBoundsTexts MakeCopyBoundsTexts(const VWaySection& trip)
{
    VCopyBoundsTexts texts;
    texts.startKm = std::to_wstring(trip.start.km);
    texts.startMetre = Format(L"%.0f", std::floor(trip.start.m));
    texts.endKm = std::to_wstring(trip.end.km);
    texts.endMetre = Format(L"%.0f", std::ceil(trip.end.m));
    texts.firstKm = texts.startKm;
    texts.lastKm = texts.endKm;
    return texts;
}

VWaySection ReadCopySection(const VCopyBoundsTexts& texts, bool wholeKms, const VAprinfo& aprinfo)
{
    VWaySection section;
    std::wstring endField;
    if (wholeKms)
    {
        const int first = ReadWholeNumber(L"Первый км", texts.firstKm);
        const int last = ReadWholeNumber(L"Последний км", texts.lastKm);
        // Whole kilometres run from the start of the first to the end of the last, so the same
        // number in both fields, such as 12 and 12, selects all of kilometre 12.
        section.start = aprinfo.GetKmSection(first).start;
        section.end = aprinfo.GetKmSection(last).end;
        endField = L"Последний км";
    }
    else
    {
        section.start.km = ReadWholeNumber(L"Начало, км", texts.startKm);
        section.start.m = static_cast<float>(ReadWholeNumber(L"Начало, м", texts.startMetre));
        section.end.km = ReadWholeNumber(L"Конец, км", texts.endKm);
        section.end.m = static_cast<float>(ReadWholeNumber(L"Конец, м", texts.endMetre));
        endField = L"Конец";
    }
    // Compares positions along the trip instead of the typed numbers. Equal bounds pass; only an
    // end before the start is refused, and endField names the input to correct in the mode used.
    if (aprinfo.GetAbsCoord(section.end, true) < aprinfo.GetAbsCoord(section.start, true))
        throw VSimpleException(L"Поле \"" + endField + L"\":", L"конец участка (" + WayCoordToString(section.end) +
                                                                    L") лежит до его начала (" +
                                                                    WayCoordToString(section.start) + L")");
    return section;
}

// Works on a copy of the name, so the source keeps its own. The prefix is added without a check:
// copy_of_a becomes copy_of_copy_of_a.
VFileName ProposeCopyTarget(const VFileName& source)
{
    VFileName target = source;
    target.SetName(L"copy_of_" + source.GetBaseName());
    return target;
}

// The order matters: ChosenCopyTarget takes position 1 as INM and any other as the source's own
// trip format.
std::wstring CopyTargetFileTypes(const VFileName& source)
{
    if (source.IsT6F())
        return L"Файлы поездок(*.t6f)|*.t6f|Измерения(*.inm)|*.inm";
    return L"Файлы поездок(*.r6f)|*.r6f|Измерения(*.inm)|*.inm";
}

VFileName ChosenCopyTarget(const std::wstring& path, int fileType, const VFileName& source)
{
    VFileName target(path);
    // A name with a dot is kept as typed, whatever type is selected: "a.inm" stays so with file
    // type 0. Without a dot, "a" becomes "a.inm" for type 1.
    if (target.GetName().find(L'.') == std::wstring::npos)
        target.SetExtension(fileType == 1 ? L".inm" : (source.IsT6F() ? L".t6f" : L".r6f"));
    return target;
}

// Turns exceptions of the copy into the same false and error text as an ordinary failure. On
// success the error text is left untouched, so the result has to be tested, not the text.
bool CopyParametersToFile(VDataSet& source, const VWaySection& section, const VFileName& target,
                          bool readSourceAgain, VProgressBox& progress, std::wstring& error)
{
    try
    {
        return CopyAndWrite(source, section, target, readSourceAgain, progress, error);
    }
    catch (const VException& e)
    {
        error = e.GetDescription();
    }
    catch (const std::exception& e)
    {
        error = DescribeExceptionForUser(e);
    }
    return false;
}
