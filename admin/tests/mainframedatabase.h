#pragma once

// The main frame over a private copy of the fixture database, for the window tests of the
// database commands: the kinds dialog, the error logs and every box answered by the test.

#include "admin/tests/mainframewindow.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/tripkinds.h"
#include "dblib/connection/accounts.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <wx/listctrl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Answers the database list dialog inside its modal loop as a user would: the row selected, then
// the button; a dialog still open after ten seconds is ended with -1.
inline std::function<int(VOpenBaseDialog&)> AnswerDatabaseList(long row, int button)
{
    return [row, button](VOpenBaseDialog& dialog) {
        dialog.CallAfter([&dialog, row, button] {
            WaitForPainted(dialog);
            dialog.GetList()->Select(row);
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            if (button == wxID_CANCEL)
            {
                dialog.EndModal(wxID_CANCEL);
                return;
            }
            wxCommandEvent event(wxEVT_BUTTON, button);
            event.SetEventObject(dialog.FindWindow(button));
            dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(event);
        });
        return ShowModalWithin(dialog);
    };
}

// The main frame over a private copy of the fixture database, named by the active entry of the
// database list with the test's trip folder; nothing is due at the connection.
class VAdminFrameDatabaseTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the database editor's installation leaves it for the product account.
        db.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        SetBackupAge(0);
        NameDatabase(Utf8ToWString(db.GetPath()));
    }

    void NameDatabase(const std::wstring& path, const std::wstring& name = L"Пример")
    {
        WriteBytes(ConfigFile(".databases"),
                   WStringToUtf8(L"Database=" + name + L";;" + path + L";" + Trips() + L"\n"));
    }
    void SetBackupAge(int days) const
    {
        db.Run({"delete from srv_backup",
                "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as "
                "timestamp) + 1 - " +
                    std::to_string(days) + ")"});
    }
    void SetVersion(int version) const { db.Run({"update srv_version set version = " + std::to_string(version)}); }

    VAdminFrameSetup DatabaseSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.chooseKinds = [this](wxWindow*, const std::wstring& title, bool) {
            kindTitles.push_back(title);
            return kindsAnswer;
        };
        setup.openReport = [this](const std::wstring& path) { reports.push_back(path); };
        return setup;
    }

    // A main-way trip of the fixture way in the trip folder.
    void WriteMainTrip(const std::string& name, std::uint64_t seed)
    {
        WriteMeasurementTrip(Path("trips/" + name), MeasurementTripSpec(1000, seed));
    }
    // A station-way trip on way "1" of "Парк А" of station "123".
    void WriteStationTrip(const std::string& name)
    {
        WriteMeasurementTrip(Path("trips/" + name), StationWayTripSpec(123, L"Альфа", L"Парк А", "1"));
    }

    std::vector<std::wstring> RoadNames() const
    {
        std::vector<std::wstring> names = {ALL_ROADS};
        for (const auto& row : db.Select("select name from adm_road"))
            names.push_back(Utf8ToWString(row.at(0)));
        return names;
    }
    std::size_t Count(const std::string& sql) const { return std::stoul(db.SelectOne(sql)); }
    std::size_t TrailRows(const std::string& name) const
    {
        return Count("select count(*) from msr_trail where filename = '" + name + "'");
    }
    std::size_t StationRows(const std::string& name) const
    {
        return Count("select count(*) from stw_trail where filename = '" + name + "'");
    }

    template <class List>
    static long Row(const List& list, const std::string& name)
    {
        const auto& rows = list.GetShownRows().Items();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->file.GetName() == Utf8ToWString(name))
                return static_cast<long>(i);
        ADD_FAILURE() << name << " is not shown";
        return -1;
    }
    template <class List>
    static void Select(List& list, const std::vector<std::string>& names)
    {
        std::vector<long> rows;
        for (const std::string& name : names)
            rows.push_back(Row(list, name));
        SelectRows(list, rows);
    }
    template <class List>
    static bool InBase(List& list, const std::string& name)
    {
        auto& rows = list.GetAllRows();
        const auto index = rows.Find(VFileName(Utf8ToWString(name)));
        return index != std::decay_t<decltype(rows)>::NOT_FOUND && rows.At(index)->inBase;
    }
    static std::size_t Listed(VTrailListCtrl& list, const std::string& name)
    {
        std::size_t count = 0;
        for (const auto& item : list.GetAllRows().Items())
            count += item->file.GetName() == Utf8ToWString(name) ? 1 : 0;
        return count;
    }
    std::vector<std::wstring> WindowTitles() const
    {
        std::vector<std::wstring> titles;
        for (const auto& window : windows.GetWindows())
            titles.push_back(window.title);
        return titles;
    }

    VNormOptions options{L"ГН-617"};
    VMeasurementDatabase db;
    std::optional<VTripDataKinds> kindsAnswer;
    std::vector<std::wstring> kindTitles;
    std::vector<std::wstring> reports;
};
