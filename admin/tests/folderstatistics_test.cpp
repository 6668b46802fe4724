#include "admin/folderstatistics.h"

#include <gtest/gtest.h>


TEST(FolderStatisticsTest, StatusFieldsByView)
{
    struct Case
    {
        const char* name;
        int view;
        VFolderStatistics statistics;
        std::array<std::wstring, 3> fields;
    };
    const Case cases[] = {
        {"files of 1 MiB, 2 MiB and 512 KiB, one listed",
         0,
         {3670016, 3, 1048576, 1, 0},
         {L"Всего: 3.50 МБ в 3 файлах", L"В списке: 1.00 МБ в 1 файле", L"В базе: 0 проездов"}},
        {"an empty folder", 2, {}, {L"Всего: 0.00 МБ в 0 файлах", L"В списке: 0.00 МБ в 0 файлах", L"В базе: 0 проездов"}},
        {"rounding to two decimals and trips",
         2,
         {5243, 2, 1048576 * 10 + 5243, 1, 17},
         {L"Всего: 0.01 МБ в 2 файлах", L"В списке: 10.01 МБ в 1 файле", L"В базе: 17 проездов"}},
        {"one trip, 21 files, 11 listed", 0, {1048576, 21, 1048576, 11, 1},
         {L"Всего: 1.00 МБ в 21 файле", L"В списке: 1.00 МБ в 11 файлах", L"В базе: 1 проезд"}},
        {"four trips", 0, {0, 0, 0, 0, 4}, {L"Всего: 0.00 МБ в 0 файлах", L"В списке: 0.00 МБ в 0 файлах", L"В базе: 4 проезда"}},
        {"twelve and 22 trips", 0, {0, 12, 0, 0, 22},
         {L"Всего: 0.00 МБ в 12 файлах", L"В списке: 0.00 МБ в 0 файлах", L"В базе: 22 проезда"}},
        {"before the first view", -1, {3670016, 3, 1048576, 1, 4}, {L"", L"", L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFolderStatistics(c.view, c.statistics), c.fields) << c.name;
}
