/*
 * Checks the text form of a database entry and the settings file that keeps a numbered list of
 * entries beside one active entry. Entries are parsed from semicolon-separated lines, written
 * under their number and copied to the active key when opened. Changes reach the disk on Flush, on
 * opening an entry, or when the settings object is destroyed, so many tests close one object in an
 * inner block and look at the file through a new one. The later tests feed in damaged or oddly
 * encoded files and compare what is read, what is reported and which bytes are kept.
 */
#include "uilib/databasedialogs/databaselist.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Parsing happens in the constructor, so building the object is the whole attempt. When it
// succeeds, the returned "no error" cannot match the expected beginning of a message, and the
// caller's check fails with a readable text.
std::string ParseError(const std::wstring& text)
{
    try
    {
        VDatabaseDescription description(text);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

// A ".databases" file in a folder of its own.
class DatabaseListTest : public ::testing::Test
{
protected:
    VFileName Path() const { return VFileName(FromFsPath(folder / ".databases")); }
    // Each call reads the file anew. A test that wants to see the disk and not the state in memory
    // therefore opens a second object.
    std::unique_ptr<VSettingsFile> Open() const { return std::make_unique<VSettingsFile>(Path()); }
    std::string Bytes() const { return ReadBytes(folder / ".databases"); }
    void WriteFile(const std::string& text) const { WriteBytes(folder / ".databases", text); }

    // The numbered keys 1 to 5 as they are read back from the file ("-" for a missing key).
    std::wstring Keys() const
    {
        auto settings = Open();
        std::wstring keys;
        for (int number = 1; number <= 5; ++number)
        {
            // Set again in each round: Read leaves the variable as it is when the key is missing,
            // and the dash then marks the gap.
            wxString value = L"-";
            settings->GetConfig().Read(DatabaseEntryKey(number), &value);
            keys += value.ToStdWstring() + L"|";
        }
        return keys;
    }

    VScratchFolder folder;
};

} // namespace

TEST(DatabaseDescription, TextFormsParseByTheirFieldCount)
{
    struct Case
    {
        std::wstring text;
        std::wstring name, server, path, folder;
        int backup, check;
    };
    // Four fields give the default periods 7 and 2147483647. A trailing semicolon makes a fifth,
    // empty field, which reads as 0 and not as the default. A number ends at the first character
    // that doesn't belong to it: "14x" is 14, "3 days" is 3, and "abc" is 0. An empty line is
    // accepted with both periods at 2147483647, while ";;;" counts as four empty fields and gets
    // 7. Spaces are kept.
    const Case cases[] = {
        {L"n;s;p;f", L"n", L"s", L"p", L"f", 7, 2147483647},
        {L"n;s;p;f;", L"n", L"s", L"p", L"f", 0, 2147483647},
        {L"n;s;p;f;12;abc", L"n", L"s", L"p", L"f", 12, 0},
        {L"n;s;p;f;30", L"n", L"s", L"p", L"f", 30, 2147483647},
        {L"n;s;p;f;14x;3 days", L"n", L"s", L"p", L"f", 14, 3},
        {L"n;s;p;f;-1;2147483647", L"n", L"s", L"p", L"f", -1, 2147483647},
        {L"", L"", L"", L"", L"", 2147483647, 2147483647},
        {L";;;", L"", L"", L"", L"", 7, 2147483647},
        {L" n ; ;p;f", L" n ", L" ", L"p", L"f", 7, 2147483647},
        {L"Дорога;localhost;/базы/дорога.fdb;/поездки", L"Дорога", L"localhost", L"/базы/дорога.fdb", L"/поездки", 7,
         2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const VDatabaseDescription d(c.text);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.server, c.server);
        EXPECT_EQ(d.databasePath, c.path);
        EXPECT_EQ(d.tripFolder, c.folder);
        EXPECT_EQ(d.backupPeriodDays, c.backup);
        EXPECT_EQ(d.checkPeriodDays, c.check);
    }
}

TEST(DatabaseDescription, OtherFieldCountsThrowTheWholeLine)
{
    // Three, seven, one and eight fields: counts on both sides of the accepted four to six. One
    // field is refused although a completely empty line is accepted.
    for (const std::wstring text : {L"n;s;p", L"n;s;p;f;1;2;3", L"n", L"a;b;c;d;e;f;g;h"})
    {
        const std::string message = ParseError(text);
        // Finding the text at position 0 with rfind means that the message begins with it. What
        // follows the bracket is left open.
        EXPECT_EQ(message.rfind("Ошибка разбора строки: " + WStringToUtf8(text) + " [", 0), 0u) << message;
    }
}

TEST(DatabaseDescription, TheTextFormAlwaysHasSixFields)
{
    struct Case
    {
        std::wstring text;
        std::wstring written;
    };
    // Writing puts the periods into plain form: "05" becomes 5 and "+3" becomes 3. The defaults
    // are written out, so a line of four fields grows to six, and an empty line does not come back
    // as an empty one.
    const Case cases[] = {
        {L"n;s;p;f", L"n;s;p;f;7;2147483647"},
        {L"n;s;p;f;", L"n;s;p;f;0;2147483647"},
        {L"n;s;p;f;12;abc", L"n;s;p;f;12;0"},
        {L"", L";;;;2147483647;2147483647"},
        {L"n;;p;f;05;+3", L"n;;p;f;5;3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VDatabaseDescription(c.text).ToString(), c.written) << c.text;
}

TEST(DatabaseDescription, TheConnectionTextJoinsServerAndPath)
{
    // The colon belongs to the server. Without a server the path stands alone, and a port written
    // after a slash stays in front of the colon.
    EXPECT_EQ(VDatabaseDescription(L"n;localhost;/d/road.fdb;f").GetConnectionString(), L"localhost:/d/road.fdb");
    EXPECT_EQ(VDatabaseDescription(L"n;127.0.0.1/3051;/d/road.fdb;f").GetConnectionString(),
              L"127.0.0.1/3051:/d/road.fdb");
    EXPECT_EQ(VDatabaseDescription(L"n;;/d/road.fdb;f").GetConnectionString(), L"/d/road.fdb");
}

TEST_F(DatabaseListTest, CyrillicEntriesRoundTripThroughTheFile)
{
    // The periods 3 and 10 are neither defaults nor equal, so a lost or swapped period would show.
    // The path has a space in it.
    const VDatabaseDescription entry(L"Южная дорога;localhost;/данные/юг 1.fdb;/поездки/юг;3;10");
    {
        auto settings = Open();
        WriteDatabaseEntry(settings->GetConfig(), 1, entry);
        // Written explicitly here and read back below through a second object, so the comparison
        // cannot be answered from memory.
        settings->Flush();
    }
    // A new file is UTF-8.
    EXPECT_NE(Bytes().find(WStringToUtf8(L"Южная дорога")), std::string::npos);
    auto settings = Open();
    const auto list = ReadDatabaseList(settings->GetConfig());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ToString(), entry.ToString());
    EXPECT_EQ(list[0].name, L"Южная дорога");
    EXPECT_EQ(list[0].databasePath, L"/данные/юг 1.fdb");
}

TEST_F(DatabaseListTest, AFileInTheWindowsCodePageReadsAsCyrillic)
{
    // The bytes are not valid UTF-8, which is how the reader can tell that the line needs the
    // Windows code page.
    WriteFile(WStringToCp1251(L"Database1=Дорога;;/базы/дорога.fdb;/поездки\n"));
    auto settings = Open();
    const auto list = ReadDatabaseList(settings->GetConfig());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, L"Дорога");
    EXPECT_EQ(list[0].databasePath, L"/базы/дорога.fdb");
    // Written back, the whole file is UTF-8, and reads the same again.
    WriteDatabaseEntry(settings->GetConfig(), 2, list[0]);
    settings->Flush();
    // The first entry was not changed, yet it must be converted as well. A file with one line in
    // each encoding could not be read correctly either way.
    EXPECT_NE(Bytes().find("Database1=Дорога;;/базы/дорога.fdb"), std::string::npos);
    EXPECT_NE(Bytes().find("Database2=Дорога;;/базы/дорога.fdb"), std::string::npos);
    EXPECT_EQ(ReadDatabaseList(Open()->GetConfig()).at(1).tripFolder, L"/поездки");
}

// Files whose bytes are not clean in either encoding: what is read is what the next reading
// finds after a write.
TEST_F(DatabaseListTest, AnOddlyEncodedFileReadsBackAsItWasReadAfterAWrite)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const wchar_t* name;
    };
    const std::string entry = "Database1=Дорога;;/базы/дорога.fdb;/поездки\n";
    // In the first case each Cyrillic letter of the good entry is two UTF-8 bytes, and both are
    // read as characters of their own. The six-letter name is thus expected as twelve characters,
    // and it has to stay exactly so after the write.
    const Case cases[] = {
        // A UTF-8 file with one broken sequence falls back to the Windows code page; written
        // back in that code page, it turned into valid UTF-8 and read as other names.
        {"damaged UTF-8", "Database=\xD0\x94o\xB0;;/x.fdb;/x\n" + entry, L"\u0420\u201D\u0420\u0455\u0421\u0402\u0420\u0455\u0420\u0456\u0420\u00B0"},
        // 0x98 is no character of the code page: it reads as U+FFFD, and the other entries stay.
        {"code page with 0x98", WStringToCp1251(L"Database1=Дорога;;/базы/дорога.fdb;/поездки\n") + "Database2=a\x98;;/a.fdb;/a\n", L"Дорога"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + entry, L"Дорога"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        {
            auto settings = Open();
            const auto list = ReadDatabaseList(settings->GetConfig());
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(list[0].name, c.name);
            // Writes the file, as it stores entry 1 under the active key. The block then ends, and
            // the checks below work from the disk.
            OpenDatabaseEntry(*settings, 1);
        }
        auto again = Open();
        // The name is compared in both places: the active entry was newly written, while the list
        // entry was carried over from the old text.
        EXPECT_EQ(ReadActiveDatabase(again->GetConfig()).name, c.name);
        EXPECT_EQ(ReadDatabaseList(again->GetConfig()).at(0).name, c.name);
    }
}

TEST_F(DatabaseListTest, TheListEndsAtTheFirstMissingNumber)
{
    // Number 2 is missing, so reading stops after "one", and "three" is not reached although it is
    // in the file. The key without a number is the active entry and does not count as part of the
    // list.
    WriteFile("Database=a;;/a.fdb;/a\nDatabase1=one;;/1.fdb;/1\nDatabase3=three;;/3.fdb;/3\n");
    auto settings = Open();
    const auto list = ReadDatabaseList(settings->GetConfig());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, L"one");
    EXPECT_EQ(ReadActiveDatabase(settings->GetConfig()).name, L"a");
}

TEST_F(DatabaseListTest, RemovingAnEntryMovesTheLaterOnesDown)
{
    struct Case
    {
        int entries;
        int removed;
        std::wstring keys;
    };
    // In the case {5, 4} just the fifth entry moves, to number 4, and key 5 disappears. Removing
    // the last entry moves nothing. A leftover copy at the old end would show as a repeated name.
    const Case cases[] = {
        {3, 1, L"e2|e3|-|-|-|"},
        {3, 2, L"e1|e3|-|-|-|"},
        {3, 3, L"e1|e2|-|-|-|"},
        {1, 1, L"-|-|-|-|-|"},
        {5, 4, L"e1|e2|e3|e5|-|"},
    };
    for (const Case& c : cases)
    {
        // Puts both numbers into one: 32 stands for three entries with the second removed.
        SCOPED_TRACE(c.entries * 10 + c.removed);
        // None of these values would parse as an entry, so the removal has to move the stored
        // texts as they are.
        std::string text = "Database=active\n";
        for (int number = 1; number <= c.entries; ++number)
            text += "Database" + std::to_string(number) + "=e" + std::to_string(number) + "\n";
        WriteFile(text);
        {
            auto settings = Open();
            // There is no Flush: the change is written when settings is destroyed at the end of
            // this block, before Keys opens the file again.
            RemoveDatabaseEntry(settings->GetConfig(), c.removed);
        }
        EXPECT_EQ(Keys(), c.keys);
        // The active entry stays, even when its list entry went.
        EXPECT_NE(Bytes().find("Database=active"), std::string::npos);
    }
}

TEST_F(DatabaseListTest, ANewEntryTakesTheNumberAfterTheRows)
{
    WriteFile("Database1=e1;;/1.fdb;/1\nDatabase2=e2;;/2.fdb;/2\n");
    {
        auto settings = Open();
        const auto list = ReadDatabaseList(settings->GetConfig());
        // The list has no gaps up to its end, so its size plus one is the first free number, here
        // 3. A higher number would leave a gap and the entry would not be found.
        WriteDatabaseEntry(settings->GetConfig(), static_cast<int>(list.size()) + 1,
                           VDatabaseDescription(L"Новая база;localhost;/n.fdb;/n;2147483647;2147483647"));
    }
    EXPECT_EQ(Keys(), L"e1;;/1.fdb;/1|e2;;/2.fdb;/2|Новая база;localhost;/n.fdb;/n;2147483647;2147483647|-|-|");
}

TEST_F(DatabaseListTest, OpeningWritesTheSixFieldFormAsTheActiveEntryOnDisk)
{
    // The second entry ends in a semicolon, so its backup period is 0 when parsed. The active
    // entry must show that 0 written out, and not the line as it stands in the list.
    WriteFile("Database=old;;/old.fdb;/old;1;1\nDatabase1=first;;/1.fdb;/1\nDatabase2=second;srv;/2.fdb;/2;\n");
    auto settings = Open();
    OpenDatabaseEntry(*settings, 2);
    // On disk already, while the object still lives.
    VSettingsFile reread(Path());
    EXPECT_EQ(ReadActiveDatabase(reread.GetConfig()).ToString(), L"second;srv;/2.fdb;/2;0;2147483647");
    EXPECT_NE(Bytes().find("Database=second;srv;/2.fdb;/2;0;2147483647"), std::string::npos) << Bytes();
}

TEST_F(DatabaseListTest, ALineThatDoesNotParseIsReportedAndTheFileStaysAsItWas)
{
    const std::string text = "Database1=good;;/1.fdb;/1\nDatabase2=bad;;/2.fdb\n";
    WriteFile(text);
    {
        auto settings = Open();
        try
        {
            // One bad line makes the whole list fail here, the good first entry included.
            // ReadDatabaseEntries is the variant that returns the damaged lines among the others.
            ReadDatabaseList(settings->GetConfig());
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Ошибка разбора строки: bad;;/2.fdb [", 0), 0u) << e.what();
        }
    }
    // Compared after the object is gone, because its destruction is a moment at which a changed
    // file would be written.
    EXPECT_EQ(Bytes(), text);
}

TEST_F(DatabaseListTest, AFailedFlushLeavesTheOldFile)
{
    const std::string text = "Database1=good;;/1.fdb;/1\n";
    WriteFile(text);
    auto settings = Open();
    // The path alone is 4000 characters, far above the limit of 1024 bytes set below, so the new
    // contents cannot be written completely.
    WriteDatabaseEntry(settings->GetConfig(), 2, VDatabaseDescription(L"big;;/" + std::wstring(4000, L'x') + L";/f"));
    {
        // The limit ends with this block. The later Flush has to run without it.
        const VFileSizeLimit limit(1024);
        EXPECT_THROW(settings->Flush(), VException);
    }
    // The old contents survive because the new ones replace the file when they are complete, and
    // not piece by piece.
    EXPECT_EQ(Bytes(), text);
    // The rename leaves no temporary file behind either.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder.GetPath()))
        files += item.is_regular_file();
    EXPECT_EQ(files, 1);
    // The failed attempt must not discard the change: the same object still holds entry 2 and
    // writes it now.
    settings->Flush();
    EXPECT_NE(Bytes().find("Database2=big"), std::string::npos);
}

TEST_F(DatabaseListTest, AFolderVariableInAPathIsKeptAsTyped)
{
    {
        auto settings = Open();
        // wxConfig expands environment variables in the values it reads unless told otherwise. The
        // path has to come back with the letters $HOME and not with somebody's home folder.
        WriteDatabaseEntry(settings->GetConfig(), 1, VDatabaseDescription(L"n;;/data/$HOME/a.fdb;/t"));
    }
    auto settings = Open();
    EXPECT_EQ(ReadDatabaseEntry(settings->GetConfig(), 1).databasePath, L"/data/$HOME/a.fdb");
}

TEST_F(DatabaseListTest, DamagedLinesAreReadAsSuchAndTheOthersAsEntries)
{
    struct Case
    {
        std::string file;
        // The numbered entries: the name of each parsed one, "!" and the stored line of a damaged one.
        std::vector<std::wstring> entries;
        // The damaged keys the start names, the active one first.
        std::vector<std::wstring> broken;
        // Preset to true, so just the cases with a NUL byte have to say otherwise. A line that
        // fails to parse has still been read as it stands.
        bool readWhole = true;
    };
    // The first two texts contain a NUL byte, at which a plain literal would end, so their lengths
    // 47 and 69 are passed along. They must be counted again when a text changes. In the third
    // case the list goes on past the damaged number 2: an entry that is present but unreadable
    // does not end it, unlike a missing one.
    const Case cases[] = {
        // A NUL byte ends its line, whose rest is in the copy that a write keeps; the lines after
        // it are read, a good entry among them.
        {std::string("Database1=\xff\xfe\0garbage;;;\n[[[\nDatabase=;;;;;;;;;\n", 47), {L"!яю"},
         {L"Database", L"Database1"}, false},
        {std::string("Database1=a\0;;/x.fdb;/x\nDatabase2=b;;/b.fdb;/b\nDatabase=b;;/b.fdb;/b\n", 69),
         {L"!a", L"b"}, {L"Database1"}, false},
        {"Database=a;;/a.fdb;/a\nDatabase1=a;;/a.fdb;/a\nDatabase2=b;;/b\nDatabase3=c;;/c.fdb;/c;1;2\n",
         {L"a", L"!b;;/b", L"c"}, {L"Database2"}},
        {"Database=;;;;;;;;;\nDatabase1=a;;/a.fdb;/a\n", {L"a"}, {L"Database"}},
        {"Database1=a;;/a.fdb;/a\n", {L"a"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile(c.file);
        {
            auto settings = Open();
            std::vector<std::wstring> entries;
            // An entry without a description is one that did not parse. Its stored text is then
            // all there is to show, marked with "!".
            for (const VDatabaseEntry& entry : ReadDatabaseEntries(settings->GetConfig()))
                entries.push_back(entry.description ? entry.description->name : L"!" + entry.text);
            EXPECT_EQ(entries, c.entries);
            std::vector<std::wstring> broken;
            for (const VDatabaseEntry& entry : FindBrokenDatabaseEntries(*settings))
                broken.push_back(entry.key);
            EXPECT_EQ(broken, c.broken);
            EXPECT_EQ(settings->IsReadWhole(), c.readWhole);
        }
        // Reading writes nothing and keeps no copy.
        EXPECT_EQ(Bytes(), c.file);
        // The copy belongs to the first write. Merely looking at a damaged file must leave the
        // folder as it was.
        EXPECT_FALSE(std::filesystem::exists(folder / ".databases.broken"));
    }
}

TEST_F(DatabaseListTest, TheFirstWriteOfADamagedFileKeepsItsBytesBesideIt)
{
    // The length is given because of the NUL byte: 19 bytes for the first line and 24 for the
    // second.
    const std::string damaged = std::string("Database=;;;;;;;;;\nDatabase1=\xff\xfe\0garbage;;;\n", 43);
    WriteFile(damaged);
    {
        auto settings = Open();
        const std::vector<VDatabaseEntry> broken = FindBrokenDatabaseEntries(*settings);
        EXPECT_EQ(BrokenDatabaseEntriesText(*settings, broken),
                  L"В списке баз данных " + Path().GetPath() +
                      L" есть записи, которые не удалось разобрать; они пропущены:\nDatabase=;;;;;;;;;\nDatabase1=яю"
                      L"\nСтроки файла, прочитанные не так, как записаны:"
                      L"\nстрока 2: нулевой символ, строка прочитана только до него");
        // The user deletes the damaged line and opens a new entry.
        RemoveDatabaseEntry(settings->GetConfig(), 1);
        WriteDatabaseEntry(settings->GetConfig(), 1, VDatabaseDescription(L"new;;/n.fdb;/n"));
        // The first write to disk in this block, and so the moment at which the damaged bytes are
        // copied. It also replaces the damaged active entry.
        OpenDatabaseEntry(*settings, 1);
        // Later writes keep that one copy.
        WriteDatabaseEntry(settings->GetConfig(), 2, VDatabaseDescription(L"two;;/2.fdb;/2"));
        settings->Flush();
    }
    EXPECT_EQ(ReadBytes(folder / ".databases.broken"), damaged);
    // The later Flush found a copy made by the same object. A second one would hold the already
    // repaired file and would be of no use.
    EXPECT_FALSE(std::filesystem::exists(folder / ".databases.broken1"));
    auto settings = Open();
    EXPECT_EQ(ReadActiveDatabase(settings->GetConfig()).name, L"new");
    EXPECT_EQ(ReadDatabaseList(settings->GetConfig()).size(), 2u);

    // A second damaged file does not replace the first copy.
    settings.reset();
    WriteFile("Database1=x\n");
    settings = Open();
    FindBrokenDatabaseEntries(*settings);
    // Leaves the list empty, so the text of this entry survives nowhere but in the copy checked
    // below.
    RemoveDatabaseEntry(settings->GetConfig(), 1);
    settings->Flush();
    EXPECT_EQ(ReadBytes(folder / ".databases.broken"), damaged);
    // With the first name taken, the copy goes to the name with a number. Both damaged states stay
    // available.
    EXPECT_EQ(ReadBytes(folder / ".databases.broken1"), "Database1=x\n");
}

// Lines that the file-config library would read its own way: the entry the user opens is the
// active one at the next start, the file reads back to what was written, and what the file held
// is kept beside it.
TEST_F(DatabaseListTest, AnOpenedEntryIsTheActiveOneWhateverTheLinesBeforeIt)
{
    // The two flags are separate because a comment line is read correctly but is still lost by a
    // write. That case has readWhole true and expects a copy all the same.
    const struct
    {
        const char* name;
        std::string file;
        // Whether a line is read other than it stands.
        bool readWhole;
        // Whether the file is kept beside the written one (a write keeps no comment).
        bool copied;
    } cases[] = {
        {"immutable mark", "!Database=A;;/a.fdb;/a\nDatabase1=B;;/b.fdb;/b", false, true},
        {"empty key", "=x\nDatabase1=B;;/b.fdb;/b\n", false, true},
        {"active twice", "Database=A;;/a.fdb;/a\nDatabase=C;;/c.fdb;/c\nDatabase1=B;;/b.fdb;/b\n", false, true},
        {"comment", "; mine\nDatabase=A;;/a.fdb;/a\nDatabase1=B;;/b.fdb;/b\n", true, true},
        {"carriage returns", "Database=A;;/a.fdb;/a\rDatabase1=B;;/b.fdb;/b\r", true, false},
        {"escaped name", "Database\\1=B;;/b.fdb;/b\n", true, false},
    };
    for (const auto& c : cases)
    {
        WriteFile(c.file);
        {
            auto settings = Open();
            EXPECT_EQ(settings->IsReadWhole(), c.readWhole) << c.name;
            OpenDatabaseEntry(*settings, 1);
        }
        // Entry 1 is B in every case, while the active entry was A, C or absent before. The
        // expected text is the six-field form of the same line.
        EXPECT_EQ(ReadActiveDatabase(Open()->GetConfig()).ToString(), VDatabaseDescription(L"B;;/b.fdb;/b").ToString())
            << c.name;
        const std::string written = Bytes();
        // Reading the written file and flushing it once more must not change a byte, so the first
        // write has already reached a stable form.
        Open()->Flush();
        EXPECT_EQ(Bytes(), written) << c.name;
        EXPECT_EQ(std::filesystem::exists(folder / ".databases.broken"), c.copied) << c.name;
        if (c.copied)
        {
            EXPECT_EQ(ReadBytes(folder / ".databases.broken"), c.file) << c.name;
        }
        // Each case has to begin without a copy, or the check for existence would see the one from
        // the case before. Removing a file that is not there is no error.
        std::filesystem::remove(folder / ".databases.broken");
    }
}
