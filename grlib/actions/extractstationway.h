#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VAUISelectItemDialog;
class VDataSet;
class VIBDatabase;
class VSelectionInfo;
class VFileName;
struct VIBTransaction;

// "St<station>_<way>_<seconds>.r6f": the station code and the way code as they are, the seconds
// since 1970-01-01 UTC in 64 bits. Characters that a file name cannot hold are replaced when the
// name is set on a file name object.
std::wstring MakeStationWayFileName(const std::wstring& stationCode, const std::wstring& wayCode,
                                    std::int64_t seconds);

// The file name for a new station-way trip beside the source: MakeStationWayFileName at the
// current time, with "_2", "_3" ... before the extension while a file of that name exists, so
// that an earlier extraction is never replaced.
VFileName MakeNewStationWayFile(const VFileName& source, const std::wstring& stationCode,
                                const std::wstring& wayCode);

// Writes the selected part of a station-way trip into a new station-way trip file of a way of
// the same park that the user chooses from the database. The source trip and the chart stay as
// they are; the new file is complete and closed when Execute returns.
class VExtractStationWay : public VAction
{
public:
    // An empty data set or selection raises the null-pointer error. Space is its hot key.
    VExtractStationWay(const boost::shared_ptr<VDataSet>& dataSet, const std::shared_ptr<VIBDatabase>& database,
                       const std::shared_ptr<VIBTransaction>& transaction,
                       const std::shared_ptr<VSelectionInfo>& selection,
                       const std::shared_ptr<VAUISelectItemDialog>& dialog, const std::wstring& stationCode,
                       const std::wstring& stationName, const std::wstring& parkName, const std::wstring& name);

    // Cancelling the way list, or an empty list, changes nothing. A chosen way the database no
    // longer holds exactly once, a header the station texts cannot fill and a file that cannot be
    // written or filled throw, with no file left behind. Success names the written file to the
    // notice callable and the log.
    void Execute() override;
    bool IsEnabled() const override;

    // Where the path of each written file is told to the user; the log only when unset.
    void SetNotice(std::function<void(const std::wstring& text)> value) { notice = std::move(value); }

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::shared_ptr<VSelectionInfo> selection;
    std::shared_ptr<VAUISelectItemDialog> dialog;
    std::wstring stationCode;
    std::wstring stationName;
    std::wstring parkName;
    std::function<void(const std::wstring& text)> notice;
};
