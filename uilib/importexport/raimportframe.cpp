/*
 * Runs the import of XML records into trip files for any VRaImportKind. RunRaImport reads the
 * binding option and passes the trips one by one to ImportTrip, which opens the data set, finds
 * and reads the trip's XML file, and saves after ImportRaDocument has worked through the records.
 * ImportRaDocument calls the kind in a fixed order: Prepare, ProcessRecord for each record,
 * Finish. The kind gets a VRaImportFile, which turns a record's coordinates into a frame index and
 * remembers which frames each rail has used. A failed trip counts as zero added records and the
 * batch goes on.
 */
#include "uilib/importexport/raimportframe.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/boundedread.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/xml/safexml.h"
#include "t6flib/files/programfolders.h"
#include "uilib/messages/messagebox.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <wx/defs.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <filesystem>
#include <system_error>

namespace {

// The distance from the first record within which SYSTEM_AFTER_120 still binds by way coordinate;
// it belongs with the "120 м" in that option's text.
constexpr double START_DISTANCE = 120;
constexpr std::size_t PROGRESS_EVERY = 100;
constexpr std::size_t MEBIBYTE = 1024 * 1024;

const VOption& Option(const wchar_t* key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key);
}

std::wstring OptionText(const wchar_t* key)
{
    return Option(key).GetValue();
}

// The file's bytes, or none when it is larger than the bound (refused before it is read whole).
std::optional<std::string> ReadBoundedFile(const VFileName& file, std::size_t bound)
{
    // The error code form does not throw. When the size cannot be told, the opening below decides.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.GetFsPath(), error);
    if (!error && size > bound)
        return std::nullopt;
    std::ifstream stream(file.GetFsPath(), std::ios::binary);
    if (!stream)
        return std::nullopt;
    // The bound is passed again because the size was taken before the file was opened, and may not
    // have been known at all.
    return ReadUpTo(stream, bound);
}

// Limits both the reading of the file and, through the parser options, the parsing of its bytes.
std::size_t XmlSizeBound()
{
    return static_cast<std::size_t>(Option(L"RA_XML_MAX_SIZE").GetInt()) * MEBIBYTE;
}

// libxml2 keeps the whitespace and comments between elements as nodes of their own, so walking the
// children has to filter them out.
bool IsRecord(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE;
}

std::size_t CountRecords(const xmlNode* root)
{
    std::size_t count = 0;
    for (const xmlNode* node = root->children; node != nullptr; node = node->next)
        count += IsRecord(node) ? 1 : 0;
    return count;
}

void LogError(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
}

// A file-level failure: the log and one line of the journal.
void Fail(const std::wstring& text, std::wstring& journal)
{
    LogError(text);
    journal += text + L"\n";
}

// Shows the record progress on bar 0: the start, every hundredth (or every) record, the end.
class VRecordProgress
{
public:
    // The range is set for every kind. The opening 0% line is left out for kinds that show each
    // record, as their first record follows at once.
    VRecordProgress(const VRaImportKind& kind, const VRaImportFile& file, VProgressInterface& progress)
        : kind(kind), file(file), progress(progress), label(kind.GetTexts().recordLabel),
          total(std::to_wstring(file.GetRecordCount()))
    {
        progress.SetRange(0, file.GetProgressRange());
        if (kind.ShowsEveryRecord())
            return;
        progress.SetPosition(0, 0);
        Show(label + L"0% (0 из " + total + L")");
    }

    void Record(std::size_t number)
    {
        // With 250 records the bar moves at 100 and 200, and End supplies the final 100%. A kind
        // that shows every record reaches the end with its last one.
        if (!kind.ShowsEveryRecord() && number % PROGRESS_EVERY != 0)
            return;
        progress.SetPosition(0, file.GetProgressPosition(number));
        Show(label + std::to_wstring(file.GetProgressPercent(number)) + L"% (" + std::to_wstring(number) +
             L" из " + total + L")");
    }

    void End()
    {
        if (kind.ShowsEveryRecord())
            return;
        progress.SetPosition(0, file.GetProgressRange());
        Show(label + L"100% (" + total + L" из " + total + L")");
    }

private:
    void Show(const std::wstring& text)
    {
        progress.SetMessage(0, text.c_str());
        progress.Update();
    }

    const VRaImportKind& kind;
    // Held by reference, so this object must not outlive the import of the document.
    const VRaImportFile& file;
    VProgressInterface& progress;
    std::wstring label;
    std::wstring total;
};

} // namespace

// The option's text must match exactly, including case; anything else gives no binding and
// RunRaImport then refuses the batch.
std::optional<VRaBinding> ParseRaBinding(const std::wstring& text)
{
    if (text == L"Путевая координата")
        return VRaBinding::WAY;
    if (text == L"Системная координата")
        return VRaBinding::SYSTEM;
    if (text == L"Системная координата после 120 м")
        return VRaBinding::SYSTEM_AFTER_120;
    return std::nullopt;
}

// The whole text must be one decimal number that fits 64 bits. "-5" reads; "", " 12", "+5", "12x"
// and "9223372036854775808" give none.
std::optional<std::int64_t> ReadRaInteger(const std::string& text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The name may come from the ride id inside the trip file, not only from a file name. A separator
// or ".." in it would point out of the XML folder, so such names are refused instead of being
// corrected.
bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// An absent attribute and an empty one both give an empty text; VRaRecord::Has tells them apart.
std::string GetRaAttribute(const xmlNode* node, const char* name)
{
    if (node == nullptr)
        return std::string();
    // xmlGetProp returns a copy that the caller owns, so it is freed once the text has been taken
    // over.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The result of Load does not matter, as Assign replaces the content either way. The absolute
// coordinate must be loaded already, because its count becomes the frame count of the empty list.
void EmptyRaMarkList(VDataSet& dataSet, std::int32_t code)
{
    dataSet.Load(code);
    dataSet.GetUgonList(code).Assign({}, dataSet.GetAbsCoord().GetCount());
}

std::string VRaRecord::Get(const char* name) const
{
    return GetRaAttribute(node, name);
}

bool VRaRecord::Has(const char* name) const
{
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::wstring VRaRecord::GetText(const char* name) const
{
    return Utf8ToWString(Get(name));
}

// Skips text and comment nodes; null when the record has no element inside.
const xmlNode* VRaRecord::GetFirstChildElement() const
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

VRaImportFile::VRaImportFile(VDataSet& dataSet, const std::wstring& xmlPath, VRaBinding binding, bool centimetre,
                             std::size_t recordCount, int sides)
    : dataSet(dataSet), xmlPath(xmlPath), binding(binding), centimetre(centimetre), recordCount(recordCount),
      scale(recordCount)
{
    // Room is reserved on the assumption that records spread evenly over the rails: 1000 records
    // and two sides reserve 500 each. With zero sides the loop does not run, so there is no
    // division by zero.
    for (int side = 0; side < sides && side < 2; ++side)
        used[side].reserve(recordCount / static_cast<std::size_t>(sides));
}

// Halves the count until it is at most 1000 and remembers the number of halvings as a shift. For
// 5000 records: 2500, 1250, 625, so the shift is 3 and the range 625. Shifting the last number the
// same way gives 5000 >> 3 = 625, so the last record lands exactly on the end of the bar.
VRaProgressScale::VRaProgressScale(std::size_t count)
{
    std::size_t halved = count;
    while (halved > 1000)
    {
        halved /= 2;
        ++shift;
    }
    range = static_cast<int>(halved);
}

int VRaProgressScale::Position(std::size_t number) const
{
    return static_cast<int>(number >> shift);
}

int VRaProgressScale::Percent(std::size_t number) const
{
    // The range is 0 only for a count of 0; this keeps the division below defined.
    if (range == 0)
        return 100;
    // Computed from the shifted number, so it agrees with the bar. Record 4321 of 5000 gives 540 *
    // 100 / 625 = 86.
    return static_cast<int>(((number >> shift) * 100) / static_cast<std::size_t>(range));
}

std::optional<VWayCoord> VRaImportFile::ReadWayCoord(const VRaRecord& record, const std::wstring& prefix,
                                                     std::wstring& failure) const
{
    // Fills in the failure text and yields the empty result in one expression. Logging is left to
    // the caller, since SetStart hands the text on while Bind logs it.
    const auto composed = [&](const wchar_t* what, const char* name)
    {
        failure = prefix + what + record.GetText(name) + L"(" + xmlPath + L")";
        return std::nullopt;
    };
    const std::optional<std::int64_t> km = ReadRaInteger(record.Get("km"));
    // The number is read with 64 bits, so without this test the cast below could turn a huge
    // kilometre into a different valid one.
    if (!km || *km < std::numeric_limits<std::int32_t>::min() || *km > std::numeric_limits<std::int32_t>::max())
        return composed(L"неверный километр: ", "km");
    const std::optional<double> m = ReadClassicReal(record.Get("m"), std::chars_format::fixed);
    if (!m)
        return composed(L"неверный метр: ", "m");
    double metre = *m;
    if (centimetre)
    {
        const std::optional<double> sm = ReadClassicReal(record.Get("sm"), std::chars_format::fixed);
        if (!sm)
            return composed(L"неверный сантиметр: ", "sm");
        // Summed as double before the narrowing to float: m "345" and sm "50" give 345.5.
        metre += *sm / 100;
    }
    return VWayCoord(static_cast<std::int32_t>(*km), static_cast<float>(metre));
}

// Must succeed before the first Bind under SYSTEM_AFTER_120, which measures distances from this
// start.
bool VRaImportFile::SetStart(const VRaRecord& first, std::wstring& failure)
{
    const std::optional<VWayCoord> coord =
        ReadWayCoord(first, L"Неверная координата начала файла XML: ", failure);
    if (!coord)
        return false;
    start = dataSet.GetAprinfo().GetAbsCoord(*coord);
    return true;
}

// Gives the frame of a record, by way coordinate or by system coordinate; each failure is logged
// here, so callers just skip the record. The trip's absolute coordinate and a priori information
// must be loaded, and RA_SYSCOORD too unless the binding is WAY.
std::optional<std::size_t> VRaImportFile::Bind(const VRaRecord& record)
{
    bool bySystem = binding == VRaBinding::SYSTEM;
    double abs = 0;
    if (binding != VRaBinding::SYSTEM)
    {
        // SYSTEM_AFTER_120 also comes through here, as the distance has to be known first. A
        // record with an unreadable km or m is therefore refused even where its system coordinate
        // would be used.
        std::wstring failure;
        const std::optional<VWayCoord> coord =
            ReadWayCoord(record, L"Привязка к путевой координате не удалась: ", failure);
        if (!coord)
        {
            LogError(failure);
            return std::nullopt;
        }
        abs = dataSet.GetAprinfo().GetAbsCoord(*coord);
        // With the start at 5000, a record at 5119.9 is bound by way coordinate and one at 5120 by
        // system coordinate. The distance is absolute, so it works for either direction of travel.
        bySystem = binding == VRaBinding::SYSTEM_AFTER_120 && !(std::fabs(abs - start) < START_DISTANCE);
    }
    if (!bySystem)
    {
        const std::size_t frame = dataSet.GetAbsCoord().FindIndex(abs, false);
        if (frame == parameterNoIndex)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось определить индекс кадра для абс. координаты " << abs;
            VLogStream(LOG_LEVEL_DEBUG) << record.GetText("km") << L" km, " << record.GetText("m") << L" m";
            return std::nullopt;
        }
        return frame;
    }
    const std::optional<double> system = ReadClassicReal(record.Get("syskoor"), std::chars_format::fixed);
    if (!system)
    {
        LogError(L"Неверная системная координата [" + record.GetText("syskoor") + L"] (" + xmlPath + L")");
        return std::nullopt;
    }
    // The fraction is cut off, not rounded: "1234.9" looks for 1234.
    const double truncated = std::trunc(*system);
    std::size_t frame = parameterNoIndex;
    // Converting a double outside the range of unsigned int is undefined in C++, so such a value
    // skips the search and ends as not found.
    if (truncated >= 0 && truncated <= std::numeric_limits<unsigned int>::max())
        frame = dataSet.GetUlongParameter(RA_SYSCOORD).FindIndex(static_cast<unsigned int>(truncated));
    if (frame == parameterNoIndex)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось найти индекс кадра по системной координате " << truncated;
        return std::nullopt;
    }
    return frame;
}

// True for the first use of the frame on that side, false for each later one. The call itself
// makes the claim, so it should be made once per record and side.
bool VRaImportFile::UseFrame(VRaSide side, std::size_t frame)
{
    return used[static_cast<int>(side)].insert(frame).second;
}

// Goes from the frame to its absolute coordinate and from there to kilometre and metre, so
// messages name the place of the frame and not the numbers in the record.
VWayCoord VRaImportFile::GetFrameWayCoord(std::size_t frame)
{
    return dataSet.GetAprinfo().GetRealCoord(dataSet.GetAbsCoord().GetItem(frame));
}

void VRaImportFile::LogDuplicate(const std::wstring& message, std::size_t frame)
{
    LogError(message + WayCoordToString(GetFrameWayCoord(frame)));
}

// Returns a failure text for problems with the document as a whole; a rejected record only lowers
// the added count. The data set is changed in memory only, and saving it is up to the caller.
VRaDocumentResult ImportRaDocument(VRaImportKind& kind, VDataSet& dataSet, const std::string& bytes,
                                   const std::wstring& xmlPath, VRaBinding binding, VProgressInterface& progress)
{
    VRaDocumentResult result;
    VXmlDocPtr document;
    try
    {
        VSafeXmlOptions options;
        options.maxSize = XmlSizeBound();
        document = ParseSafeXml(bytes, xmlPath, options);
    }
    catch (const VException& e)
    {
        // The parser's details go to the debug log. The document stays null, so an exception ends
        // in the same general failure as a null result.
        VLogStream(LOG_LEVEL_DEBUG) << e.GetDetails();
    }
    if (!document)
    {
        result.failure = L"Ошибка загрузки XML " + xmlPath;
        return result;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // The root tag is compared without regard to case, so "proezd" passes as well.
    if (root == nullptr ||
        !boost::algorithm::iequals(reinterpret_cast<const char*>(root->name), std::string("Proezd")))
    {
        result.failure = L"Неверный корневой тэг XML " + xmlPath;
        return result;
    }
    result.total = CountRecords(root);
    // Checked before Prepare, so that a file without records does not empty the trip's lists.
    if (result.total == 0)
    {
        result.failure = kind.GetTexts().emptyMessage + xmlPath;
        return result;
    }

    VRaImportFile file(dataSet, xmlPath, binding, kind.UsesCentimetre(), result.total, kind.GetSideCount());
    kind.Prepare(file);
    const xmlNode* first = root->children;
    // Needs no test for null: the total is above 0, so there is at least one record to stop at.
    while (!IsRecord(first))
        first = first->next;
    // The lists are already emptied at this point. The failure text is what keeps ImportTrip from
    // saving them.
    if (binding == VRaBinding::SYSTEM_AFTER_120 && !file.SetStart(VRaRecord(first), result.failure))
        return result;

    VRecordProgress recordProgress(kind, file, progress);
    std::size_t number = 0;
    for (const xmlNode* node = first; node != nullptr; node = node->next)
    {
        if (!IsRecord(node))
            continue;
        // Counts from 1 and includes rejected records, so the progress reaches the total.
        ++number;
        recordProgress.Record(number);
        if (kind.ProcessRecord(file, VRaRecord(node), number))
            ++result.added;
    }
    recordProgress.End();
    kind.Finish(file);
    return result;
}

// For example, 10 records with 8 added give "всего 10; доб 8; проп 2"; with nothing skipped the
// last part is left out. The numbers are unsigned, so added must not exceed total.
std::wstring RaCountersText(std::size_t total, std::size_t added)
{
    std::wstring text = L"всего " + std::to_wstring(total) + L"; доб " + std::to_wstring(added);
    if (total != added)
        text += L"; проп " + std::to_wstring(total - added);
    return text;
}

namespace {

// One trip of the batch; the binding may fall back to way coordinate for the rest of the batch.
std::size_t ImportTrip(VRaImportKind& kind, const VFileName& trip, VRaBinding& binding, std::wstring& journal,
                       VProgressInterface& progress)
{
    const VRaKindTexts& texts = kind.GetTexts();
    const std::wstring tripPath = trip.GetPath();
    const auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(trip, 2);
    if (!dataSet->IsOpen())
    {
        Fail(L"Не удалось открыть файл проезда " + tripPath, journal);
        return 0;
    }
    if (!dataSet->Load(ABS_COORD))
    {
        Fail(L"Не удалось загрузить абсолютную координату из файла " + tripPath, journal);
        return 0;
    }
    if (!dataSet->Load(APRINFO))
    {
        Fail(L"Не удалось загрузить априорную информацию из файла " + tripPath, journal);
        return 0;
    }
    const bool guidNaming = OptionText(L"RA_XMLNAME_GUID") == L"Да";
    // This catches an empty id with a message of its own. If HEADER_ADDON does not load, an empty
    // id is still refused below by IsPlainFileName.
    if (guidNaming && dataSet->Load(HEADER_ADDON) && dataSet->GetRideId().empty())
    {
        Fail(L"Не удалось загрузить GUID из файла " + tripPath, journal);
        return 0;
    }
    if (binding != VRaBinding::WAY && !dataSet->Load(RA_SYSCOORD))
    {
        const std::wstring text = L"Не удалось загрузить системную координату из файла " + tripPath;
        if (kind.JournalsSysCoordFailure())
            Fail(text, journal);
        else
            LogError(text);
        VLogStream(LOG_LEVEL_WARN) << L"Включен режим привязки к путевой координате!";
        // Writes to the caller's variable, so later trips stay with the way coordinate even if
        // they have a system coordinate.
        binding = VRaBinding::WAY;
    }

    // The XML file is named after either the ride id or the trip file itself, with the extension
    // .xml.
    const std::wstring name = guidNaming ? dataSet->GetRideId() : trip.GetBaseName();
    if (!IsPlainFileName(name))
    {
        Fail(L"Недопустимое имя XML-файла: " + name, journal);
        return 0;
    }
    VFileName xml(LocalFolderFromSetting(OptionText(texts.folderOption.c_str())), name);
    xml.SetExtension(L".xml");
    const std::wstring xmlPath = xml.GetPath();
    progress.SetMessage(1, (texts.fileMessage + xml.GetName()).c_str());
    progress.SetMessage(0, L"Подготовка к импорту...");
    progress.Update();

    if (!xml.Exists())
    {
        Fail(L"Отсутствует XML-файл " + xmlPath, journal);
        return 0;
    }
    const std::optional<std::string> bytes = ReadBoundedFile(xml, XmlSizeBound());
    if (!bytes)
    {
        Fail(L"Ошибка загрузки XML " + xmlPath, journal);
        return 0;
    }
    const VRaDocumentResult result = ImportRaDocument(kind, *dataSet, *bytes, xmlPath, binding, progress);
    // Returning here drops the data set without a save, so the trip file keeps its stored lists
    // although those in memory may be emptied.
    if (!result.failure.empty())
    {
        Fail(result.failure, journal);
        return 0;
    }

    const std::wstring counters = RaCountersText(result.total, result.added);
    // A trip without a stored history gets its first note; an unreadable one none.
    if (!dataSet->AddHistoryRecord((boost::wformat(texts.history) % counters).str()))
        LogError(L"Не удалось загрузить историю изменений файла");
    // A trip that cannot be saved counts as zero, however many records were added in memory.
    if (!dataSet->Save())
    {
        LogError(dataSet->GetLastError());
        Fail(L"Не удалось сохранить файл: " + tripPath, journal);
        return 0;
    }
    progress.Step(1);
    progress.Update();

    const std::wstring fileText = L"Импорт файла \"" + xml.GetName() + L"\" завершен";
    if (result.total == result.added)
        VLogStream(LOG_LEVEL_INFO) << fileText << L". (" << counters << L")";
    else
    {
        // Skipped records do not undo the import: the file is already saved with the accepted ones
        // when the box appears.
        ShowMessageBox(fileText + L" с ошибками.\n\n" + texts.totalLabel + std::to_wstring(result.total) +
                           L"\nДобавлено: " + std::to_wstring(result.added) + L"\nПропущено: " +
                           std::to_wstring(result.total - result.added) + L"\n\nПодробности см. в журнале ошибок",
                       texts.boxTitle, wxOK | wxICON_EXCLAMATION, nullptr);
        VLogStream(LOG_LEVEL_INFO) << fileText << L" с ошибками. (" << counters << L")";
    }
    return result.added;
}

} // namespace

bool RunRaImport(VRaImportKind& kind, const std::vector<VFileName>& trips, std::wstring& journal,
                 const VTripProgressFactory& newProgress)
{
    // Read once for the batch, before the progress window is made; an unknown text ends the run
    // with a log entry and no journal line.
    std::optional<VRaBinding> binding = ParseRaBinding(OptionText(L"RA_COORD_TYPE"));
    if (!binding)
    {
        LogError(L"Неизвестный тип привязки координат.");
        return false;
    }
    // Bar 0 shows the records of the current file, bar 1 the trips.
    const std::unique_ptr<VProgressInterface> progress = newProgress(2, kind.GetTexts().title, false);
    progress->SetRange(1, static_cast<int>(trips.size()));
    progress->SetPosition(1, 0);
    std::size_t total = 0;
    for (const VFileName& trip : trips)
        total += ImportTrip(kind, trip, *binding, journal, *progress);
    // One added and saved record anywhere in the batch is enough for true, so failures of single
    // trips have to be read from the journal.
    return total > 0;
}
