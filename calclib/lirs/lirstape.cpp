/*
 * Exports the measured channels as binary tape files, one per kilometre section, with tapeinfo.csv
 * describing the sections. PrepareTape picks the gauge and wear sources, loads the parameters and
 * leaves the wear codes and the additional-tape flag in the processor for ProcessTape. ProcessTape
 * then cuts the trip into sections, encodes each frame as a record of 16-bit fields and registers
 * the files it finished. The main tape is required and its failure throws, while the additional
 * tape is optional and its failures are logged.
 */
#include "calclib/lirs/lirstape.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirskmsections.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/lirs/lirstapefields.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <array>
#include <span>
#include <vector>

namespace {

const wchar_t* const TAPE_OBJECT = L"Файл параметров ГРК";
constexpr std::size_t TAPE_FIELDS = 6;
constexpr std::size_t EXTRA_FIELDS = 11;
constexpr float GAUGE_NORM = 1520.0f;

// One field of a record: the channel's value at a frame, no value where the channel is flagged
// corrupt or has no value.
class VTapeChannel
{
public:
    // Keeps a reference to the parameter and a view of its values, so the parameter must stay
    // loaded and unchanged while the channel is in use.
    VTapeChannel(const VParameter& parameter, std::int32_t code, float offset = 0)
        : parameter(parameter), values(parameter.GetValues()), encoder(GetParameterTitle(code), 100.0f, offset)
    {
    }

    std::uint16_t Field(std::size_t frame)
    {
        // A frame past the end of the values is treated like a corrupt one, so a channel shorter
        // than the trip still fills its place in the record.
        if (frame >= values.size() || parameter.IsCorrupt(frame))
            return LIRS_NO_VALUE;
        return encoder.Encode(values[frame]);
    }

private:
    const VParameter& parameter;
    std::span<const float> values;
    VLIRS_FieldEncoder encoder;
};

// The records of one data file, built in memory and written at once.
class VRecordBuffer
{
public:
    explicit VRecordBuffer(std::size_t fields) : fields(fields) {}

    // Makes room for whole records at two bytes a field: 100 frames of 6 fields take 1200 bytes.
    // It also rewinds the write position, so one buffer serves section after section.
    void Reserve(std::size_t frames)
    {
        bytes.resize(frames * fields * 2);
        size = 0;
    }
    // Does not check the room left, so Reserve must have been called for at least as many records
    // as are put.
    void Put(std::uint16_t field)
    {
        PutLirsField(bytes.data() + size, field);
        size += 2;
    }
    // Fills one whole record, which keeps the frames after it at their proper offset.
    void PutNoValues()
    {
        for (std::size_t i = 0; i < fields; ++i)
            Put(LIRS_NO_VALUE);
    }
    const char* GetBytes() const { return bytes.data(); }
    std::size_t GetSize() const { return size; }

private:
    std::size_t fields;
    std::string bytes;
    std::size_t size = 0;
};

[[noreturn]] void RefuseTape()
{
    throw VSimpleException(L"Ошибка", L"Не удалось создать файл tape.dat", V_SOURCE);
}

// The channels of the additional record, in its order.
std::array<std::int32_t, EXTRA_FIELDS> ExtraCodes(std::int32_t wearLeft, std::int32_t wearRight)
{
    // This order is the layout of the additional record. PrepareTape uses the same list to load
    // the channels, so the two can't drift apart.
    return {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, wearLeft,     wearRight,
            REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT, SPEED};
}

// The pattern receives the kilometre first and the running number second.
std::wstring FileName(const wchar_t* pattern, std::int32_t km, std::uint16_t number)
{
    return (ClassicFormat(pattern) % km % number).str();
}

} // namespace

VLIRS_Processor::TapeinfoCsv::TapeinfoCsv(VLIRS_Processor& processor, double step)
    : processor(processor), table(processor.PackageInfo, processor.packageFiles, processor.workFolder, L"tapeinfo.csv"),
      direction(processor.dataSet->GetDirCode()), way(processor.dataSet->GetWayCode()), step(step)
{
    table.WriteHeader({L"Direction", L"Way", L"num", L"Km", L"m", L"sm", L"deltaT", L"normw", L"iscoord", L"nextnum",
                       L"fname", L"Lat", L"Lon", L"Alt"});
}

void VLIRS_Processor::TapeinfoCsv::AddSection(const std::wstring& name, const VWayCoord& coord,
                                              const VGpsPoint& point)
{
    // The row shows the number before the increment and, as nextnum, the one after it: with the
    // counter at 4 they are 4 and 5.
    const std::uint64_t number = counter++;
    // The step is turned from metres into centimetres, so 0.25 becomes 25.0. Centimetre 0 and
    // gauge norm 1520 are constants, and iscoord stays empty.
    table << VLIRS_CSV::Cell(direction) << L';' << VLIRS_CSV::Cell(way) << L';' << number << L';' << coord.km << L';'
          << FixedText(coord.m, 0) << L";0;" << FixedText(step * 100, 1)
          << L";1520;;" << counter << L';' << name << L';' << FormatLatLonAlt(point, false) << L'\n';
}

void VLIRS_Processor::TapeinfoCsv::Close()
{
    table.Close(L"файл описания участков данных ГРК");
    static const std::pair<const wchar_t*, const wchar_t*> COLUMNS[] = {
        {L"Direction", L"Направление/Станция"},
        {L"Way", L"Номер пути"},
        {L"num", L"Порядковый номер участка ленты"},
        {L"Km", L"Километр начала участка ленты"},
        {L"m", L"Метр начала участка ленты"},
        {L"sm", L"Сантиметр начала участка ленты"},
        {L"deltaT", L"Дискретность участка ленты, см"},
        {L"normw", L"Норма ширины колеи"},
        {L"iscoord", L"Наличие корректировок координаты на участке"},
        {L"nextnum", L"Номер следующего участка"},
        {L"fname", L"Ссылка на файл участка ленты"},
    };
    for (const auto& [name, description] : COLUMNS)
        processor.AddColumn(name, description);
    processor.AddCoordColumns();
}

// A zero `prm_width` means the gauge channel is not known yet and is chosen from the speed during
// the export.
void VLIRS_Processor::ProcessTape(std::int32_t prm_width)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"ProcessTape(): prm_width = " << (prm_width ? GetParameterName(prm_width) : L"");
    TapeinfoDat tape;
    TapeinfoDat extra;
    // A step needs two frames: a trip of one has step 0, one without frames the header line alone.
    const VTemplateParameter<double>& absCoord = dataSet->GetAbsCoord();
    TapeinfoCsv info(*this, absCoord.GetCount() > 1 ? absCoord.GetAverageStep() : 0);

    VDataSet& data = *dataSet;
    std::vector<VTapeChannel> tapeChannels;
    tapeChannels.reserve(TAPE_FIELDS);
    for (const std::int32_t code : {LEVEL, RICH_LEFT, RICH_RIGHT})
        tapeChannels.emplace_back(data.GetParameter(code), code);
    // The gauge waits for its code when the speed chooses it.
    std::optional<VTapeChannel> gauge;
    // The gauge is the one channel given an offset, its norm of 1520; the others use the default
    // 0.
    if (prm_width)
        gauge.emplace(data.GetParameter(prm_width), prm_width, GAUGE_NORM);
    // Kept apart from the first three channels because the gauge is written between the two
    // groups.
    std::array<VTapeChannel, 2> pits{VTapeChannel(data.GetParameter(PIT_LEFT), PIT_LEFT),
                                     VTapeChannel(data.GetParameter(PIT_RIGHT), PIT_RIGHT)};
    std::vector<VTapeChannel> extraChannels;
    if (extraTapeLoaded)
    {
        extraChannels.reserve(EXTRA_FIELDS);
        for (const std::int32_t code : ExtraCodes(wearCodeLeft, wearCodeRight))
            extraChannels.emplace_back(data.GetParameter(code), code);
    }

    VRecordBuffer tapeRecords(TAPE_FIELDS);
    VRecordBuffer extraRecords(EXTRA_FIELDS);
    // Runs over the whole trip and not per kilometre, so two sections of kilometre 12 get
    // different names, such as tape_12_0.dat and tape_12_1.dat.
    std::uint16_t number = 0;
    for (const VLIRS_KmSection& section : CutKmSections(data, PackageInfo.repairSection))
    {
        const std::int32_t km = section.start.km;
        const std::wstring name = FileName(L"tape_%d_%d.dat", km, number);
        // Without the main file the export can't go on, so this throws; the additional file below
        // is only logged and is tried again for the next section.
        if (!tape.Open(workFolder + WStringToUtf8(name)))
            RefuseTape();
        info.AddSection(name, section.start, data.GetGpsPointAt(section.first));
        const std::wstring extraName = FileName(L"add_tape_%d_%d.dat", km, number);
        bool extraOpen = false;
        if (extraTapeLoaded)
        {
            extraOpen = extra.Open(workFolder + WStringToUtf8(extraName));
            if (!extraOpen)
                VLogStream(LOG_LEVEL_ERROR) << L"Ошибка: Не удалось создать файл add_tape.dat";
        }
        ++number;

        // The sections are half-open while the flags are asked up to the last frame, hence end -
        // 1, which needs a section of at least one frame. The result stays empty when no sideways
        // are loaded.
        const std::vector<bool> crossovers =
            sidewaysLoaded ? data.GetSideways().GetCrossoverFlags(section.first, section.end - 1) : std::vector<bool>();
        tapeRecords.Reserve(section.end - section.first);
        extraRecords.Reserve(extraOpen ? section.end - section.first : 0);
        for (std::size_t i = section.first; i < section.end; ++i)
        {
            // The flags count from the start of the section: frame 5200 of a section starting at
            // 5000 reads flag 200.
            const bool onCrossover = !crossovers.empty() && crossovers[i - section.first];
            if (onCrossover)
                tapeRecords.PutNoValues();
            else
            {
                // Decided once, at the first frame off a crossover, and kept for all later
                // sections. A positive speed takes WIDTH_BACK; zero or a negative one takes
                // WIDTH_FRONT.
                if (!gauge)
                {
                    const std::int32_t code = data.GetParameter(SPEED).GetItem(i) > 0 ? WIDTH_BACK : WIDTH_FRONT;
                    gauge.emplace(data.GetParameter(code), code, GAUGE_NORM);
                }
                // The field order of the main record is level, left and right RICH, gauge, left
                // and right pit: six in all, matching TAPE_FIELDS.
                for (VTapeChannel& channel : tapeChannels)
                    tapeRecords.Put(channel.Field(i));
                tapeRecords.Put(gauge->Field(i));
                for (VTapeChannel& channel : pits)
                    tapeRecords.Put(channel.Field(i));
            }
            if (!extraOpen)
                continue;
            // The additional tape blanks the same crossover frames, so record i of both files
            // belongs to the same frame.
            if (onCrossover)
                extraRecords.PutNoValues();
            else
                for (VTapeChannel& channel : extraChannels)
                    extraRecords.Put(channel.Field(i));
        }

        // Each file is registered once it is in place, so a file that failed is never listed.
        tape.Write(tapeRecords.GetBytes(), tapeRecords.GetSize());
        if (!tape.Close())
            RefuseTape();
        packageFiles.push_back(name);
        AddBlockFile(km, name, TAPE_OBJECT, L"dat", L"Данные");
        if (!extraOpen)
            continue;
        extra.Write(extraRecords.GetBytes(), extraRecords.GetSize());
        // A failed additional file is left out of the lists, and the main file of this section,
        // already registered, stays.
        if (!extra.Close())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка: Не удалось создать файл add_tape.dat";
            continue;
        }
        packageFiles.push_back(extraName);
        AddBlockFile(km, extraName, TAPE_OBJECT, L"dat", L"Данные");
    }
    info.Close();
}

// Nothing is exported unless all the main parameters load. An additional parameter that fails to
// load only switches the additional tape off.
void VLIRS_Processor::PrepareTape()
{
    VDataSet& data = *dataSet;
    std::vector<std::int32_t> codes{LEVEL, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};
    const VOption& widthSource = data.GetDetectOptions().GetOption(L"WIDTH_SOURCE");
    // Stays 0 when the option matches none of the four named sources, which selects the automatic
    // choice by speed.
    std::int32_t gaugeCode = 0;
    if (widthSource.IsValue(L"спереди"))
        gaugeCode = WIDTH_FRONT;
    else if (widthSource.IsValue(L"сзади"))
        gaugeCode = WIDTH_BACK;
    else if (widthSource.IsValue(L"ППР"))
        gaugeCode = PPR_WIDTH;
    else if (widthSource.IsValue(L"стандарт"))
        gaugeCode = WIDTH;
    static const std::int32_t AUTOMATIC_CODES[] = {SPEED, WIDTH_FRONT, WIDTH_BACK};
    // Lives until this method returns, so it outlasts the ProcessTape call, whose channels refer
    // to the loaded parameters.
    VLIRS_ParameterScope channels(data, {});
    if (gaugeCode)
        codes.push_back(gaugeCode);
    else
    {
        // All three are registered before the first is loaded, so the scope knows them even when a
        // load fails and the method leaves early.
        for (const std::int32_t code : AUTOMATIC_CODES)
            channels.Add(code);
        // The automatic choice needs the speed and both gauges, since which gauge is used is not
        // known until the frames are read.
        for (const std::int32_t code : AUTOMATIC_CODES)
            if (!data.Load(code))
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Для автоматического определения источника ШК требуются Скорость "
                                               L"вагона, ШК сзади и ШК спереди. Лента не выгружена.";
                ShowMessage(L"Ошибка", L"Для автоматического определения источника ШК требуются\n"
                                       L"Скорость вагона, ШК сзади и ШК спереди.\n"
                                       L"Лента не выгружена.\n"
                                       L"\n"
                                       L"Вы можете выбрать Источник ШК вручную в настройках расшифровки.");
                return;
            }
    }

    for (const std::int32_t code : codes)
        channels.Add(code);
    bool loaded = true;
    // Stops at the first failure, and then neither tape is written.
    for (const std::int32_t code : codes)
        if (!LoadOrShow(code))
        {
            loaded = false;
            break;
        }
    if (loaded)
    {
        const VOption& wearSource = data.GetDetectOptions().GetOption(L"WEAR_SOURCE");
        if (wearSource.IsValue(L"ППР"))
            wearCodeLeft = PPR_IZN_LEFT;
        else if (wearSource.IsValue(L"ППР по рабочей грани"))
            wearCodeLeft = PPR_IZN_INT_LEFT;
        else
            wearCodeLeft = WEAR_LEFT;
        // Relies on the right-rail code following the left-rail code directly for each of the
        // three wear sources.
        wearCodeRight = wearCodeLeft + 1;
        // Set before the attempt and cleared by the first parameter that fails. The wear codes
        // must be final by now, as ExtraCodes puts them in the list.
        extraTapeLoaded = true;
        for (const std::int32_t code : ExtraCodes(wearCodeLeft, wearCodeRight))
            if (!data.Load(code))
            {
                extraTapeLoaded = false;
                break;
            }
        if (!extraTapeLoaded)
            VLogStream(LOG_LEVEL_ERROR)
                << L"Ошибка загрузки дополнительных параметров. Лента дополнительных параметров не выгружена.";
        // Runs whether or not the additional channels loaded; the flag tells it which tapes to
        // write.
        ProcessTape(gaugeCode);
    }
}
