#pragma once

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A step of a ВЕКТОН import over the context of a case: import number 7 of direction "90001"
// ("Направление", type 0), the import in the context's transaction and the journal in another,
// both rolled back after the case; the builder writes the package files the step reads. The
// committed statements go into the copy before the case's transactions start, so that both see them.
class VVektonStepTest : public VVektonContextTest
{
protected:
    explicit VVektonStepTest(const std::vector<std::string>& committed = {}) : builder(folder.GetPath())
    {
        if (!committed.empty())
            copy.Run(committed);
        database->StartTransaction(*context.transaction);
        database->StartTransaction(journalTransaction);
        context.importNumber = 7;
        context.directionTypes = {{"90001", 0}};
        context.directionNames = {{"90001", "Направление"}};
    }
    ~VVektonStepTest() override
    {
        database->Rollback(journalTransaction);
        if (context.transaction->handle)
            database->Rollback(*context.transaction);
    }

    // Commits what the case imported and starts the import's transaction again.
    void CommitImport()
    {
        database->Commit(*context.transaction);
        database->StartTransaction(*context.transaction);
    }

    // The journal: type, code, description, way id, km, m, rowstamp.
    std::vector<std::vector<std::wstring>> Journal()
    {
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, adm_way_id, km, m, rowstamp from srv_report order by id");
    }

    VVektonPackageBuilder builder;
    VIBTransaction journalTransaction;
};
