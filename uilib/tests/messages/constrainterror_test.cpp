/*
 * Breaks a real database constraint and checks which failures the constraint reports turn into a
 * message box and which they hand back. The fixture rewrites the constraint's description in an
 * open transaction, and the tests pass that same transaction to the reports, so the new wording is
 * what they read. A recorder catches the boxes instead of showing them, and the log is read from a
 * mark taken before the reports run.
 */
#include "uilib/messages/constrainterror.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <stdexcept>

namespace
{

// A violation of the schema's constraint NST_KM_START_M (a non-standard kilometre starting before
// its first metre), whose description the test database holds in a wording of its own.
class ConstraintErrorTest : public ::testing::Test
{
protected:
    ConstraintErrorTest() : database(copy.Connect())
    {
        // Stays open for the whole test: the new description is never committed, and the
        // destructor's rollback discards it.
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "update srv_error_types set description = 'Начало километра не раньше "
                                                "первого метра' where constr_name = 'NST_KM_START_M'");
    }
    ~ConstraintErrorTest() override { database->Rollback(transaction); }

    VSimpleException Violation()
    {
        try
        {
            database->ExecuteImmediate(transaction, "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, "
                                                    "len) values (1001, 20, 0, 1000, 1000)");
        }
        catch (const VException& e)
        {
            // The engine's message and details are kept, but the location becomes a fixed one, so
            // the log check can rely on it.
            return VSimpleException(e.GetMessage(), e.GetDetails(), L"grid.cpp", 12);
        }
        throw std::logic_error("the check did not refuse the row");
    }

    // `first` is an earlier record count, which is also the index of the first record added since.
    // Records of other levels are skipped.
    std::vector<std::wstring> LogSince(std::size_t first)
    {
        std::vector<std::wstring> texts;
        for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
            if (VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_ERROR)
                texts.push_back(VLog::Instance().GetRecord(i).GetText());
        return texts;
    }

    // The order matters: the constructor gets `database` from `copy`, and destruction runs in
    // reverse, so the copy goes last.
    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction transaction;
};

wxWindow* const SOME_WINDOW = reinterpret_cast<wxWindow*>(0x1000);

} // namespace

TEST_F(ConstraintErrorTest, ARealViolationShowsTheDatabaseDescription)
{
    const VSimpleException violation = Violation();
    VMessageBoxRecorder boxes;
    // Taken after Violation(), so nothing the refused insert logged is counted.
    const std::size_t mark = VLog::Instance().GetRecordCount();
    EXPECT_TRUE(ShowConstraintError(database, transaction, violation, SOME_WINDOW));
    ASSERT_EQ(1u, boxes.GetBoxes().size());
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(L"Не удалось выполнить запрос. Начало километра не раньше первого метра", box.text);
    EXPECT_EQ(L"Ошибка", box.caption);
    EXPECT_EQ(wxOK | wxICON_ERROR, box.style);
    EXPECT_EQ(SOME_WINDOW, box.parent);
    EXPECT_EQ(std::vector<std::wstring>{box.text + L" " + violation.GetLocation()}, LogSince(mark));

    // The constraint's name as the text of a standard exception.
    boxes.Clear();
    EXPECT_TRUE(ShowConstraintErrorStd(database, transaction, std::runtime_error("NST_KM_START_M"), nullptr));
    ASSERT_EQ(1u, boxes.GetBoxes().size());
    EXPECT_EQ(L"NST_KM_START_M Начало километра не раньше первого метра", boxes.GetBoxes()[0].text);
}

TEST_F(ConstraintErrorTest, AFailureNamingNoConstraintIsLeftToTheCaller)
{
    VMessageBoxRecorder boxes;
    const std::size_t mark = VLog::Instance().GetRecordCount();
    EXPECT_FALSE(ShowConstraintError(database, transaction,
                                     VSimpleException(L"Не удалось выполнить запрос.", L"Table unknown T_NONE"), nullptr));
    EXPECT_FALSE(ShowConstraintErrorStd(database, transaction, std::runtime_error("Null pointer [grid.cpp:5]"), nullptr));
    // Shaped like a constraint's name, yet false comes back with no box and no error record.
    EXPECT_FALSE(ShowConstraintErrorStd(database, transaction, std::runtime_error("UNKNOWN_CONSTRAINT"), nullptr));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(LogSince(mark).empty());
}
