#pragma once

// The cases every stretch step of the frame goes through alike (a step whose rows are a way's
// stretches BEGIN_KM/BEGIN_M to END_KM/END_M under its current period or on the way itself): the
// file, the road, the mode lines, the scope, the way without a period or an id, and the refused
// deletion and insert. The
// database refuses them by triggers on the step's table: the deletion of id 99 and the insert of
// id 98.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vekton_frame_cases
{

inline std::vector<std::string> Triggers(const std::string& table)
{
    return {"create exception frame_case_refused 'Строка отклонена базой'",
            "create trigger frame_case_delete for " + table +
                " before delete as begin if (old.bpd_id = 99) then exception frame_case_refused; end",
            "create trigger frame_case_insert for " + table +
                " before insert as begin if (new.bpd_id = 98) then exception frame_case_refused; end"};
}

} // namespace vekton_frame_cases

class VVektonFrameCasesTest : public VVektonStepTest
{
protected:
    using VRows = std::vector<std::vector<std::wstring>>;

    // The fields are those every sound row of the step has beyond its stretch.
    explicit VVektonFrameCasesTest(const VVektonStep& step, VVektonPackageRow fields = {})
        : VVektonStepTest(vekton_frame_cases::Triggers(step.table)), step(step), fields(std::move(fields))
    {
    }

    // A stretch of way "1" on kilometre km, the ROWSTAMP "5" + id, with the step's further fields; a
    // step of points gives its point at metre 100 of the kilometre instead.
    virtual VVektonPackageRow Stretch(const std::wstring& id, const std::wstring& km,
                                      const std::wstring& direction = L"90001", const std::wstring& way = L"1") const
    {
        VVektonPackageRow row = {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", way},
                                 {WStringToUtf8(step.idField), id}, {"BEGIN_KM", km}, {"BEGIN_M", L"100"},
                                 {"END_KM", km}, {"END_M", L"900"}, {"ROWSTAMP", L"5" + id}};
        row.insert(row.end(), fields.begin(), fields.end());
        return row;
    }

    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({WStringToUtf8(step.file), rows});
        return RunVektonStep(context, journalTransaction, step);
    }
    // The journal from row `from` on: type, code, description, way id, statement, ROWSTAMP, km, m.
    VRows Journal(std::size_t from = 0)
    {
        VRows rows = RowsOf(*database, journalTransaction,
                            "select type_bug, code_bug, description, adm_way_id, sql_string, rowstamp, km, m "
                            "from srv_report order by id");
        return VRows(rows.begin() + static_cast<std::ptrdiff_t>(std::min(from, rows.size())), rows.end());
    }
    // The bpd_id of the step's stored rows, in order.
    VRows Ids()
    {
        return RowsOf(*database, *context.transaction,
                      "select bpd_id from " + step.table + " where bpd_id is not null order by bpd_id");
    }

    void ExpectFrameCases()
    {
        const std::wstring fileName = step.file + L".xml";
        RunVektonStep(context, journalTransaction, step);
        Import({});
        EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл " + fileName + L" не существует.", L"NULL", L"NULL", L"NULL",
                                     L"NULL", L"NULL"},
                                    {L"E", L"-3", L"Файл " + fileName + L" не загружен.", L"NULL", L"NULL", L"NULL",
                                     L"NULL", L"NULL"}}));

        // A way without a period or an id (a direction the package does not name) is told once (a
        // row of dates of its own asks for every row); the database's refusal of a row is told with
        // the statement; the others are stored.
        const VVektonStepResult full = Import({Stretch(L"1", L"11"), Stretch(L"2", L"11", L"90002"),
                                               Stretch(L"3", L"12", L"90002"), Stretch(L"98", L"12"),
                                               Stretch(L"99", L"13")});
        EXPECT_EQ(full.imported, 2u);
        const std::size_t told = step.rowDates ? 2 : 1;
        const VRows journal = Journal(2);
        ASSERT_EQ(journal.size(), 3u + told);
        EXPECT_EQ(journal[0], (VRows::value_type{L"I", L"-1", step.title + L": полный импорт", L"NULL", L"NULL",
                                                 L"NULL", L"NULL", L"NULL"}));
        const bool period = step.lookup == VVektonLookup::PERIOD;
        for (std::size_t failure = 1; failure <= told; ++failure)
        {
            EXPECT_EQ(journal[failure].at(0) + journal[failure].at(1), period ? L"E-6" : L"E-17");
            EXPECT_EQ(journal[failure].at(2).find(period ? L"Не удалось определить период " : L"Не удалось определить ID"),
                      0u)
                << journal[failure].at(2);
            EXPECT_NE(journal[failure].at(2).find(L" 1 направления 90002"), std::wstring::npos)
                << journal[failure].at(2);
        }
        const VRows::value_type& refused = journal[1 + told];
        EXPECT_EQ(refused.at(0) + refused.at(1), L"E-32766");
        EXPECT_NE(refused.at(2).find(L"Строка отклонена базой"), std::wstring::npos) << refused.at(2);
        EXPECT_EQ(refused.at(3), L"1001");
        EXPECT_EQ(refused.at(4).find(L"insert into " + Utf8ToWString(step.table) + L" ("), 0u) << refused.at(4);
        EXPECT_EQ(refused.at(6) + L"/" + refused.at(7), L"12/100");
        EXPECT_EQ(journal[2 + told], (VRows::value_type{L"I", L"-1", L"Импортировано " + step.noun + L": 2 из 5",
                                                        L"NULL", L"NULL", L"NULL", L"13", L"100"}));
        EXPECT_EQ(Ids(), (VRows{{L"1"}, {L"99"}}));

        // The scope of the kinds: a direction of unknown kind is told for each of its rows; a way
        // of the other direction goes on (way "2": way "1" keeps row 99, which may not go).
        context.WayFilter = 1;
        Import({Stretch(L"4", L"14", L"90002"), Stretch(L"5", L"14", L"90001", L"2")});
        context.WayFilter = 0;
        const VRows scoped = Journal(5 + told);
        ASSERT_EQ(scoped.size(), 3u);
        EXPECT_EQ(scoped[1], (VRows::value_type{L"W", L"-27",
                                                L"Не удалось определить тип направления 90002. Направление не загружено.",
                                                L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"}));
        EXPECT_EQ(scoped[2].at(2), L"Импортировано " + step.noun + L": 1 из 2");
        EXPECT_EQ(Ids(), (VRows{{L"1"}, {L"5"}, {L"99"}}));

        // An update whose deletion the database refuses keeps the row and says so.
        Import({VektonChangedRow(Stretch(L"99", L"13"), L"1")});
        const VRows update = Journal(8 + told);
        ASSERT_EQ(update.size(), 3u);
        EXPECT_EQ(update[0].at(2), step.title + L": обновление");
        // Before any row of the run has read a position, the journal has none.
        EXPECT_EQ(update[1], (VRows::value_type{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 599", L"1001",
                                                L"NULL", L"599", L"NULL", L"NULL"}));
        EXPECT_EQ(Ids(), (VRows{{L"1"}, {L"5"}, {L"99"}}));

        // A road the database lacks ends the import.
        VVektonPackageRow foreign = Stretch(L"6", L"15");
        foreign[0].second = L"99";
        EXPECT_THROW(Import({foreign}), VException);
        EXPECT_EQ(Journal().back(), (VRows::value_type{L"E", L"-23", L"В БД ТОРВ-6 отсутствуют дорога с номером 99",
                                                       L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"}));
    }

    const VVektonStep& step;
    const VVektonPackageRow fields;
};
