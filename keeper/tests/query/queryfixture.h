#pragma once

// The editor's connection attached to its copy of the fixture database, as the query window and
// the scripts find it on the frame, with a reader of what the frame's transaction sees.

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "keeper/tests/connection/connectionfixture.h"

#include <locale>
#include <string>
#include <vector>

class VKeeperQueryTest : public VKeeperConnectionTest
{
protected:
    void SetUp() override { AttachCopy(); }

    // The first column of every row of a select run in the frame's transaction, as texts.
    std::vector<std::wstring> FrameTexts(const std::string& select) const
    {
        VIBDataHandlerParameter rows;
        connection->GetDatabase()->ExecuteQuery(*connection->GetTransaction(), select, rows);
        std::vector<std::wstring> texts;
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            texts.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
        return texts;
    }
};
