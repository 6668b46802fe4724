/*
 * Reads a key/value store from the fuzz input, gives it to a long-lived processor as its repair
 * estimation and runs the listed writers into an emptied package folder. The files a writer lists
 * in packageFiles are then looked up, and the tables among them are split into lines whose field
 * counts must agree. Because the processor outlives a run, Run resets its folder, store, repair
 * section and package lists before they are used again. The seeds are stores filled through
 * VMultiData and saved, so they have the form Run loads.
 */
#include "calclib/fuzz/lirsfpofuzz.h"

#include "baselib/helpers/imagehandlers.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <wx/imagbmp.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The repair-assessment writers, in the order of their packages; a writer added here is fuzzed.
const std::vector<void (VLIRS_Processor::*)()> WRITERS = {
    &VLIRS_Processor::WriteDeviationsFpo,   &VLIRS_Processor::WriteTapeDuplicates,
    &VLIRS_Processor::WriteCurvesTableFpo,  &VLIRS_Processor::WriteElementTableFpo,
    &VLIRS_Processor::WritePicketTableFpo,  &VLIRS_Processor::WriteWearSectionsFpo,
};

// The field count a table's header fixes, where the receiver's layout is known.
const std::map<std::wstring, std::size_t> HEADER_FIELDS = {
    {L"deviations.csv", 24}, {L"curvestable.csv", 69}, {L"element.csv", 72},
    {L"picket.csv", 11},     {L"wearsections.csv", 9},
};

// The tape duplicates are decoded and saved by the image library, the seeds' pictures made by it.
void StartImageLibrary()
{
    // Set up at the first call and kept until the process ends. Both Processor and
    // MakeLirsFpoSeeds call this function, so either may come first.
    static wxInitializer wx;
    RegisterJpegPngHandlers();
}

// One processor over a short trip of the fixture way for the whole run: opening the trip is not
// what is fuzzed.
VLIRS_Processor& Processor()
{
    // Filled as the last step of the set-up: if writing the trip throws, the pointer stays null
    // and the next call starts over.
    static std::unique_ptr<VLIRS_Processor> processor;
    if (!processor)
    {
        StartImageLibrary();
        const fs::path folder = ScratchFolderOfProcess("lirsfpo");
        VLirsTripSpec spec;
        spec.trip.length = 200;
        const std::wstring trip = FromFsPath(folder / "trip.t6f");
        WriteLirsTrip(trip, spec);
        processor = std::make_unique<VLIRS_Processor>(trip, FromFsPath(folder));
    }
    return *processor;
}

// The field count of every line of a table (";" outside double quotes; a quoted cell may hold a
// line end); false, with the failure, when the table does not end its last line.
bool CountFields(const std::string& table, std::vector<std::size_t>& counts, std::string& failure)
{
    // A doubled quote inside a quoted cell needs no case of its own, since it flips the flag
    // twice: "a""b" flips it four times and ends outside.
    bool quoted = false;
    // Starts at 1 because a line has one field more than it has separators: a;b;c gives 3.
    std::size_t fields = 1;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const char c = table[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ';')
            ++fields;
        else if (!quoted && c == '\r' && i + 1 < table.size() && table[i + 1] == '\n')
        {
            counts.push_back(fields);
            fields = 1;
            // Steps over the line feed of the pair, which the next round would otherwise take for
            // a bare line break.
            ++i;
        }
        else if (!quoted && (c == '\r' || c == '\n'))
        {
            failure = "a bare line break outside a quoted cell";
            return false;
        }
    }
    if (quoted || fields != 1)
    {
        failure = "the last line is not ended";
        return false;
    }
    return true;
}

// Stops at the first problem and leaves it in outcome.failure, which Run looks at after each file.
// The name is appended to the folder as plain text, so the folder has to end with a slash.
void CheckTable(const std::string& folder, const std::wstring& name, VFuzzOutcome& outcome)
{
    // Binary mode keeps the line ends as written. On Windows text mode would turn each pair into a
    // lone line feed, which CountFields refuses.
    std::ifstream in(fs::u8path(folder + WStringToUtf8(name)), std::ios::binary);
    if (!in)
    {
        outcome.failure = "a listed file is missing: " + WStringToUtf8(name);
        return;
    }
    const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::size_t> counts;
    std::string failure;
    if (!CountFields(table, counts, failure))
    {
        outcome.failure = WStringToUtf8(name) + ": " + failure;
        return;
    }
    // An empty file passes CountFields without giving a count, and the front() calls below need at
    // least one.
    if (counts.empty())
    {
        outcome.failure = WStringToUtf8(name) + ": no header line";
        return;
    }
    // A table whose name is not in the map is held just to its own header, by the loop below.
    const auto fixed = HEADER_FIELDS.find(name);
    if (fixed != HEADER_FIELDS.end() && counts.front() != fixed->second)
    {
        outcome.failure = WStringToUtf8(name) + ": the header has " + std::to_string(counts.front()) + " fields";
        return;
    }
    for (std::size_t line = 1; line < counts.size(); ++line)
    {
        if (counts[line] != counts.front())
        {
            outcome.failure = WStringToUtf8(name) + ": line " + std::to_string(line + 1) + " has " +
                              std::to_string(counts[line]) + " fields, the header " + std::to_string(counts.front());
            return;
        }
    }
    outcome.reached.insert(counts.size() > 1 ? "records written" : "header alone");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VMultiData store;
    bool whole = false;
    {
        // The inner scope ends the scratch file's life before the writers start; store and whole
        // are declared outside it to outlast it.
        const VScratchFile input(".mdt", data, size);
        whole = store.LoadFile(VFileName(input.GetPath()));
    }
    // What a damaged file gave is written as well: the writers must bear any store.
    outcome.reached.insert(whole ? "store read" : "store read in part");
    VLIRS_Processor& processor = Processor();
    const fs::path package = ScratchFolderOfProcess("lirsfpo") / "package";
    // Without emptying the folder, a file left by an earlier input could pass for one that a
    // writer listed but did not write in this run.
    fs::remove_all(package);
    fs::create_directories(package);
    // The closing slash is the one CheckTable relies on when it joins folder and name.
    processor.workFolder = WStringToUtf8(FromFsPath(package)) + "/";
    processor.dataSet->GetRepairEstimation() = store;
    // The repair section, when the store gives one, is the range of the tape duplicates.
    processor.ClearRepairSection();
    // With the old section cleared first, a store that gives none does not inherit the range of
    // the previous input.
    processor.SetRepairSection(store);
    for (const auto write : WRITERS)
    {
        // Emptied before each writer, so the names checked below are those of this writer alone,
        // and a non-empty list after WriteTapeDuplicates means that it listed something.
        processor.packageFiles.clear();
        processor.ClearPackageInfo();
        (processor.*write)();
        if (write == &VLIRS_Processor::WriteTapeDuplicates && !processor.packageFiles.empty())
            outcome.reached.insert("duplicates saved");
        for (const std::wstring& name : processor.packageFiles)
        {
            // Tables are opened and counted; a listed file with another ending just has to exist
            // as a regular file.
            if (name.ends_with(L".csv"))
                CheckTable(processor.workFolder, name, outcome);
            else if (!fs::is_regular_file(package / fs::u8path(WStringToUtf8(name))))
                outcome.failure = "a listed file is missing: " + WStringToUtf8(name);
            // Ends the run at the first failure, before a later file could overwrite its text.
            if (!outcome.failure.empty())
                return;
        }
    }
}

// The bytes of the store's stand-alone file.
std::string StoreFile(const VMultiData& store)
{
    // Goes through a real file and back because Run loads its input from a file as well. A failed
    // save throws, so no seed is made from a partial store.
    const VScratchFile file(".mdt");
    if (!store.SaveFile(VFileName(file.GetPath())))
        throw std::runtime_error("cannot save a seed store");
    return file.ReadBytes();
}

// Records count from 0, so with a recCount of 3 the indexes are 0 to 2.
std::wstring Key(std::uint64_t index, const std::wstring& field)
{
    return MakeMultiDataKey(L"grkfpo.deviations", index, field);
}

} // namespace

VFuzzOutcome FuzzLirsFpo(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "repair-assessment export", data, size);
}

std::vector<VFuzzSeed> MakeLirsFpoSeeds()
{
    std::vector<VFuzzSeed> seeds;
    VMultiData records;
    // Record 0 is filled in widely, record 1 has just a dcode and record 2 a few fields, so the
    // writers also meet records with most keys absent.
    records.SetInt(L"grkfpo.deviations.recCount", 3);
    records.SetInt(Key(0, L"dcode"), 90);
    records.SetString(Key(0, L"Direction"), L"12345");
    records.SetString(Key(0, L"way"), L"1");
    records.SetInt(Key(0, L"km"), 712);
    records.SetDouble(Key(0, L"m"), 500.5);
    records.SetDouble(Key(0, L"dlen"), 12.4);
    records.SetString(Key(0, L"dtype"), L"Нер.Проф.");
    records.SetInt(Key(0, L"pdcount"), 2);
    records.SetString(Key(0, L"Step"), L"3");
    records.SetDouble(Key(0, L"pampl"), 25.5);
    records.SetSpeeds(Key(0, L"pspeedogr"), VSpeeds(60, 40));
    records.SetInt(Key(0, L"pthread"), -1);
    // One cell with a separator, double quotes and a line end, the three things CountFields has to
    // tell from the table's own.
    records.SetString(Key(0, L"corr"), L"причина; \"в кавычках\"\r\nвторая строка");
    records.SetString(Key(0, L"Type_corr"), L"У");
    records.SetInt(Key(0, L"OBall"), 50);
    records.SetDouble(Key(0, L"norma"), 10);
    for (const wchar_t* flag : {L"ismost", L"isstr", L"isstk", L"iskriv"})
        records.SetInt(Key(0, flag), 1);
    records.SetDouble(Key(0, L"Lat"), 55.75);
    records.SetDouble(Key(0, L"Long"), 37.62);
    records.SetDouble(Key(0, L"Alt"), 150);
    records.SetInt(Key(1, L"dcode"), 53);
    records.SetInt(Key(2, L"dcode"), 10012);
    records.SetInt(Key(2, L"pthread"), 5);
    records.SetString(Key(2, L"dtype"), L"\"");
    // The fixture trip of 200 m lies on km 12; a repair section over kms 12 to 14 with pictures
    // of km 12 (good), km 13 (announcing 60000 × 60000 pixels) and km 14 (a bitmap).
    records.SetInt(L"repair.start.km", 12);
    records.SetDouble(L"repair.start.m", 100);
    records.SetInt(L"repair.end.km", 14);
    records.SetDouble(L"repair.end.m", 0);
    StartImageLibrary();
    // A real 12 × 8 picture, whose bytes are changed further down to make the one of km 13.
    std::vector<std::uint8_t> png = MakePng(12, 8);
    VMultiDataValue picture;
    picture.type = MULTIDATA_PICTURE;
    picture.picture.Set(png.data(), png.size(), L"image/png", 0, 0, VTime(), 0);
    records.Set(L"grkfpo.tapedup.12", picture);
    for (int i = 0; i < 4; ++i)
    {
        // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, highest byte first.
        // 60000 is 0xEA60, so the shifts by 24, 16, 8 and 0 write 00 00 EA 60 into both; the pixel
        // data stays that of the small picture.
        png[16 + i] = static_cast<std::uint8_t>(60000 >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(60000 >> (24 - 8 * i));
    }
    picture.picture.Set(png.data(), png.size(), L"image/png", 0, 0, VTime(), 0);
    records.Set(L"grkfpo.tapedup.13", picture);
    // Km 14 in a form named by neither PNG nor JPEG: its size read from the bitmap's header.
    wxImage bitmap(6, 4);
    wxMemoryOutputStream bitmapBytes;
    wxBMPHandler().SaveFile(&bitmap, bitmapBytes, false);
    std::vector<std::uint8_t> bmp(bitmapBytes.GetSize());
    bitmapBytes.CopyTo(bmp.data(), bmp.size());
    picture.picture.Set(bmp.data(), bmp.size(), L"image/bmp", 0, 0, VTime(), 0);
    records.Set(L"grkfpo.tapedup.14", picture);
    seeds.push_back({"records-of-every-field.mdt", StoreFile(records)});

    // The curve tables: texts that need quoting, values of the other type, and records past the
    // last one that carries a key.
    VMultiData curves;
    curves.SetInt(L"ctrfpo.curvestable.recCount", 2);
    curves.SetString(MakeMultiDataKey(L"ctrfpo.curvestable", 0, L"Direction"), L"12;345");
    curves.SetString(MakeMultiDataKey(L"ctrfpo.curvestable", 0, L"Rix"), L"\"левая\"\r\n");
    curves.SetDouble(MakeMultiDataKey(L"ctrfpo.curvestable", 1, L"id"), 2);
    curves.SetInt(L"ctrfpo.element.recCount", 2);
    curves.SetDouble(MakeMultiDataKey(L"ctrfpo.element", 0, L"RBM"), 999.5);
    curves.SetInt(MakeMultiDataKey(L"ctrfpo.element", 0, L"RLen"), 7);
    // Still finite as a double, yet 301 digits long if written without an exponent.
    curves.SetDouble(MakeMultiDataKey(L"ctrfpo.element", 1, L"F"), 1e300);
    // The count takes in records 0 to 2, but record 1 gets no key, which leaves a gap between two
    // filled ones.
    curves.SetInt(L"ctrfpo.picket.recCount", 3);
    curves.SetInt(MakeMultiDataKey(L"ctrfpo.picket", 0, L"izn_s"), 5);
    curves.SetDouble(MakeMultiDataKey(L"ctrfpo.picket", 2, L"Smax"), -1e308);
    curves.SetInt(L"ctrfpo.wearsections.recCount", 3);
    curves.SetString(MakeMultiDataKey(L"ctrfpo.wearsections", 0, L"Thread"), L"Пра;вая");
    curves.SetString(MakeMultiDataKey(L"ctrfpo.wearsections", 1, L"Thread"), L"\"\n;\r");
    // The smallest 64-bit integer, written as a subtraction because 9223372036854775808 does not
    // fit a signed literal before the minus is applied.
    curves.SetInt(MakeMultiDataKey(L"ctrfpo.wearsections", 2, L"S_Km"), -9223372036854775807 - 1);
    seeds.push_back({"curve-records.mdt", StoreFile(curves)});
    VMultiData curveCounts;
    for (const wchar_t* table : {L"curvestable", L"element", L"picket", L"wearsections"})
    {
        const std::wstring prefix = std::wstring(L"ctrfpo.") + table;
        // The picket table gets the negative count and the other three the huge one, while each
        // table holds a single key, in record 0.
        curveCounts.SetInt(prefix + L".recCount", prefix == L"ctrfpo.picket" ? -5 : 3000000);
        curveCounts.SetInt(MakeMultiDataKey(prefix, 0, L"id"), 1);
    }
    seeds.push_back({"curve-counts-past-belief.mdt", StoreFile(curveCounts)});

    // Relies on the store of every field having been pushed first; a seed put before it would
    // change what is cut.
    const std::string whole = seeds[0].bytes;
    seeds.push_back({"cut-short.mdt", whole.substr(0, whole.size() / 2)});

    // The first element spells out its type and the others follow it, since bare braces alone give
    // the loop nothing to deduce from. Each store holds one key, in record 0, whatever its count
    // claims.
    for (const auto& [name, count] : {std::pair<const char*, std::int64_t>{"count-of-none.mdt", 0},
                                      {"negative-count.mdt", -1},
                                      {"absurd-count.mdt", 2000000},
                                      {"count-past-the-store.mdt", 40}})
    {
        VMultiData store;
        store.SetInt(L"grkfpo.deviations.recCount", count);
        store.SetInt(Key(0, L"dcode"), 1);
        seeds.push_back({name, StoreFile(store)});
    }
    return seeds;
}
