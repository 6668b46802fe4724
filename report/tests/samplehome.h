#pragma once

// The evaluation program's sample, made by its own code with its trips entered and its repair
// project, as the report tests' database over real trips. Making it takes long, so it is made once
// per test process into a master folder of its own, and each home gets a fresh copy of that folder
// (the database and the trip files): a case may change its copy freely. A case that wants a second
// database beside it takes another copy (Copy). The options of the detection and the calculation
// are held loaded while the sample is made.

#include "admin/sample/sample.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/connection/database.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class VReportSampleHome
{
public:
    // Throws std::runtime_error with the maker's whole description when the sample cannot be made.
    VReportSampleHome() : folder(GetRoot() / Master().GetFolder().filename())
    {
        std::filesystem::create_directories(GetRoot());
        std::filesystem::copy(Master().GetFolder(), folder, std::filesystem::copy_options::recursive);
    }

    // The user's data folder that holds the sample folder.
    std::filesystem::path GetRoot() const { return home / "Sledix3"; }
    const std::filesystem::path& GetFolder() const { return folder; }
    std::filesystem::path GetDatabase() const { return SampleDatabase(folder); }
    std::filesystem::path GetTrips() const { return folder / "trips"; }
    // A copy of the sample database of the name beside the sample, made once.
    std::filesystem::path Copy(const std::string& name) const
    {
        const std::filesystem::path copy = home / name;
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(GetDatabase(), copy);
        return copy;
    }

    static std::shared_ptr<VIBDatabase> Connect(const std::filesystem::path& file)
    {
        auto connection = std::make_shared<VIBDatabase>();
        connection->Connect("", file.string().c_str(), "SYSDBA", "", true);
        return connection;
    }

private:
    // The sample as its maker left it, in a scratch home that lasts as long as the process.
    class VMaster
    {
    public:
        VMaster()
        {
            const VLoadedOptions options;
            try
            {
                folder = MakeSample({home / "Sledix3", home / "Sledix3" / "config" / ".databases",
                                     std::filesystem::path(SLEDIX_SOURCE_DIR) / "sql", true})
                             .folder;
            }
            catch (const VException& e)
            {
                throw std::runtime_error(WStringToUtf8(e.GetFullDescription()));
            }
        }
        const std::filesystem::path& GetFolder() const { return folder; }

    private:
        VScratchFolder home;
        std::filesystem::path folder;
    };

    // Made at the first call; a failure throws and the next call tries again.
    static const VMaster& Master()
    {
        static const VMaster master;
        return master;
    }

    VScratchFolder home;
    std::filesystem::path folder;
};
