#pragma once

// What the tests of the database commands share: the loaded option sets, a private copy of the
// measurement database,
// trip files in a test folder with their entries in the folder collections, the four lists of
// the main window, and a context whose questions, kinds dialog, save dialog, progress windows,
// list refreshes and opened logs are answered and recorded by the test.

#include "admin/triploading.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tripfiles/trailreading.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

class VTripCommandTest : public VTestFolder
{
protected:
    struct VKindsAsk
    {
        std::wstring title;
        bool startEmpty = false;
    };

    VTripCommandTest()
    {
        previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) -> std::optional<VChosenFile> {
            offered.push_back(choice.fileName);
            return std::nullopt;
        });
    }
    ~VTripCommandTest() override { SetFileChooserFunction(previousChooser); }

    VTripCommandContext Context(bool stationView = false)
    {
        VTripCommandContext context{db.GetDatabase(), stationView, files, stations, trails, stationTrails};
        context.newProgress = windows.Factory();
        context.chooseKinds = [this](wxWindow*, const std::wstring& title, bool startEmpty) {
            kindAsks.push_back({title, startEmpty});
            return kindsAnswer;
        };
        context.refreshLists = [this] { ++refreshes; };
        context.openReport = [this](const std::wstring& path) { opened.push_back(path); };
        return context;
    }

    // A main-way trip file of the fixture way in the test folder, entered in the folder list.
    VFileName MainTrip(const std::string& name, std::uint64_t seed = 1)
    {
        const std::wstring path = Path(name);
        WriteMeasurementTrip(path, MeasurementTripSpec(1000, seed));
        const VFileName file(path);
        files.Add(std::make_shared<VFileDescription>(file, true));
        return file;
    }

    // A station-way trip file on way "1" of "Парк А" of station "123" of the fixture database,
    // entered in the station-way folder list.
    VFileName StationTrip(const std::string& name)
    {
        const std::wstring path = Path(name);
        WriteMeasurementTrip(path, StationWayTripSpec(123, L"Альфа", L"Парк А", "1"));
        const VFileName file(path);
        stations.Add(std::make_shared<VStationDescription>(file, true));
        return file;
    }

    std::size_t StationRows(const std::string& name) const
    {
        return db.Select("select id from stw_trail where filename = ?", {VIBField::FromText(Utf8ToWString(name))})
            .size();
    }
    // The curves of the station-way trip.
    std::size_t StationCurves(const std::string& name) const
    {
        return std::stoul(db.SelectOne(
            "select count(*) from stw_plan_elem p join stw_trail t on t.id = p.stw_trail_id where t.filename = ?",
            {VIBField::FromText(Utf8ToWString(name))}));
    }

    // The entries of the list with these names, shared with it, as a selection holds them.
    template <class List>
    static List Selection(const List& list, const std::vector<std::string>& names)
    {
        List selection;
        for (const std::string& name : names)
        {
            const auto index = list.Find(VFileName(Utf8ToWString(name)));
            EXPECT_NE(index, List::NOT_FOUND) << name;
            if (index != List::NOT_FOUND)
                selection.Add(list.At(index));
        }
        return selection;
    }

    // The stored trips of the kind (0 main way, 1 station way) as the trip list reads them.
    void ReadTrails(VListTrails& list, std::int32_t kind) const
    {
        list.Clear();
        ReadTrailDescriptions(list, db.GetDatabase(), kind, FromFsPath(folder));
    }

    template <class List>
    static bool InBase(const List& list, const std::string& name)
    {
        const auto index = list.Find(VFileName(Utf8ToWString(name)));
        EXPECT_NE(index, List::NOT_FOUND) << name;
        return index != List::NOT_FOUND && list.At(index)->inBase;
    }

    // How often a description of the name is in the trip list.
    static std::size_t Listed(const VListTrails& list, const std::string& name)
    {
        std::size_t count = 0;
        for (const auto& item : list.Items())
            count += item->file.GetName() == Utf8ToWString(name) ? 1 : 0;
        return count;
    }

    std::size_t TrailRows(const std::string& name) const
    {
        return db.Select("select id from msr_trail where filename = ?", {VIBField::FromText(Utf8ToWString(name))}).size();
    }
    std::int64_t TrailId(const std::string& name) const
    {
        return std::stoll(db.SelectOne("select id from msr_trail where filename = ?", {VIBField::FromText(Utf8ToWString(name))}));
    }

    // Snapshots compared table by table, so that a failure names the table. The counter dates
    // of msr_trail are the times of loading: only whether one is set is compared.
    static void ExpectSameRows(VMeasurementSnapshot actual, VMeasurementSnapshot expected)
    {
        for (VMeasurementSnapshot* snapshot : {&actual, &expected})
            for (std::string& row : (*snapshot)["msr_trail"])
                row = std::regex_replace(row, std::regex("_date=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"), "_date=set");
        std::set<std::string> tables;
        for (const auto& [table, rows] : actual)
            tables.insert(table);
        for (const auto& [table, rows] : expected)
            tables.insert(table);
        for (const std::string& table : tables)
        {
            const auto a = actual.find(table);
            const auto e = expected.find(table);
            EXPECT_EQ(a == actual.end() ? std::vector<std::string>() : a->second,
                      e == expected.end() ? std::vector<std::string>() : e->second)
                << table;
        }
    }

    // The boxes with the caption, in order.
    std::vector<VMessageBox> Boxes(const std::wstring& caption) const
    {
        std::vector<VMessageBox> found;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == caption)
                found.push_back(box);
        return found;
    }

    // The option sets count as loaded, as after the program's start.
    VNormOptions options{L"ГН-617"};
    VMeasurementDatabase db;
    VListFiles files;
    VListStations stations;
    VListTrails trails;
    VListTrails stationTrails;

    VMessageBoxRecorder boxes{wxYES};
    VRecordingWindows windows;
    std::optional<VTripDataKinds> kindsAnswer;
    std::vector<VKindsAsk> kindAsks;
    int refreshes = 0;
    std::vector<std::wstring> offered;
    std::vector<std::wstring> opened;

private:
    VFileChooserFunction previousChooser;
};
