/*
 * Reads a trip file into a flat list of rows, each a text with a depth from 0 to 3, and works out
 * which commands its contents allow. ReadFileTree drives it: it opens the file twice, as a
 * VMainFile for the blocks and the history and as the caller's VDataSet for the parameters, then
 * writes the rows section by section through VRowWriter. Optional sections depend on a Load that
 * succeeds. FindFileContents runs near the end, while the data set is still open, and
 * GetFileCommandStates later turns its findings into states for the caller's buttons.
 */
#include "uilib/tripfiles/filetree.h"

#include "baselib/log/log.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <numbers>

namespace {

// The start point of a trip is held in radians: 0.5 is shown as 28.64789 degrees.
constexpr double RAD_TO_DEG = 180 / std::numbers::pi;

// The fold feeds the values to boost::wformat from left to right: two values give (text % a) % b.
// By default the formatter throws when the number of values differs from the placeholders, so the
// two must change together.
template <class... A>
std::wstring Format(const wchar_t* format, const A&... values)
{
    boost::wformat text(format);
    (text % ... % values);
    return text.str();
}

std::wstring Time(const VTime& time)
{
    return time.ToWStringRu(2);
}

// Appends rows at a depth, the log lines of the block walk beside them.
class VRowWriter
{
public:
    // Keeps a reference to the caller's rows, so it must not outlive them.
    explicit VRowWriter(VInfoRows& rows) : rows(rows) {}

    void Add(int depth, const std::wstring& text) { rows.push_back({text, depth}); }
    // A row that the debug log gets too.
    void AddLogged(int depth, const std::wstring& text)
    {
        Add(depth, text);
        VLogStream(LOG_LEVEL_DEBUG) << text;
    }

private:
    VInfoRows& rows;
};

std::wstring BoundariesRow(VDataSet& dataSet, bool coordinates)
{
    const std::wstring section = FormatWaySection(dataSet.GetWaySection());
    if (!coordinates)
        return L"Границы поездки: " + section;
    const double length = dataSet.GetTrailLength();
    return length > 100000 ? Format(L"Границы поездки: %s [%.0f км]", section, length / 1000)
                           : Format(L"Границы поездки: %s [%.1f км]", section, length / 1000);
}

// The words carry the closing bracket for the opening one that AddTripParameters writes: type 1
// ends up as 1 (Станция).
std::wstring DirTypeWord(int type)
{
    switch (type)
    {
    case 0:
        return L"Направление)";
    case 1:
        return L"Станция)";
    case 2:
        return L"Парк)";
    default:
        return L"Не определен)";
    }
}

// Writes the first and last value of a counter as one row. The frames are tested before the Load,
// so an empty trip loads nothing here, and the count is tested before the last index is formed
// from it. With zeroHides a counter whose two ends are both 0 gets no row, while 0 - 5 is still
// shown.
void AddCounterBounds(VRowWriter& out, VDataSet& dataSet, std::int32_t code, bool frames, const wchar_t* format,
                      bool zeroHides)
{
    if (!frames || !dataSet.Load(code))
        return;
    const VTemplateParameter<unsigned int>& values = dataSet.GetUlongParameter(code);
    if (values.GetCount() == 0)
        return;
    const unsigned int first = values.GetItem(0);
    const unsigned int last = values.GetItem(values.GetCount() - 1);
    if (zeroHides && first == 0 && last == 0)
        return;
    out.Add(2, Format(format, first, last));
}

// The caller must pass coordinates as true only when ABS_COORD is loaded and holds values, since
// its first and last items are then read without a check of the count.
void AddTripParameters(VRowWriter& out, VDataSet& dataSet, bool station, bool coordinates, std::uint64_t frames)
{
    out.Add(1, L"Дополнительные параметры поездки");
    if (!station)
    {
        // An unset type is stored as 0xFF.
        const int type = static_cast<std::int8_t>(dataSet.GetDirType());
        // The signed cast has made a stored 0xFF into -1, which takes the default word: -1 (Не
        // определен).
        out.Add(2, L"Тип направления: " + std::to_wstring(type) + L" (" + DirTypeWord(type));
    }
    if (const std::wstring machine = dataSet.GetMachineId(); !machine.empty())
        out.Add(2, Format(L"Код машины: %s", machine));
    if (const std::wstring ride = dataSet.GetRideId(); !ride.empty())
        out.Add(2, Format(L"GUID/ID фрагмента: %s : %s", ride, dataSet.GetSessionId()));
    const double latitude = dataSet.GetStartLatitude();
    const double longitude = dataSet.GetStartLongitude();
    // Zero in both is taken as no start point. A single zero, on the equator or the prime
    // meridian, is still shown.
    if (!(latitude == 0 && longitude == 0))
        out.Add(2, Format(L"Точка старта поездки: широта %.5f, долгота %.5f", latitude * RAD_TO_DEG,
                          longitude * RAD_TO_DEG));
    out.Add(2, Format(L"Количество кадров: %d", frames));
    if (coordinates)
    {
        const VTemplateParameter<double>& coord = dataSet.GetAbsCoord();
        out.Add(2, Format(L"Границы поездки в абс. координатах: %.0f - %.0f", coord.GetItem(0),
                          coord.GetItem(coord.GetCount() - 1)));
        out.Add(2, Format(L"Длина поездки: %.0f м", dataSet.GetTrailLength()));
        out.Add(2, L"Шаг измерений (см): " + coord.GetStepStatisticsText());
    }
    AddCounterBounds(out, dataSet, DPP, frames != 0, L"Границы поездки по ДПП: %u - %u", true);
    AddCounterBounds(out, dataSet, PPR_DPP, frames != 0, L"Границы поездки по ДПП ППР: %u - %u", true);
    // For this counter a range of 0 - 0 is shown, unlike the two before it.
    AddCounterBounds(out, dataSet, RA_SYSCOORD, frames != 0, L"Границы поездки по системной координате: %u - %u",
                     false);
    if (const std::wstring dfx = dataSet.GetDfxPath(); !dfx.empty())
        out.Add(2, L"Путь к файлу DFX: " + dfx);
}

// Describes one block. The title is found from the index entry before the header is read, so that
// a header that fails to load can be named in the log; such a block gets no row, and AddBlocks
// goes on to the next.
void AddBlock(VRowWriter& out, VMainFile& file, std::uint64_t index, VDataBlock& block, VProgressBox& progress)
{
    const VBlockInfo* entry = file.LoadBlock(index);
    const std::uint32_t type = entry->headerCopy.blockType;
    const std::wstring& title = GetParameterTitle(GetParameterCodeByBlockType(static_cast<std::int32_t>(type)));
    if (!block.ReadHeader(entry))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить блок данных с типом " << type << L" (" << title << L")";
        return;
    }
    progress.SetMessage(0, title);
    VLogStream(LOG_LEVEL_DEBUG) << title;
    out.Add(2, title);
    // The offset shown is where the data starts, past the block header.
    const auto offset = static_cast<std::uint32_t>(entry->offset + BLOCK_HEADER_SIZE);
    out.Add(3, Format(L"Смещение в файле: 0x%lx (%lu)", offset, offset));
    out.Add(3, Format(L"Код параметра: %u", block.GetBlockType()));
    const VTime& created = block.GetBeginTime();
    const VTime& changed = block.GetEndTime();
    if (!created.IsEmpty())
        out.Add(3, L"Дата создания блока: " + Time(created));
    // A change time that does not differ from the creation time by this test would only repeat the
    // row above, so it is left out.
    if (!changed.IsEmpty() && changed.DiffersToMinute(created))
        out.Add(3, L"Дата изменения блока: " + Time(changed));
    if (block.GetVersion().empty())
        VLogStream(LOG_LEVEL_DEBUG) << L"Версия ПМО не определена";
    else
        out.AddLogged(3, Format(L"Версия ПМО: %s", block.GetVersion()));
    if (block.GetRecordSize() != 0)
        out.Add(3, Format(L"Размер записи: %u байт", block.GetRecordSize()));
    out.AddLogged(3, Format(L"Полный размер данных: %u байт", block.GetDataSize()));
    if (block.IsPacked())
    {
        out.Add(3, Format(L"Размер на диске: %u байт [%u%%]", block.GetStoredSize(),
                          block.GetStoredSize() * 100 / block.GetDataSize()));
        out.Add(3, block.GetPackingMarker() == 1 ? L"Алгоритм архивации: zstd" : L"Алгоритм архивации: не указан");
    }
    // The header field of the record version is the one that once held the parameter code.
    out.Add(3, Format(L"Версия записи: %u", static_cast<std::uint32_t>(block.GetParameterCode())));
    // MultiData blocks leave by their own returns and never reach the element type rows below. The
    // record count is taken from the header when it stands there, which spares reading the data;
    // otherwise the whole block is read and deserialized just to count. If that gives 0 too, the
    // row is left out and only the log tells of it.
    if (block.HasExtraValue())
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Тип данных: MultiData [" << block.GetRecordCount() << L" элементов]";
        out.Add(3, L"Тип данных: MultiData");
        if (block.GetExtraValue() != 0)
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Количество записей MultiData указано в заголовке";
            out.AddLogged(3, Format(L"Количество записей: %u", block.GetExtraValue()));
            return;
        }
        VLogStream(LOG_LEVEL_DEBUG) << L"Сканирование блока MultiData";
        block.ReadBlock(entry, false);
        VMultiData data;
        data.Deserialize(block);
        VLogStream(LOG_LEVEL_DEBUG) << L"Блок загружен";
        if (const std::uint64_t count = data.GetRecCount(); count != 0)
            out.AddLogged(3, Format(L"Количество записей: %u", count));
        else
            VLogStream(LOG_LEVEL_DEBUG) << L"Количество записей MultiData не определено";
        return;
    }
    out.AddLogged(3, Format(L"Тип данных: %s", ElementTypeName(block.GetElementType())));
    if (block.GetRecordCount() != 0)
        out.AddLogged(3, Format(L"Количество записей: %u", block.GetRecordCount()));
    else
        VLogStream(LOG_LEVEL_DEBUG) << L"Количество записей неопределено";
}

// The heading and the progress range use the count taken before the walk. A fresh VDataBlock for
// each index keeps what was read for one block from carrying over to the next, and the progress
// steps even for a block that got no row.
void AddBlocks(VRowWriter& out, VMainFile& file, VProgressBox& progress)
{
    const std::uint64_t count = file.GetBlockCount();
    out.Add(1, Format(L"Измеренные параметры (всего записей: %u)", count));
    progress.SetRange(0, static_cast<int>(count));
    for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
    {
        VDataBlock block;
        AddBlock(out, file, i, block, progress);
        progress.Step(0);
    }
}

// The car rows are looked up by key among the detect options, while the settings below them are
// the options text itself, one row per line.
void AddOptions(VRowWriter& out, VDataSet& dataSet)
{
    out.Add(1, L"Вагон");
    out.Add(2, L"Номер вагона: " + GetTrailInfoText(dataSet, L"VPS"));
    out.Add(2, L"Бортовой номер: " + GetTrailInfoText(dataSet, L"VPS_NUMBER"));
    out.Add(2, L"Код в ВЕКТОН: " + GetTrailInfoText(dataSet, L"VPS_VEKTON"));
    out.Add(1, L"Настройки");
    // Split as the wide text it is: a trip and its options hold Cyrillic, which a narrow locale
    // of the process could not.
    const std::wstring& text = dataSet.GetOptionsText().GetText();
    std::wstring::size_type from = 0;
    // The text after the last line break is a row too, even when empty: "a\nb" gives two rows,
    // "a\n" gives "a" and an empty row, and an empty text gives one empty row. In the second case
    // from equals the length, which substr still accepts.
    for (;;)
    {
        const std::wstring::size_type end = text.find(L'\n', from);
        out.Add(2, text.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from));
        if (end == std::wstring::npos)
            break;
        from = end + 1;
    }
}

// The history is taken into a local object, whose records are then loaded from the main file, so
// that file must still be open. The result of the Load is not tested: the heading is written even
// for a history without records, with a count of 0.
void AddHistory(VRowWriter& out, VDataSet& dataSet, VMainFile& file)
{
    dataSet.Load(HISTORY);
    VHistory history = dataSet.GetHistory();
    history.Load(file);
    out.Add(1, Format(L"История операций (записей: %u)", history.GetCount()));
    for (std::size_t i = 0; i < history.GetCount(); ++i)
    {
        const VOperationRecord& record = history.GetItem(i);
        out.Add(2, Format(L"%s - %s", Time(record.time), record.GetText()));
    }
}

// A list that loads but is empty counts as absent. The Load has to stand first, since the list is
// asked for only once it succeeded; HasRails follows the same rule.
bool HasEntries(VDataSet& dataSet, std::int32_t code)
{
    return dataSet.Load(code) && dataSet.GetZazorList(code).GetCount() != 0;
}

bool HasRails(VDataSet& dataSet, std::int32_t code)
{
    return dataSet.Load(code) && dataSet.GetRailLengths(code).GetCount() != 0;
}

} // namespace

// Works on the findings alone and reads no file. With gaps but no RA_SYSCOORD, complexJoints and
// correctGaps are on and avikonImages is off; with rail lengths as the only finding, correctGaps
// alone is on.
VFileCommandStates GetFileCommandStates(const VFileContents& contents)
{
    VFileCommandStates states;
    states.importMeasurements = contents.sideFiles || contents.sysCoord;
    states.avikonImages = contents.gaps && contents.sysCoord;
    states.complexJoints = contents.gaps;
    states.correctGaps = contents.gaps || contents.railLengths;
    states.correctOversteps = contents.oversteps;
    states.cameras = contents.dppAndPprDpp;
    return states;
}

// Needs an open data set, because the answers come from trying to load the parameters. Gaps are
// looked for in eight lists, and the first one with entries ends the search, so the lists after it
// are not loaded here.
VFileContents FindFileContents(VDataSet& dataSet)
{
    VFileContents contents;
    contents.oversteps = dataSet.Load(OVRS3);
    for (const std::int32_t code : {ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT, PPR_ZAZOR_LEFT,
                                    PPR_ZAZOR_RIGHT, RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT})
        if (HasEntries(dataSet, code))
        {
            contents.gaps = true;
            break;
        }
    contents.railLengths = HasRails(dataSet, RAIL_LEN_LEFT) || HasRails(dataSet, RAIL_LEN_RIGHT);
    contents.sideFiles = (dataSet.Load(LSF_INDEX_LEFT) && dataSet.Load(LSF_NAME_RIGHT)) ||
                         (dataSet.Load(LSF_INDEX_RIGHT) && dataSet.Load(LSF_NAME_LEFT));
    contents.sysCoord = dataSet.Load(RA_SYSCOORD);
    contents.dppAndPprDpp = dataSet.Load(DPP) && dataSet.Load(PPR_DPP);
    return contents;
}

// A missing option gives a readable text instead of an empty one, so AddOptions can write the
// result as it is.
std::wstring GetTrailInfoText(VDataSet& dataSet, const std::wstring& key)
{
    const VDetectOptions& options = dataSet.GetDetectOptions();
    if (!options.HasOption(key))
        return L"Опция недоступна";
    return options.GetOption(key).GetValue();
}

// The old rows are cleared only after both opens, and the station flag, the contents and the way
// are set only at the end. An exception in between leaves the rows written so far, with those
// three still from the previous reading; VFileInfoDialog::ReadFile shows such rows and passes the
// exception on.
void ReadFileTree(const VFileName& file, VDataSet& dataSet, const VTripProgressFactory& newProgress, VFileTree& tree)
{
    VProgressBox progress(newProgress(1, L"Сканирование файла: " + file.GetName(), false));
    progress.SetMessage(0, L"Подготовка файла");
    VMainFile mainFile;
    mainFile.Open(file.GetPath(), 1);
    dataSet.Open(file, 1);

    tree.rows.clear();
    VRowWriter out(tree.rows);
    out.Add(0, file.GetPath());
    // The integer division drops the remainder: 5000000 bytes are shown as 4, and a file under
    // 1048576 bytes as 0.
    out.Add(1, Format(L"Размер файла на диске: %u Мб", static_cast<std::uint64_t>(file.GetFileSize()) / 1048576));
    const bool station = dataSet.IsStation();
    if (station)
    {
        out.Add(1, Format(L"Станция: %s (%s)", dataSet.GetDirName(), dataSet.GetStationCode()));
        out.Add(1, L"Парк: " + dataSet.GetPeregon());
        out.Add(1, L"Путь: " + dataSet.GetWayCode());
    }
    else
    {
        out.Add(1, Format(L"Направление/путь: %s-%s (%s)", dataSet.GetDirCode(), dataSet.GetWayCode(),
                          dataSet.GetDirName()));
        out.Add(1, L"Перегон: " + dataSet.GetPeregon());
    }
    // This flag guards the later reads of ABS_COORD by index, so it asks for frames as well as for
    // the parameter.
    const bool coordinates = dataSet.Load(ABS_COORD) && dataSet.GetFrameCount() != 0;
    out.Add(1, BoundariesRow(dataSet, coordinates));
    const std::wstring road = dataSet.GetRoadNumber();
    out.Add(1, road == L"0" ? std::wstring(L"Номер дороги: не указан") : Format(L"Номер дороги: %s", road));
    const bool addon = dataSet.Load(HEADER_ADDON);
    if (addon)
    {
        std::wstring car = dataSet.GetVps();
        // A car A with the board number 12 gives A :: борт.номер 12. With an empty car the
        // separator is dropped too, and with both empty the row is left out.
        if (const std::wstring board = dataSet.GetBoardNumber(); !board.empty())
            car += (car.empty() ? L"" : L" :: ") + std::wstring(L"борт.номер ") + board;
        if (!car.empty())
            out.Add(1, L"ВПС: " + car);
        if (const std::wstring chief = dataSet.GetChief(); !chief.empty())
            out.Add(1, L"Начальник смены: " + chief);
        if (const std::wstring accompanied = dataSet.GetAccompanied(); !accompanied.empty())
            out.Add(1, L"Сопровождающие: " + accompanied);
    }
    out.Add(1, L"Направление движения: " + DirectionName(dataSet.GetMoveDirection()));
    if (const int orientation = dataSet.GetCarOrientation(); orientation != 0)
        out.Add(1, L"Ориентация вагона (знак скорости): " + MoveDirectionName(orientation));
    out.Add(1, Format(L"Тип проезда: %s", RideKindName(dataSet.GetTrailType())));
    out.Add(1, L"Источник данных: " + dataSet.GetDataSource());
    out.Add(1, L"Время начала поездки: " + Time(dataSet.GetHeader().GetTripDate()));
    // Frame 0 stands for no change of date. The frame is an index into the coordinates, so the row
    // also needs them loaded.
    if (const std::size_t frame = dataSet.GetDateChangeFrame(); frame != 0 && coordinates)
    {
        // Numbered as the boundaries are: by the working information when it is loaded.
        const VAprinfo& aprinfo = dataSet.GetAprinfo().IsLoaded() ? dataSet.GetAprinfo() : dataSet.GetStoredAprinfo();
        out.Add(1, L"Точка смены даты: " + WayCoordToString(aprinfo.GetRealCoord(dataSet.GetAbsCoord().GetItem(frame))));
    }
    out.Add(1, L"Время создания файла: " + Time(dataSet.GetCreationTime()));
    out.Add(1, L"Время обновления файла: " + Time(dataSet.GetUpdateTime()));
    // The instruction is read from the overstep analysis, so it is asked for only once OVRS3 has
    // loaded.
    const bool oversteps = dataSet.Load(OVRS3);
    if (oversteps)
        out.Add(1, L"Инструкция по расшифровке: " + GetInstructionName(dataSet.GetOverstepAnalysis().GetInstruction()));
    if (addon)
    {
        out.Add(1, L"Файл записан в программе версии: " + dataSet.GetProgVersion());
        if (const std::wstring vendor = dataSet.GetVpsVendor(); !vendor.empty())
            out.Add(1, L"Производитель вагона: " + vendor);
        if (const std::wstring model = dataSet.GetVpsModel(); !model.empty())
            out.Add(1, L"Модель вагона: " + model);
    }
    AddTripParameters(out, dataSet, station, coordinates, dataSet.GetFrameCount());
    AddBlocks(out, mainFile, progress);
    if (dataSet.Load(OPTIONS))
        AddOptions(out, dataSet);
    AddHistory(out, dataSet, mainFile);

    tree.isStationTrail = station;
    // Tries further loads, so it has to come before CloseFile. Afterwards the data set is left
    // closed, and a caller that wants to read more must open it again, as
    // VFileInfoDialog::OpenDataSet does.
    tree.contents = FindFileContents(dataSet);
    tree.trailWay = VWaySectionEntry{dataSet.GetDirCode(), dataSet.GetWayCode(), dataSet.GetWaySection()};
    dataSet.CloseFile();
}
