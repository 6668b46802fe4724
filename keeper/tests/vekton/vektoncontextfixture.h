#pragma once

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The services of a ВЕКТОН import on a copy of the a-priori test database (road "17", direction
// "90001" of type 0 with ways "1" id 1001 and "2" id 1002): the run context over it and an empty
// package folder, the services called in the base fixture's transaction.
class VVektonContextTest : public VImportDatabaseTest
{
protected:
    VVektonContextTest()
        : context(database, std::make_shared<VIBTransaction>(), folder.GetPath(), L"bpd_17_2024")
    {
    }

    // The number of rows of a table in the case's transaction.
    std::wstring Count(const std::string& table) { return Rows("select count(*) from " + table).at(0).at(0); }
    // The fixture way as the a-priori loader reads it from what was committed, over the ПД or the ПДБ.
    VAprinfo Loaded(const wchar_t* usePdb = L"Нет")
    {
        VDetectOptions options;
        options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
        options.GetOption(L"USE_PDB").SetValue(usePdb);
        VAprinfo aprinfo;
        const std::shared_ptr<VIBDatabase> reader = copy.Connect();
        EXPECT_TRUE(aprinfo.LoadFromDB(*reader, L"90001", L"1", FixtureWaySection(), FixtureRideDate(),
                                       VAprinfo::FromDatabaseRideDate, options));
        return aprinfo;
    }

    VPackageFolder folder;
    VVektonImportContext context;
};
