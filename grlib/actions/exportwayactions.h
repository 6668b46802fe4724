#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VAUIProgressDialog;
class VAUISelectDirDialog;
class VDataProvider;
class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// Context-menu actions that write the data of one way as measured in the
// chart's trip into a package for the operator's ОРТЕК system, in a folder the
// user chooses: "profile.csv", "curves.csv", "objects.csv", "coordinates.csv"
// and, for a main way, "comment.txt", packed into one zip archive when
// ZIP_EXPORTED_STATION_WAY is "Да". The package keeps its own text format
// whatever the locale: ", " between columns, a decimal point, UTF-8 without a
// byte-order mark, CR LF after every line. Each file is written whole or not at
// all; a file that cannot be written or an archive that cannot be made ends the
// export with an error, and the loose files are removed only once the archive
// is in place.
class VExportWayAction : public VAction
{
public:
    // A cancelled or missing folder dialog writes nothing.
    void Execute() override;

protected:
    // "Null pointer" for an empty data set; the other references may be empty.
    // The parameter code of the graph the builder names is not needed by the
    // export.
    VExportWayAction(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                     boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VAUISelectDirDialog> folderDialog,
                     std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                     std::int32_t parameterCode);

    virtual std::unique_ptr<VDataProvider> MakeObjects() const = 0;
    // The archive's file name before it is made a valid name.
    virtual std::wstring GetArchiveName() const = 0;
    virtual bool WritesComment() const = 0;

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    boost::shared_ptr<VDataSet> dataSet;

private:
    std::shared_ptr<VAUISelectDirDialog> folderDialog;
    std::shared_ptr<VAUIProgressDialog> progress;
};

// A station-way trip: the objects attached to the way's points between its
// start and end, the archive "<station>-<park>-<way>.zip".
class VExportStationWayAction : public VExportWayAction
{
public:
    VExportStationWayAction(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VAUISelectDirDialog> folderDialog,
                            std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                            std::int32_t parameterCode);

protected:
    std::unique_ptr<VDataProvider> MakeObjects() const override;
    std::wstring GetArchiveName() const override;
    bool WritesComment() const override { return false; }
};

// A main-way trip: the a-priori objects of the way, the archive
// "<direction>-<way>.zip" and the profile's remark in "comment.txt". With
// stationObjects the objects and the archive name are those of the station-way
// export; the remark is still written.
class VExportMainWayAction : public VExportWayAction
{
public:
    VExportMainWayAction(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                         boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VAUISelectDirDialog> folderDialog,
                         std::shared_ptr<VAUIProgressDialog> progress, const std::wstring& name,
                         std::int32_t parameterCode, bool stationObjects);

protected:
    std::unique_ptr<VDataProvider> MakeObjects() const override;
    std::wstring GetArchiveName() const override;
    bool WritesComment() const override { return true; }

private:
    bool stationObjects;
};
