#include "keeper/vekton/vektonrun.h"

#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/text/strlib.h"
#include "dblib/tests/fixtures/childprocess.h"
#include "keeper/tests/fixtures/smalldiskimport.h"
#include "keeper/tests/vekton/vektonrunfixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// An import onto a real small disk, a tmpfs of the database file's size and 400 kB more, mounted
// in a user and mount namespace of its own, while another program reads the same file: the test
// program runs itself through unshare in the role of the importer, which starts a third copy in
// the role of the reader. The file the importer leaves is read back here, in a process that never
// had it open.

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const DATABASE = "SLEDIX_SMALL_DISK_DATABASE";
// Short sleeper-type rows of 3 m each, a whole package's worth.
constexpr int SLEEPER_ROWS = 14880;
constexpr std::uintmax_t FREE_BYTES = 400 * 1024;

std::string Setting(const char* name, const std::string& value)
{
    return std::string(name) + "=" + value;
}

class VektonSmallDiskTest : public VVektonRunTest
{
protected:
    // The reader: every 20 ms a new transaction counts the sleeper rows, until the importer has
    // written the stop mark beside the ready mark.
    void Read()
    {
        const std::string path = RoleSetting(DATABASE);
        VIBDatabase reader;
        reader.Connect("", path.c_str(), "SYSDBA", "", true);
        const std::string marks = RoleSetting(SMALL_DISK_RESULT);
        bool ready = false;
        ASSERT_TRUE(WaitUntil(
            [&] {
                VIBTransaction reading;
                reader.StartTransaction(reading);
                RowsOf(reader, reading, "select count(*) from apr_crosstie");
                reader.Commit(reading);
                if (!ready)
                    std::ofstream(marks + ".ready") << "ready";
                ready = true;
                return fs::exists(marks + ".stop");
            },
            60s, 20ms));
        reader.Disconnect();
    }

    // The importer: the package over a copy of the fixture file on the small disk, with the reader
    // attached; the file is copied off the disk at the end.
    void Import()
    {
        WriteNetwork();
        std::vector<VVektonPackageRow> sleepers;
        for (int i = 1; i <= SLEEPER_ROWS; ++i)
        {
            VVektonPackageRow row = Section("GBID", std::to_wstring(i), std::to_wstring(11 + i % 4));
            for (auto& [field, value] : row)
                if (field == "END_M")
                    value = L"103";
            sleepers.push_back(row);
        }
        builder.Write({"GB", sleepers});
        context.checked[static_cast<std::size_t>(VVektonEntity::CROSSTIE)] = true;

        const std::string path = RoleSetting(SMALL_DISK) + "/sample.fdb";
        database->Disconnect();
        fs::copy_file(copy.GetPath(), path);
        const std::string marks = RoleSetting(SMALL_DISK_RESULT);
        VChildProcess reader(marks + ".reader.out", {Setting(SMALL_DISK_ROLE, "read"), Setting(DATABASE, path)}, true);
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(marks + ".ready"); }, 60s)) << reader.Output();

        auto small = std::make_shared<VIBDatabase>();
        small->Connect("", path.c_str(), "SYSDBA", "", true);
        VVektonImportContext run(small, std::make_shared<VIBTransaction>(), folder.GetPath(), L"bpd_17_2024");
        run.checked = context.checked;
        run.pollPeriod = context.pollPeriod;
        run.roadNames = context.roadNames;
        const VVektonRunOutcome outcome = RunVektonImport(run, user);
        small->Disconnect();
        std::ofstream(marks + ".stop") << "stop";
        EXPECT_EQ(reader.Wait(), 0) << reader.Output();

        EXPECT_EQ(outcome, VVektonRunOutcome::ENDED) << boxes.Texts();
        const auto errors = BoxesOf(L"Ошибка");
        ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
        EXPECT_EQ(errors[0].text.rfind(L"Импорт не выполнен: на диске базы данных свободно ", 0), 0u)
            << boxes.Texts();
        EXPECT_NE(errors[0].text.find(L"импорту " + std::to_wstring(SLEEPER_ROWS + 2) + L" строк"),
                  std::wstring::npos)
            << boxes.Texts();
        fs::copy_file(path, marks);
    }
};

} // namespace

// The package needs more than the disk has: the import is refused before it writes a row, and
// the file, read back by a new process, holds every table as it was and validates clean.
TEST_F(VektonSmallDiskTest, AnImportTooLargeForTheDiskIsRefusedBeforeItWritesWhileAnotherProgramReads)
{
    const std::string role = RoleSetting(SMALL_DISK_ROLE);
    if (role == "read")
        return Read();
    if (role == "import")
        return Import();

    ExpectRefusedOnSmallDisk(folder.GetPath(), copy.GetPath(), FREE_BYTES, Snapshot(), 1);
}
