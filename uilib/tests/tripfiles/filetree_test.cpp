/*
 * Checks the text tree that ReadFileTree builds from a trip file, and the command states that
 * GetFileCommandStates derives from the contents found in it. The tree tests write a synthetic
 * trip to a scratch folder, in some cases add blocks to it through VMainFile, read it back and
 * compare the rows by text and depth. The rows form a flat list in which depth alone carries the
 * nesting: the path at 0, facts of the trip at 1, and details of a block at 3. Expected texts are
 * literal, so a change of wording, rounding or row order in the reader shows up here.
 */
#include "uilib/tripfiles/filetree.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/textblock.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Shared steps of the tree tests: build a spec, write it, read it, search the rows. gtest
// constructs a new fixture for each test, so the windows recorded in one test are not counted in
// another.
class FileTreeTest : public ::testing::Test
{
protected:
    // A trip of the codes given and frames enough for a length of length m.
    VSyntheticTripSpec Spec(double length, std::vector<std::int32_t> codes = {ABS_COORD})
    {
        VSyntheticTripSpec spec;
        // One frame step is added because n steps need n + 1 frames: the last frame then lies
        // exactly at the length asked for. A length of 100 gives 401 frames, 400 steps of 0.25 m,
        // and the tree shows 100 m rather than a step less.
        spec.length = length + syntheticFrameStep;
        spec.codes = std::move(codes);
        // A trip file of a way is one with its stored a-priori information.
        spec.aprinfoBlocks = {10};
        return spec;
    }

    // Writes the trip under the scratch folder and returns its name, ready for Read. A test that
    // needs several trips gives each its own name, since the default always leads to the same
    // path.
    VFileName Write(const VSyntheticTripSpec& spec, const std::string& name = "trip.t6f")
    {
        const std::wstring path = (folder / name).wstring();
        WriteSyntheticTrip(path, spec);
        return VFileName(path);
    }

    // Reads the tree and turns a VException into a test failure that carries its description. The
    // rows gathered before the exception are still returned, so the checks that follow run on a
    // partial tree. A test that expects the exception has to call ReadFileTree itself.
    VFileTree Read(const VFileName& file)
    {
        VFileTree tree;
        try
        {
            // The result of MakeDataSet is a temporary that lives to the end of this full
            // expression, which covers the whole call.
            ReadFileTree(file, *MakeDataSet(), windows.Factory(), tree);
        }
        catch (const VException& error)
        {
            ADD_FAILURE() << WStringToUtf8(error.GetDescription());
        }
        // Checked after success and after a caught exception alike: no progress window may stay
        // open in either case.
        EXPECT_EQ(windows.GetOpenCount(), 0);
        return tree;
    }

    // Collects the rows of one depth in tree order, whichever parent they belong to. Searching
    // depth 1 therefore also proves that a row is a direct child of the root and not a detail of
    // some block.
    static std::vector<std::wstring> Texts(const VFileTree& tree, int depth)
    {
        std::vector<std::wstring> texts;
        for (const VInfoRow& row : tree.rows)
            if (row.depth == depth)
                texts.push_back(row.text);
        return texts;
    }

    static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The row that starts with the text; empty when there is none.
    static std::wstring Starting(const VFileTree& tree, const std::wstring& start)
    {
        // The first match in tree order wins, at any depth, so the prefix has to be specific.
        // "Границы поездки: " needs its colon, because the rows for absolute coordinates, ДПП and
        // the system coordinate begin with the same two words. Comparing the result with an empty
        // string is how the tests assert that a row is absent.
        for (const VInfoRow& row : tree.rows)
            if (row.text.starts_with(start))
                return row.text;
        return {};
    }

    static bool EndsWith(const std::wstring& text, const std::wstring& end) { return text.ends_with(end); }

    const VScratchFolder folder;
    // Supplies the window factory for ReadFileTree and records what it creates, so that tests can
    // check titles and the number of windows still open.
    VRecordingWindows windows;
};

TEST_F(FileTreeTest, TheBoundariesShowTheLengthInOneDecimalUpToOneHundredKilometres)
{
    // The two lengths lie on either side of the limit: 100000 m still has its decimal, 100.0,
    // while 100001 m is shown as 100. The row in metres has no such switch.
    const VFileTree exact = Read(Write(Spec(100000), "exact.t6f"));
    EXPECT_TRUE(EndsWith(Starting(exact, L"Границы поездки: "), L" [100.0 км]")) << Starting(exact, L"Границы");
    EXPECT_EQ(Starting(exact, L"Длина поездки"), L"Длина поездки: 100000 м");
    const VFileTree longer = Read(Write(Spec(100001), "longer.t6f"));
    EXPECT_TRUE(EndsWith(Starting(longer, L"Границы поездки: "), L" [100 км]")) << Starting(longer, L"Границы");
}

TEST_F(FileTreeTest, ADecreasingTripHasANegativeLength)
{
    VSyntheticTripSpec spec = Spec(1000);
    // With the frames running downwards the end lies below the start: 99000 - 100000 = -1000 m.
    // The sign has to survive in both the metre row and the kilometre row, while the bounds keep
    // travel order, start first.
    spec.descending = true;
    const VFileTree tree = Read(Write(spec));
    EXPECT_EQ(Starting(tree, L"Длина поездки"), L"Длина поездки: -1000 м");
    EXPECT_TRUE(EndsWith(Starting(tree, L"Границы поездки: "), L" [-1.0 км]")) << Starting(tree, L"Границы");
    // The start coordinate 100000 m falls frame by frame.
    EXPECT_EQ(Starting(tree, L"Границы поездки в абс"), L"Границы поездки в абс. координатах: 100000 - 99000");
}

TEST_F(FileTreeTest, RoadNumberZeroIsNotGiven)
{
    VSyntheticTripSpec spec = Spec(100);
    // Zero stands for a number not given and must appear as words; 17 shows that other numbers are
    // printed as they are.
    spec.header.roadNumber = 0;
    EXPECT_TRUE(Has(Texts(Read(Write(spec, "zero.t6f")), 1), L"Номер дороги: не указан"));
    spec.header.roadNumber = 17;
    EXPECT_TRUE(Has(Texts(Read(Write(spec, "road.t6f")), 1), L"Номер дороги: 17"));
}

TEST_F(FileTreeTest, TheRootIsThePathAndTheFirstBlockLiesAfterTheFileHeader)
{
    const VFileName file = Write(Spec(100));
    const VFileTree tree = Read(file);
    ASSERT_FALSE(tree.rows.empty());
    // The root row is the full path at depth 0, and the file size follows directly as its first
    // child. A trip of 100 m is small enough for the size to come out as 0 Мб.
    EXPECT_EQ(tree.rows[0], (VInfoRow{file.GetPath(), 0}));
    EXPECT_EQ(tree.rows[1], (VInfoRow{L"Размер файла на диске: 0 Мб", 1}));
    // The number of blocks is taken from the file itself, not written as a constant, so the test
    // holds however many blocks the synthetic trip stores.
    VMainFile main;
    main.Open(file.GetPath(), 1);
    const std::size_t blocks = main.GetBlockCount();
    EXPECT_TRUE(Has(Texts(tree, 1), L"Измеренные параметры (всего записей: " + std::to_wstring(blocks) + L")"));
    // The file header takes 1088 bytes, the first block's header 128 more.
    const auto first = std::find_if(tree.rows.begin(), tree.rows.end(),
                                    [](const VInfoRow& row) { return row.text.starts_with(L"Смещение в файле: "); });
    ASSERT_NE(first, tree.rows.end());
    EXPECT_EQ(first->text, L"Смещение в файле: 0x4c0 (1216)");
    EXPECT_EQ(first->depth, 3);
    // One offset row per block: a block that was skipped or listed twice would make this count
    // differ from the file's.
    EXPECT_EQ(std::count_if(tree.rows.begin(), tree.rows.end(),
                            [](const VInfoRow& row) { return row.text.starts_with(L"Смещение в файле: "); }),
              static_cast<std::ptrdiff_t>(blocks));
}

TEST_F(FileTreeTest, AStationTripShowsItsStationParkAndWayAndNoDirectionType)
{
    VSyntheticTripSpec spec = Spec(100);
    // A direction code of zero makes this a station trip. The direction name then supplies the
    // station name and the stage name supplies the park, so both are set to values that can be
    // told apart in the rows.
    spec.header.directionCode = 0;
    spec.header.stationCode = 4321;
    spec.header.directionName = L"Узловая";
    spec.header.stageName = L"Северный";
    spec.header.wayCode = "3";
    const VFileTree tree = Read(Write(spec));
    EXPECT_TRUE(tree.isStationTrail);
    const std::vector<std::wstring> top = Texts(tree, 1);
    EXPECT_TRUE(Has(top, L"Станция: Узловая (4321)"));
    EXPECT_TRUE(Has(top, L"Парк: Северный"));
    EXPECT_TRUE(Has(top, L"Путь: 3"));
    EXPECT_EQ(Starting(tree, L"Направление/путь"), L"");
    EXPECT_EQ(Starting(tree, L"Тип направления"), L"");
}

TEST_F(FileTreeTest, AMainWayTripShowsItsDirectionAndStage)
{
    const VFileTree tree = Read(Write(Spec(100)));
    EXPECT_FALSE(tree.isStationTrail);
    const std::vector<std::wstring> top = Texts(tree, 1);
    EXPECT_TRUE(Has(top, L"Направление/путь: 12345-1 (Москва - Тверь)"));
    EXPECT_TRUE(Has(top, L"Перегон: Первая - Вторая"));
    EXPECT_TRUE(Has(top, L"Источник данных: Синтетическая поездка"));
    EXPECT_TRUE(Has(top, L"Время начала поездки: 14.05.2024 10:00:00"));
    // The way is also returned as separate codes, not just as row text: 12345-1 in the row is
    // dirCode 12345 and wayCode 1.
    EXPECT_EQ(tree.trailWay.dirCode, L"12345");
    EXPECT_EQ(tree.trailWay.wayCode, L"1");
}

TEST_F(FileTreeTest, TheHistoryRowsAreTimeAndText)
{
    const VFileName file = Write(Spec(100));
    {
        // The scope ends the life of this VMainFile before Read opens the same path. The other
        // tests that add blocks do the same.
        VMainFile main;
        main.Open(file.GetPath(), 2);
        VHistory history;
        ASSERT_TRUE(history.AddText(main, L"Первая запись"));
        // The angle brackets check that the text reaches the row unchanged, without any escaping
        // for markup.
        ASSERT_TRUE(history.AddText(main, L"Вторая <запись>"));
        ASSERT_TRUE(history.Save(main));
    }
    const VFileTree tree = Read(file);
    const auto node = std::find(tree.rows.begin(), tree.rows.end(), VInfoRow{L"История операций (записей: 2)", 1});
    ASSERT_NE(node, tree.rows.end());
    // Exactly three rows remain from the node to the end: the node and its two entries. This also
    // fixes the history as the last part of the tree.
    ASSERT_EQ(tree.rows.end() - node, 3);
    EXPECT_TRUE(node[1].text.ends_with(L" - Первая запись")) << node[1].text;
    EXPECT_TRUE(node[2].text.ends_with(L" - Вторая <запись>")) << node[2].text;
    // dd.mm.yyyy hh:mm:ss, then " - ".
    EXPECT_EQ(node[1].text.find(L" - "), 19u);
    EXPECT_EQ(node[1].depth, 2);
}

TEST_F(FileTreeTest, AFileThatDoesNotOpenLeavesTheRowsSoFarAndClosesTheProgress)
{
    VFileTree tree;
    // A row is put in beforehand to show that a failed read neither clears the rows nor adds to
    // them.
    tree.rows = {{L"earlier", 0}};
    // ReadFileTree is called directly because Read would catch the exception and report a failure.
    EXPECT_ANY_THROW(ReadFileTree(VFileName((folder / "missing.t6f").wstring()), *MakeDataSet(), windows.Factory(),
                                  tree));
    EXPECT_EQ(windows.GetOpenCount(), 0);
    // One window was created although the file never opened, so the progress starts before the
    // file is opened and must be closed while the exception leaves the function.
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Сканирование файла: missing.t6f");
    EXPECT_EQ(tree.rows, (VInfoRows{{L"earlier", 0}}));
}

// A block header of the type over stored bytes, without times; record structure when count is set.
VBlockHeader MakeHeader(std::uint32_t type, std::size_t stored, std::uint32_t flags, std::uint32_t count = 0,
                        std::uint32_t size = 0, std::uint32_t element = 0)
{
    // Value initialisation zeroes the fields not set below, including the times. A test relies on
    // that to see how a block without a creation time is shown.
    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = static_cast<std::uint32_t>(stored);
    header.blockType = type;
    header.flags = flags;
    header.recordCount = count;
    header.recordSize = size;
    header.elementType = element;
    // The packed field is derived from the flag, so a caller cannot build a header in which the
    // two disagree.
    header.packed = (flags & BLOCK_FLAG_PACKED) ? 1 : 0;
    std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    return header;
}

// A zstd frame of 1000 bytes of 'A' in one RLE block (11 bytes), followed by a skippable frame
// that brings the stored bytes to the size given.
std::string RleFrameOf1000(std::size_t stored)
{
    // The two size bytes are little-endian 0x02E8 = 744, and this form of the field stores the
    // size less 256: 744 + 256 = 1000. The block header holds 1000 shifted left by three bits,
    // with the low bits for "last" and "RLE". Both sizes must agree for the frame to decode.
    const unsigned char frame[] = {0x28, 0xB5, 0x2F, 0xFD, // magic
                                   0x60,                   // single segment, 2-byte content size
                                   0xE8, 0x02,             // 1000 - 256
                                   0x43, 0x1F, 0x00,       // last block, RLE, 1000 bytes
                                   'A'};
    std::string bytes(reinterpret_cast<const char*>(frame), sizeof(frame));
    // The 8 bytes are the skippable frame's own header, magic and length. For 250 stored bytes
    // that leaves 250 - 11 - 8 = 231 of filling. The size given must be at least 19, or the
    // unsigned subtraction wraps round.
    const std::uint32_t skipped = static_cast<std::uint32_t>(stored - sizeof(frame) - 8);
    const unsigned char skippable[] = {0x50, 0x2A, 0x4D, 0x18};
    bytes.append(reinterpret_cast<const char*>(skippable), sizeof(skippable));
    // The length is copied in the byte order of the machine, while zstd wants it little-endian, so
    // this relies on a little-endian host.
    bytes.append(reinterpret_cast<const char*>(&skipped), sizeof(skipped));
    bytes.append(skipped, '\0');
    return bytes;
}

// The rows of the block node whose "Код параметра" row names the type; empty when there is none.
VInfoRows BlockNode(const VFileTree& tree, std::uint32_t type)
{
    const std::wstring code = L"Код параметра: " + std::to_wstring(type);
    // The whole text is compared, not a prefix, so that type 30 would not find the row of type
    // 300.
    const auto row = std::find_if(tree.rows.begin(), tree.rows.end(), [&](const VInfoRow& r) { return r.text == code; });
    if (row == tree.rows.end())
        return {};
    VInfoRows node;
    // The code row is the second row of its node, so the walk starts one row earlier. It ends at
    // the first row of another depth, which keeps the next block's rows out.
    for (auto i = row - 1; i != tree.rows.end() && i->depth == 3; ++i)
        node.push_back(*i);
    return node;
}

// Today's date in local time, in the form the tree uses. The text is ten digits and dots, so
// widening it character by character is enough.
std::wstring Today()
{
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof(text), "%d.%m.%Y", std::localtime(&now));
    return std::wstring(text, text + std::strlen(text));
}

TEST_F(FileTreeTest, APackedBlockShowsItsShareOnDiskTruncated)
{
    const VFileName file = Write(Spec(100));
    // The record count, record size and element type each have a flag that marks the field as
    // given; the header built below fills all three.
    const std::uint32_t flags = BLOCK_FLAG_PACKED | BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE |
                                BLOCK_FLAG_ELEMENT_TYPE;
    {
        VMainFile main;
        main.Open(file.GetPath(), 2);
        // Both blocks hold the same 1000 bytes of data and differ in the filling alone. 250 of
        // 1000 is an even 25%, whereas 999 of 1000 is 99.9% and tells truncation, 99%, from
        // rounding, 100%.
        for (const auto& [type, stored] : {std::pair<std::uint32_t, std::size_t>{300, 250}, {301, 999}})
        {
            // 1000 records of 1 byte match the 1000 bytes the frame unpacks to, so the full size
            // is the same by header and by content.
            const VBlockHeader header = MakeHeader(type, stored, flags, 1000, 1, ELEMENT_UNSIGNED_CHAR);
            main.AddBlock(&header, RleFrameOf1000(stored).data());
        }
    }
    const VFileTree tree = Read(file);
    const VInfoRows quarter = BlockNode(tree, 300);
    // Three rows up to the creation date plus the seven listed below. The exact number is what
    // proves that no change row is present.
    ASSERT_EQ(quarter.size(), 10u);
    // No times in the header: the creation row shows the time of reading, and there is no change row.
    EXPECT_TRUE(quarter[2].text.starts_with(L"Дата создания блока: " + Today())) << quarter[2].text;
    const std::vector<std::wstring> expected = {L"Размер записи: 1 байт",
                                                L"Полный размер данных: 1000 байт",
                                                L"Размер на диске: 250 байт [25%]",
                                                L"Алгоритм архивации: zstd",
                                                L"Версия записи: 0",
                                                L"Тип данных: unsigned char",
                                                L"Количество записей: 1000"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(quarter[i + 3].text, expected[i]) << i;
    const VInfoRows most = BlockNode(tree, 301);
    ASSERT_EQ(most.size(), 10u);
    EXPECT_EQ(most[5].text, L"Размер на диске: 999 байт [99%]");
}

TEST_F(FileTreeTest, AKeyValueBlockCountsItsRecordsByItsHeaderOrItsKey)
{
    const VFileName file = Write(Spec(100));
    {
        VMainFile main;
        main.Open(file.GetPath(), 2);
        // Stores a key-value block with the count for its header. A failed ASSERT in here leaves
        // the lambda, not the test, so the test would go on without that block.
        const auto add = [&](std::uint32_t type, const VMultiData& data, std::uint64_t headerCount) {
            VDataBlock block;
            ASSERT_TRUE(data.Serialize(block, static_cast<std::int32_t>(type), 0));
            block.SetExtraValue(headerCount);
            ASSERT_TRUE(block.Save(main));
        };
        VMultiData plain;
        plain.SetString(L"a", L"b");
        add(302, plain, 0);
        // A copy, so that the count key stays out of plain, which is stored once more below with
        // the count in the header instead.
        VMultiData counted = plain;
        counted.SetRecCount(3);
        add(303, counted, 0);
        add(304, plain, 7);
    }
    const VFileTree tree = Read(file);
    const auto texts = [&](std::uint32_t type) {
        std::vector<std::wstring> rows;
        for (const VInfoRow& row : BlockNode(tree, type))
            rows.push_back(row.text);
        return rows;
    };
    const std::vector<std::wstring> plain = texts(302);
    ASSERT_FALSE(plain.empty());
    // With no count in the header or in the data there is no count row, so the data type is the
    // last row of the node. Where a count exists, from either source, it comes after the type.
    EXPECT_EQ(plain.back(), L"Тип данных: MultiData");
    EXPECT_EQ(texts(303).back(), L"Количество записей: 3");
    EXPECT_EQ(texts(304).back(), L"Количество записей: 7");
}

TEST_F(FileTreeTest, ABlockWhoseHeaderCannotBeReadIsLoggedAndShownNot)
{
    const VFileName file = Write(Spec(100));
    {
        VMainFile main;
        main.Open(file.GetPath(), 2);
        // Packed, but no zstd frame.
        const std::string bytes(64, 'x');
        const VBlockHeader header = MakeHeader(305, bytes.size(), BLOCK_FLAG_PACKED);
        main.AddBlock(&header, bytes.data());
    }
    // The capture has to exist before the read, since the error is logged during it.
    const VDebugLogCapture log;
    const VFileTree tree = Read(file);
    EXPECT_TRUE(BlockNode(tree, 305).empty());
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::wstring& line) {
        return line.starts_with(L"Не удалось загрузить блок данных с типом 305 (");
    }));
    // The walk goes on: the other blocks have their nodes.
    VMainFile main;
    // The unreadable block is still part of the file's block count, hence one less offset row than
    // blocks. Read would also have reported a VException, so the error is handled per block and
    // does not end the read.
    main.Open(file.GetPath(), 1);
    EXPECT_EQ(std::count_if(tree.rows.begin(), tree.rows.end(),
                            [](const VInfoRow& row) { return row.text.starts_with(L"Смещение в файле: "); }),
              static_cast<std::ptrdiff_t>(main.GetBlockCount() - 1));
}

TEST_F(FileTreeTest, TheStartPointIsShownWhenSet)
{
    EXPECT_EQ(Starting(Read(Write(Spec(100), "none.t6f")), L"Точка старта"), L"");
    VSyntheticTripSpec spec = Spec(100);
    // The latitude stays at zero: one coordinate other than zero is enough for the point to count
    // as set.
    spec.header.startLongitude = 1;
    // 1 rad = 57.29578°.
    EXPECT_EQ(Starting(Read(Write(spec, "set.t6f")), L"Точка старта"),
              L"Точка старта поездки: широта 0.00000, долгота 57.29578");
    // A value that is no number counts as set.
    spec.header.startLongitude = std::numeric_limits<double>::quiet_NaN();
    // The comparison stops before the longitude because the printed form of a NaN is not the same
    // on every platform.
    EXPECT_TRUE(Starting(Read(Write(spec, "nan.t6f")), L"Точка старта")
                    .starts_with(L"Точка старта поездки: широта 0.00000, долгота "));
}

TEST_F(FileTreeTest, TheOptionsShowTheCarAndEveryLineOfTheirText)
{
    const VFileName file = Write(Spec(100), "options.t6f");
    const auto store = [&](const std::wstring& text) {
        VMainFile main;
        main.Open(file.GetPath(), 2);
        VTextBlock block;
        block.SetText(text);
        ASSERT_TRUE(block.Save(main, 221));
    };
    // The text has a comment line, a key, an empty line and a plain line. All four must appear
    // under "Настройки" in their order, and the value of VPS must also reach the car number; the
    // other car rows stay but have no value.
    store(L"; ДС\nVPS=ВИК-9\n\nпосле пустой");
    const VFileTree tree = Read(file);
    const auto car = std::find(tree.rows.begin(), tree.rows.end(), VInfoRow{L"Вагон", 1});
    ASSERT_NE(car, tree.rows.end());
    ASSERT_GE(tree.rows.end() - car, 9);
    const VInfoRows expected = {{L"Вагон", 1},
                                {L"Номер вагона: ВИК-9", 2},
                                {L"Бортовой номер: ", 2},
                                {L"Код в ВЕКТОН: ", 2},
                                {L"Настройки", 1},
                                {L"; ДС", 2},
                                {L"VPS=ВИК-9", 2},
                                {L"", 2},
                                {L"после пустой", 2}};
    // Nine rows are compared as one run: four for the car, the "Настройки" heading and the four
    // lines of text. The history node must follow directly.
    EXPECT_EQ(VInfoRows(car, car + 9), expected);
    EXPECT_EQ(car[9].text.rfind(L"История операций", 0), 0u);
}

TEST_F(FileTreeTest, AnOptionTextEndingWithALineFeedEndsWithAnEmptyRow)
{
    const VFileName file = Write(Spec(100), "empty.t6f");
    {
        VMainFile main;
        main.Open(file.GetPath(), 2);
        VTextBlock block;
        // A single line feed separates two empty lines, so two empty rows are expected before the
        // tree returns to depth 1.
        block.SetText(L"\n");
        ASSERT_TRUE(block.Save(main, 221));
    }
    const VFileTree tree = Read(file);
    const auto settings = std::find(tree.rows.begin(), tree.rows.end(), VInfoRow{L"Настройки", 1});
    ASSERT_NE(settings, tree.rows.end());
    // A text that ends with a line feed ends with an empty row.
    ASSERT_GE(tree.rows.end() - settings, 3);
    EXPECT_EQ(settings[1], (VInfoRow{L"", 2}));
    EXPECT_EQ(settings[2], (VInfoRow{L"", 2}));
    EXPECT_EQ(settings[3].depth, 1);
}

TEST_F(FileTreeTest, ARideOverMidnightShowsWhereTheDateChanges)
{
    VSyntheticTripSpec spec = Spec(1000, {ABS_COORD, SPEED, RIDE_TIME});
    EXPECT_EQ(Starting(Read(Write(spec, "day.t6f")), L"Точка смены даты"), L"");
    // 1 km at about 60 km/h takes about a minute.
    spec.header.start.hour = 23;
    spec.header.start.minute = 59;
    spec.header.start.second = 50;
    const std::wstring row = Starting(Read(Write(spec, "night.t6f")), L"Точка смены даты");
    // The trip lies on km 101 of the stored kms of 1000 m.
    EXPECT_TRUE(row.starts_with(L"Точка смены даты: 101 км ")) << row;
}

// The command states by what the file holds, one case per row.
TEST(FileCommandStatesTest, EachCommandFollowsWhatItNeeds)
{
    // Fields not named in a case keep their defaults, and the states are compared as a whole. A
    // command enabled without being listed fails the case just as a missing one does.
    struct VCase
    {
        VFileContents contents;
        VFileCommandStates states;
    };
    const VCase cases[] = {
        {{}, {}},
        // Gaps alone: the joints and the gap correction, not the images.
        {{.gaps = true}, {.complexJoints = true, .correctGaps = true}},
        {{.gaps = true, .sysCoord = true},
         {.importMeasurements = true, .avikonImages = true, .complexJoints = true, .correctGaps = true}},
        {{.railLengths = true}, {.correctGaps = true}},
        {{.sideFiles = true}, {.importMeasurements = true}},
        {{.sysCoord = true}, {.importMeasurements = true}},
        {{.oversteps = true}, {.correctOversteps = true}},
        {{.dppAndPprDpp = true}, {.cameras = true}},
    };
    for (const VCase& row : cases)
        EXPECT_EQ(GetFileCommandStates(row.contents), row.states) << &row - cases;
}

TEST_F(FileTreeTest, RadioavionikaGapsAloneAreGapsAndOneSidesFilesAreNoSideFiles)
{
    VSyntheticTripSpec spec = Spec(100, {ABS_COORD, DPP});
    const std::size_t frames = 401;
    // Every frame but one holds -1, so the gap has to be found from a single value of 8 in the
    // middle of the trip.
    std::vector<float> gaps(frames, -1.0f);
    gaps[200] = 8;
    spec.channelBlocks[295] = gaps;
    // Name and index are both present but for the left side alone, which must not count as side
    // files.
    spec.counterChannels[LSF_NAME_LEFT] = std::vector<std::uint32_t>(frames, 1);
    spec.counterChannels[LSF_INDEX_LEFT] = std::vector<std::uint32_t>(frames, 2);
    const VFileTree tree = Read(Write(spec));
    VFileContents expected;
    expected.gaps = true;
    // The whole contents are compared, so the side files and the cameras are checked to be off as
    // well. The bounds by ДПП span 1600 over 400 steps, 4 per frame.
    EXPECT_EQ(tree.contents, expected);
    // DPP without PPR_DPP: no cameras; its bounds are shown.
    EXPECT_EQ(Starting(tree, L"Границы поездки по ДПП: "), L"Границы поездки по ДПП: 1000 - 2600");
}

TEST_F(FileTreeTest, SideFilesOfBothSidesAndTheSystemCoordinateEnableTheImport)
{
    VSyntheticTripSpec spec = Spec(100, {ABS_COORD, RA_SYSCOORD});
    const std::size_t frames = 401;
    // The left side has just its index and the right side just its name: one channel of either
    // kind on each side is enough.
    spec.counterChannels[LSF_INDEX_LEFT] = std::vector<std::uint32_t>(frames, 2);
    spec.counterChannels[LSF_NAME_RIGHT] = std::vector<std::uint32_t>(frames, 3);
    const VFileTree tree = Read(Write(spec));
    EXPECT_TRUE(tree.contents.sideFiles);
    EXPECT_TRUE(tree.contents.sysCoord);
    EXPECT_FALSE(tree.contents.gaps);
    // 3000000000 + 25 per frame over 400 steps.
    EXPECT_EQ(Starting(tree, L"Границы поездки по системной"),
              L"Границы поездки по системной координате: 3000000000 - 3000010000");
}

} // namespace
