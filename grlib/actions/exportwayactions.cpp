/*
 * Builds a set of text files from one data set and, if the option asks for it, packs them into a
 * zip archive. Execute drives it all: it gets the folder, loads the profile and coordinates, has
 * helpers make the text of the files, and notes each written name in one list that later decides
 * what is archived and then removed. The subclasses supply the objects provider, the archive name
 * and the choice of a comment file. A failed write or archive step throws, and the progress guard
 * closes the dialog on the way out.
 */
#include "grlib/actions/exportwayactions.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/dialogs/auiselectdirdialog.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/progress/auiprogressdialog.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/mainwayobjectdata.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "t6flib/files/filename.h"

#include <boost/format.hpp>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace
{

const wchar_t* const LINE_END = L"\r\n";

// The lines of one package file in the package's own number format.
class VPackageText
{
public:
    VPackageText()
    {
        // The classic locale gives a decimal point and no digit grouping, so 12500.5 is not split
        // by a separator that would read as another column.
        text.imbue(std::locale::classic());
        text << std::fixed;
    }
    // The precision stays set on the stream after the call, so a floating value sent through
    // operator<< takes the decimals of the last Fixed. For example, Fixed(3.14159, 2) writes 3.14
    // and Fixed(1435.6, 0) writes 1436.
    VPackageText& Fixed(double value, int decimals)
    {
        text << std::setprecision(decimals) << value;
        return *this;
    }
    template <typename T>
    VPackageText& operator<<(const T& value)
    {
        text << value;
        return *this;
    }
    std::wstring Get() const { return text.str(); }

private:
    std::wostringstream text;
};

// Coordinate, km and metres of x: the first three columns of every table but
// the comment.
void WritePlace(VPackageText& line, const VAprinfo& aprinfo, double x)
{
    // The first column is x itself; GetRealCoord turns it into km and metres for the other two. No
    // separator follows the metres, so the caller writes the comma before its own first column.
    const VWayCoord coord = aprinfo.GetRealCoord(x);
    line.Fixed(x, 2) << L", " << coord.km << L", ";
    line.Fixed(coord.m, 2);
}

// The progress dialog is finished on every way out of the export.
class VProgressGuard
{
public:
    explicit VProgressGuard(VAUIProgressDialog* dialog) : dialog(dialog) {}
    ~VProgressGuard()
    {
        if (dialog)
            dialog->Finish();
    }
    VProgressGuard(const VProgressGuard&) = delete;
    VProgressGuard& operator=(const VProgressGuard&) = delete;

    void Message(const std::wstring& text) const
    {
        if (dialog)
            dialog->SetMessage(0, text);
    }
    void Position(std::size_t value) const
    {
        if (dialog)
            dialog->SetPosition(0, static_cast<int>(value));
    }

private:
    VAUIProgressDialog* dialog;
};

void WritePackageFile(const std::wstring& path, const std::wstring& text)
{
    if (!WriteFileAtomically(WStringToUtf8(path), WStringToUtf8(text)))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
}

// The objects provider writes its lines ending in a line feed; the package
// wants CR LF.
void ConvertToPackageLineEnds(const std::wstring& path)
{
    // Binary mode keeps the runtime from translating line ends on reading, so the loop sees the
    // bytes as stored.
    std::ifstream file(WStringToUtf8(path), std::ios::binary);
    if (!file)
        throw VSimpleException(L"Не удалось открыть файл", path, V_SOURCE);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string converted;
    for (char c : bytes.str())
    {
        // Turns LF into CR LF. A CR already there is kept, so text that has CR LF would come out
        // as CR CR LF; run this just once per file. No byte of a multi-byte UTF-8 character equals
        // LF, so going char by char cannot split one.
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    if (!WriteFileAtomically(WStringToUtf8(path), converted))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
}

std::wstring ProfileFile(VDataSet& dataSet, const VAprinfo& aprinfo, int decimals, const VProgressGuard& progress)
{
    const VParameter& profile = dataSet.GetParameter(PROFILE);
    const auto& absCoord = dataSet.GetAbsCoord();
    VPackageText text;
    text << L"Координата, Км, М, Профиль" << LINE_END;
    VInterval covered;
    for (std::size_t i = 0; i < profile.GetCount() && i < absCoord.GetCount(); ++i)
    {
        const double x = absCoord.GetItem(i);
        // Half the option's value on either side, never below zero: an option of 50 tests x - 25
        // to x + 25, a negative one tests x alone.
        const double margin = std::max(
            0.5 * VSingleton<VCalcOptions>::Instance().GetOption(L"EXPAND_STATION_WAY_RANGE").GetDouble(), 0.0);
        // A frame counts once it comes beyond everything written before: a car that
        // stands or backs up adds nothing.
        if (aprinfo.IntersectsSection(VInterval(x - margin, x + margin, true, true)) && covered.Extend(x))
        {
            // The order in the condition matters: Extend runs only for a frame that meets the
            // section. Swapped, frames outside it would widen the covered interval and could
            // suppress rows inside.
            WritePlace(text, aprinfo, x);
            text << L", ";
            text.Fixed(profile.GetItem(i), decimals) << LINE_END;
        }
        progress.Position(i);
    }
    return text.Get();
}

// Each curve with plan marks gives one row at its entry start, two for each arc and one at its
// exit end; a curve with two arcs gives 1 + 4 + 1 = 6 rows.
std::wstring CurvesFile(VDataSet& dataSet, const VAprinfo& aprinfo)
{
    VPackageText text;
    text << L"Координата, Км, М, Угол поворота, Радиус, Возвышение, Сторона" << LINE_END;
    const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    for (std::size_t c = 0; c < curves.GetCount(); ++c)
    {
        const VCurve& curve = curves.GetItem(c);
        const std::size_t marks = curve.GetPlanMarkCount();
        if (marks == 0)
        {
            VLog::Instance().Write(
                VLogRecord(L"Экспорт для ОРТЕК: кривая " + std::to_wstring(c + 1) + L" без меток плана пропущена",
                           LOG_LEVEL_WARN));
            continue;
        }
        const int side = curve.GetOrientation();
        const auto endLine = [&](int position) {
            WritePlace(text, aprinfo, curve.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, position, WHOLE_CURVE));
            text << L", 0, 0, 0, " << side << LINE_END;
        };
        endLine(CURVE_ENTRY_START);
        // Elements lie between neighbouring marks, one fewer than the marks: 4 marks give j = 0,
        // 1, 2. A curve with one mark has no element and gets just its two end rows.
        for (std::size_t j = 0; marks > 1 && j + 1 < marks; ++j)
        {
            if (curve.GetElementKind(j) != CURVE_ELEMENT_ARC)
                continue;
            // The element index becomes a turn number by integer division: arcs at j = 1, 3 and 5
            // take turns 0, 1 and 2.
            const double angle = curve.GetTurnAngle(dataSet, static_cast<int>((j - 1) / 2)).GetDegrees();
            for (double x : {curve.GetElementStartCoord(dataSet, j), curve.GetElementEndCoord(dataSet, j)})
            {
                WritePlace(text, aprinfo, x);
                text << L", ";
                text.Fixed(angle, 2) << L", ";
                text.Fixed(curve.GetElementRadius(j), 0) << L", ";
                text.Fixed(curve.GetElementLevel(j), 0) << L", " << side << LINE_END;
            }
        }
        endLine(CURVE_EXIT_END);
    }
    return text.Get();
}

std::wstring CoordinatesFile(const VAprinfo& aprinfo)
{
    VPackageText text;
    text << L"Координата, Км, М, Пикет" << LINE_END;
    for (const VAprinfoKmRecord& km : aprinfo.GetSectionKmList())
        for (const VPicket& picket : aprinfo.GetKmPkList(km.km))
        {
            if (picket.len == 0)
                continue;
            WritePlace(text, aprinfo, picket.base);
            text << L", " << picket.pk << LINE_END;
        }
    return text.Get();
}

// The files packed in order under their names. The archive is made beside its
// target and put in its place only once libzip has written it whole, so a
// failed archive leaves an older one as it was and the caller keeps the loose
// files.
void WriteArchive(const std::wstring& archivePath, const std::wstring& folder, const std::vector<std::wstring>& files)
{
    VFileReplacement replacement(WStringToUtf8(archivePath));
    if (!replacement.Create())
        throw RUNTIME_ERROR((boost::format("zip archive creating error (%1%)") % ZIP_ER_OPEN).str());
    int error = 0;
    zip_t* archive = zip_open(replacement.GetPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw RUNTIME_ERROR((boost::format("zip archive creating error (%1%)") % error).str());
    // Once zip_open has succeeded, errors inside the archive work leave through here: zip_discard
    // frees the handle and drops the changes. The details come in as a finished string, because
    // zip_strerror needs the handle still open.
    const auto fail = [&](const wchar_t* message, const std::wstring& details) {
        zip_discard(archive);
        throw VSimpleException(message, details, V_SOURCE);
    };
    for (const std::wstring& name : files)
    {
        const std::string path = WStringToUtf8(VFileName(folder, name).GetPath());
        // The content is not read here but in zip_close, so the loose files must stay in place
        // until then. Start 0 and length 0 mean the whole file.
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, 0);
        if (!source)
            fail(L"Не удалось открыть файл", Utf8ToWString(path));
        if (zip_file_add(archive, WStringToUtf8(name).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
        {
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            zip_source_free(source);
            fail(L"Не удалось добавить файл в архив", name + L": " + Utf8ToWString(zip_strerror(archive)));
        }
    }
    // A failed zip_close leaves the archive open, so its error can still be read and the handle
    // discarded. After a successful one the handle is gone, which is why a failed Commit throws
    // directly.
    if (zip_close(archive) != 0)
        fail(L"Не удалось записать архив", archivePath + L": " + Utf8ToWString(zip_strerror(archive)));
    if (!replacement.Commit())
        throw VSimpleException(L"Не удалось записать архив", archivePath, V_SOURCE);
}

} // namespace

VExportWayAction::VExportWayAction(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                                   boost::shared_ptr<VDataSet> dataSet,
                                   std::shared_ptr<VAUISelectDirDialog> folderDialog,
                                   std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                                   std::int32_t /*parameterCode*/)
    : database(std::move(database)), transaction(std::move(transaction)), dataSet(std::move(dataSet)),
      folderDialog(std::move(folderDialog)), progress(std::move(progress))
{
    // The bare name would be the constructor parameter, already emptied by the move, and testing
    // it would reject every data set.
    if (!this->dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

void VExportWayAction::Execute()
{
    if (!folderDialog || !folderDialog->ShowModal())
        return;
    const std::wstring folder = folderDialog->GetPath();
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    const int profileDecimals = options.GetOption(L"EXPORT_PROFILE_PRECISION_CM").IsYes() ? 0 : 2;
    const bool zipped = options.GetOption(L"ZIP_EXPORTED_STATION_WAY").IsYes();

    // Made ahead of Start so that Finish runs on each return or exception from here on.
    VProgressGuard guard(progress.get());
    if (progress)
        progress->Start(1, L"Экспорт данных в ОРТЕК");
    // Loaded before the first file is written, so a data set that cannot supply them adds nothing
    // to the folder.
    for (std::int32_t code : {PROFILE, ABS_COORD})
        if (!dataSet->IsLoaded(code) && !dataSet->Load(code))
            throw VSimpleException(L"Не удалось загрузить данные", dataSet->GetLastError(), V_SOURCE);
    // The range counts the frames as loaded, so the positions stay within it.
    const std::size_t frames = dataSet->GetParameter(PROFILE).GetCount();
    // One step per frame, then one each for curves, objects and pickets, and a fourth for the
    // archive: 1000 frames end at 1003, or at 1004 when zipped.
    if (progress)
        progress->SetRange(0, static_cast<int>(frames + (zipped ? 4 : 3)));

    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    std::vector<std::wstring> written;
    // The name is noted only after the write has succeeded. The list keeps the order of writing,
    // which becomes the order in the archive.
    const auto write = [&](const std::wstring& name, const std::wstring& text) {
        WritePackageFile(VFileName(folder, name).GetPath(), text);
        written.push_back(name);
    };

    guard.Message(L"Профиль");
    write(L"profile.csv", ProfileFile(*dataSet, aprinfo, profileDecimals, guard));

    guard.Message(L"Кривые");
    // A trip that holds no marked curves exports none.
    dataSet->Load(CURVE_MARKS);
    write(L"curves.csv", CurvesFile(*dataSet, aprinfo));
    guard.Position(frames + 1);

    guard.Message(L"Объекты");
    const std::wstring objectsPath = VFileName(folder, L"objects.csv").GetPath();
    const auto& absCoord = dataSet->GetAbsCoord();
    // Smaller end first: a trip whose coordinates fall has its objects too.
    VInterval range;
    // Falling coordinates from 5200 to 4800 give the range 4800 to 5200. Without coordinates the
    // range stays default-constructed and is passed on like that.
    if (absCoord.GetCount() != 0)
    {
        const double first = absCoord.GetItem(0);
        const double last = absCoord.GetItem(absCoord.GetCount() - 1);
        range = VInterval(std::min(first, last), std::max(first, last), true, true);
    }
    MakeObjects()->SaveCSV(objectsPath, range);
    ConvertToPackageLineEnds(objectsPath);
    // The provider writes this file itself, past the write helper, so its name has to be added by
    // hand or it would be missing from the archive and left loose.
    written.push_back(L"objects.csv");
    guard.Position(frames + 2);

    guard.Message(L"Пикеты");
    write(L"coordinates.csv", CoordinatesFile(aprinfo));
    guard.Position(frames + 3);

    if (WritesComment())
        write(L"comment.txt", dataSet->GetParameter(PROFILE).GetInfo() + LINE_END);

    if (!zipped)
        return;
    guard.Message(L"Архивация");
    std::wstring archiveName = GetArchiveName();
    MakeValidName(archiveName);
    WriteArchive(VFileName(folder, archiveName).GetPath(), folder, written);
    for (const std::wstring& name : written)
        VFileName(folder, name).Remove();
    guard.Position(frames + 4);
}

VExportStationWayAction::VExportStationWayAction(std::shared_ptr<VIBDatabase> database,
                                                 std::shared_ptr<VIBTransaction> transaction,
                                                 boost::shared_ptr<VDataSet> dataSet,
                                                 std::shared_ptr<VAUISelectDirDialog> folderDialog,
                                                 std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                                                 std::int32_t parameterCode)
    : VExportWayAction(std::move(database), std::move(transaction), std::move(dataSet), std::move(folderDialog),
                       std::move(progress), name, parameterCode)
{}

std::unique_ptr<VDataProvider> VExportStationWayAction::MakeObjects() const
{
    return std::make_unique<VStationWayObjectData>(database, transaction, dataSet, false, L"-1,0,1");
}

std::wstring VExportStationWayAction::GetArchiveName() const
{
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    return aprinfo.GetStationName() + L"-" + aprinfo.GetParkName() + L"-" + aprinfo.GetWayName() + L".zip";
}

VExportMainWayAction::VExportMainWayAction(std::shared_ptr<VIBDatabase> database,
                                           std::shared_ptr<VIBTransaction> transaction,
                                           boost::shared_ptr<VDataSet> dataSet,
                                           std::shared_ptr<VAUISelectDirDialog> folderDialog,
                                           std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                                           std::int32_t parameterCode, bool stationObjects)
    : VExportWayAction(std::move(database), std::move(transaction), std::move(dataSet), std::move(folderDialog),
                       std::move(progress), name, parameterCode),
      stationObjects(stationObjects)
{}

std::unique_ptr<VDataProvider> VExportMainWayAction::MakeObjects() const
{
    // The arguments match those of the station-way action; the two calls have to be kept alike for
    // both exports to list the same objects.
    if (stationObjects)
        return std::make_unique<VStationWayObjectData>(database, transaction, dataSet, false, L"-1,0,1");
    return std::make_unique<VMainWayObjectData>(database, transaction, dataSet);
}

std::wstring VExportMainWayAction::GetArchiveName() const
{
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    if (stationObjects)
        return aprinfo.GetStationName() + L"-" + aprinfo.GetParkName() + L"-" + aprinfo.GetWayName() + L".zip";
    return aprinfo.GetDirCode() + L"-" + aprinfo.GetWayName() + L".zip";
}
