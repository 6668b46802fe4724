#pragma once

#include "keeper/rmnk/conversion/tableconversion.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <map>
#include <string>
#include <vector>

// The fields of one export row for a row rule; a column the map lacks reads "NULL".
inline VRmnkExportFields RmnkTestFields(const std::map<std::wstring, std::wstring>& values)
{
    return [values](const std::wstring& column) {
        const auto found = values.find(column);
        return found == values.end() ? std::wstring(L"NULL") : found->second;
    };
}

// A conversion over a copy of the fixture database (direction "90001", way "1") from an export
// folder whose "kv_putgl.xml" names two main ways: "90001 - 1" (PUTGL_ID "11") and "90002 - 2"
// ("13", a direction the database lacks). Every kind checked, the progress recorded, every box
// answered Yes unless the case says otherwise.
class VRmnkConversionTest : public VImportDatabaseTest
{
protected:
    inline static const std::wstring BROKEN = L"Конвертация не выполнена, база данных не изменена: ";

    VRmnkConversionTest()
    {
        // The run has a transaction of its own.
        database->Rollback(transaction);
        context.dataFolder = folder.GetPath();
        context.database = database;
        context.direction = L"90001 - 1";
        context.directionIds = {{L"90001 - 1", L"11"}, {L"90002 - 2", L"13"}};
        context.directionNames = {{L"90001 - 1", L"Первое"}, {L"90002 - 2", L"Второе"}};
        context.entities.assign(13, true);
        WriteRmnkTableExport(folder.GetPath(), "kv_putgl.xml",
                             {RmnkPutglRow(L"11", L"90001", L"1", L"Главный", L"Первое"),
                              RmnkPutglRow(L"13", L"90002", L"2", L"Главный", L"Второе")});
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
    }

    // A section row of the direction's main way.
    static VRmnkExportRow Section(const std::wstring& putgl, int startKm, int startM, int endKm, int endM)
    {
        return {{"PUTGL_ID", putgl},
                {"KMN", std::to_wstring(startKm)},
                {"MN", std::to_wstring(startM)},
                {"KMK", std::to_wstring(endKm)},
                {"MK", std::to_wstring(endM)}};
    }
    static VRmnkExportRow With(VRmnkExportRow row, const std::string& name, const std::wstring& value)
    {
        row.emplace_back(name, value);
        return row;
    }

    void Export(const std::string& file, const std::vector<VRmnkExportRow>& rows,
                VRmnkExportBreak fault = VRmnkExportBreak::NONE)
    {
        WriteRmnkTableExport(folder.GetPath(), file, rows, fault);
    }

    VRmnkConversionOutcome Run() { return ConvertRmnkTables(context, user); }

    // What is committed, ids included.
    VMeasurementSnapshot Snapshot() const { return TakeDatabaseSnapshot(*copy.Connect()); }
    // Runs the conversion and checks that it was rolled back with nothing stored changed, and that
    // the user saw why in one error box.
    void ExpectRolledBackShowing(const std::wstring& reason)
    {
        const VMeasurementSnapshot before = Snapshot();
        ASSERT_EQ(Run(), VRmnkConversionOutcome::ROLLED_BACK);
        EXPECT_EQ(Snapshot(), before);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(BROKEN + reason, 0), 0u) << boxes.Texts();
    }

    // The committed rows of the fixture way's current period of a table, ordered by their columns.
    std::vector<std::vector<std::wstring>> Stored(const std::string& table, const std::string& columns)
    {
        return CommittedRows("select " + columns + " from " + table + " t join " + table + "_period p on p.id = t." +
                             table + "_period_id join adm_way w on w.id = p.adm_way_id join adm_direction d on "
                             "d.id = w.adm_direction_id where d.code = '90001' and w.code = '1' and current_date "
                             "between p.start_date and p.end_date order by " + columns);
    }

    std::vector<std::wstring> Messages(unsigned level) const
    {
        std::vector<std::wstring> texts;
        for (const VProgressCall& call : progress)
            if (call.operation == "SetMessage" && call.level == level)
                texts.push_back(call.text);
        return texts;
    }

    VPackageFolder folder;
    VRmnkTablesChoices context;
    VRmnkConversionUser user;
    std::vector<VProgressCall> progress;
    VMessageBoxRecorder boxes{wxYES};
};
