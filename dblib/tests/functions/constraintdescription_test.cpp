/*
 * Checks the way from a failed statement to the sentence shown for it. FindViolatedConstraint
 * takes the constraint's name from the server text, GetConstraintDescription looks a name up in
 * SRV_ERROR_TYPES, and DescribeConstraintFailure gives the description from the database or,
 * without one, the built-in sentence. The failures are real ones, raised by breaking the checks of
 * T_KM in the fixture's transaction, which the lookups use as well.
 */
#include "dblib/functions/constraintdescription.h"

#include "dblib/connection/database.h"
#include "dblib/errors/constraintmessages.h"
#include "dblib/errors/violatedconstraint.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

namespace
{

// NST_KM_START_M is a constraint of the schema with a built-in sentence; T_LOCAL_CHECK has none.
class ConstraintDescriptionTest : public VTransactionTest
{
protected:
    // Only T_LOCAL_CHECK has a row in SRV_ERROR_TYPES at the start, so each of the two constraints
    // has exactly one source for its sentence.
    ConstraintDescriptionTest()
        : VTransactionTest({"CREATE TABLE SRV_ERROR_TYPES (ID INTEGER, CONSTR_NAME VARCHAR(64), DESCRIPTION VARCHAR(1000))",
                            "CREATE TABLE T_KM (START_M INTEGER CONSTRAINT NST_KM_START_M CHECK (START_M >= 1), "
                            "LEN INTEGER CONSTRAINT T_LOCAL_CHECK CHECK (LEN > 0))",
                            "INSERT INTO SRV_ERROR_TYPES VALUES (1, 'T_LOCAL_CHECK', 'Длина должна быть больше нуля')"})
    {
    }

    // The details of the failure of a statement.
    std::wstring FailureDetails(const char* sql)
    {
        // Firebird undoes only the statement that failed, so the transaction stays usable for the
        // lookups that follow. A statement that succeeds marks the test as failed and yields an
        // empty text.
        try
        {
            database->ExecuteImmediate(transaction, sql);
        }
        catch (const VException& e)
        {
            return e.GetDetails();
        }
        ADD_FAILURE() << sql << " did not fail";
        return {};
    }
};

} // namespace

TEST_F(ConstraintDescriptionTest, OnlyAConstraintNameIsLookedUp)
{
    // No query for these: an empty transaction would refuse one.
    VIBTransaction none;
    // Each of these breaks the form of a name in its own way: a space, lower case, a Cyrillic
    // first letter, a hyphen, and a whole sentence around a valid name.
    for (const wchar_t* name : {L"T_LOCAL CHECK", L"t_local_check", L"Т_LOCAL_CHECK", L"T-LOCAL",
                                L"violation of FOREIGN KEY constraint \"T_LOCAL_CHECK\""})
        EXPECT_EQ(L"", GetConstraintDescription(database, none, name)) << name;
    // A well-formed name does reach the query and throws on the transaction that was not started,
    // which proves that the empty answers above came without one.
    EXPECT_THROW(GetConstraintDescription(database, none, L"T_LOCAL_CHECK"), VException);

    EXPECT_EQ(L"Длина должна быть больше нуля", GetConstraintDescription(database, transaction, L"T_LOCAL_CHECK"));
    // The built-in sentence of this constraint is not used here: this function answers from the
    // table alone.
    EXPECT_EQ(L"", GetConstraintDescription(database, transaction, L"NST_KM_START_M"));
    EXPECT_EQ(L"", GetConstraintDescription(database, transaction, L"UNKNOWN_1"));
}

TEST_F(ConstraintDescriptionTest, TheViolatedConstraintIsNamedByTheServerText)
{
    // START_M of 5 passes its check and LEN of 0 breaks LEN > 0; the values (0, 5) further down
    // break START_M >= 1 instead.
    const std::wstring local = FailureDetails("INSERT INTO T_KM VALUES (5, 0)");
    EXPECT_EQ(L"T_LOCAL_CHECK", FindViolatedConstraint(local)) << local;
    // The server text shows a built-in sentence in place of the schema's name.
    const std::wstring schema = FailureDetails("INSERT INTO T_KM VALUES (0, 5)");
    EXPECT_NE(std::wstring::npos, schema.find(GetConstraintMessages().at(L"NST_KM_START_M"))) << schema;
    // The sentence is traced back to the name it replaced, so the sentences must stay distinct
    // enough to lead to one name.
    EXPECT_EQ(L"NST_KM_START_M", FindViolatedConstraint(schema));

    // A quoted name is returned as it is, even one outside the built-in table, and a quoted
    // built-in sentence becomes its name. A text without a constraint, without the closing quote
    // or with unknown words gives an empty name.
    const struct
    {
        const wchar_t* text;
        const wchar_t* name;
    } cases[] = {
        {L"violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table \"T\" ", L"INTEG_12"},
        {L"violation of FOREIGN KEY constraint \"Код дороги должен быть уникальным\" on table \"T\"", L"UNQ_ROAD_CODE"},
        {L"validation error for column \"T\".\"A\", value \"*** null ***\"", L""},
        {L"violation of FOREIGN KEY constraint \"unterminated", L""},
        {L"Operation violates CHECK constraint some words here on view or table T", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, FindViolatedConstraint(c.text)) << c.text;
}

TEST_F(ConstraintDescriptionTest, AFailureIsDescribedByTheDatabaseElseTheBuiltInSentence)
{
    const std::wstring local = FailureDetails("INSERT INTO T_KM VALUES (5, 0)");
    EXPECT_EQ(L"Длина должна быть больше нуля", DescribeConstraintFailure(database, transaction, local));
    // A bare name is accepted as well as the full server text.
    EXPECT_EQ(L"Длина должна быть больше нуля", DescribeConstraintFailure(database, transaction, L"T_LOCAL_CHECK"));
    const std::wstring schema = FailureDetails("INSERT INTO T_KM VALUES (0, 5)");
    EXPECT_EQ(GetConstraintMessages().at(L"NST_KM_START_M"), DescribeConstraintFailure(database, transaction, schema));
    // The same failure text now gets another sentence: a row in the database outranks the built-in
    // one, and is seen at once within the same transaction.
    database->ExecuteImmediate(transaction, "INSERT INTO SRV_ERROR_TYPES VALUES (2, 'NST_KM_START_M', 'Своё описание')");
    EXPECT_EQ(L"Своё описание", DescribeConstraintFailure(database, transaction, schema));
    EXPECT_EQ(L"", DescribeConstraintFailure(database, transaction, L"Нет соединения с базой данных."));
    EXPECT_EQ(L"", DescribeConstraintFailure(database, transaction, L""));
}
