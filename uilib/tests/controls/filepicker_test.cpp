#include "uilib/controls/filepicker.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

TEST(FilePickerChoiceTest, TheDialogStartsWhereTheTypedNamePoints)
{
    const struct
    {
        const wchar_t* text;
        VFilePickerKind kind;
        const wchar_t* folder;
        const wchar_t* name;
        long style;
    } cases[] = {
        {L"/data/road.fdb", VFilePickerKind::SAVE, L"/data", L"road.fdb", wxFD_SAVE},
        {L"/data/дороги/копия 1.fbk", VFilePickerKind::OPEN, L"/data/дороги", L"копия 1.fbk",
         wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {L"/data/", VFilePickerKind::OPEN, L"/data", L"", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
        {L"road.fdb", VFilePickerKind::SAVE, L"", L"road.fdb", wxFD_SAVE},
        {L"", VFilePickerKind::SAVE, L"", L"", wxFD_SAVE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const VFileChoice choice = MakeFilePickerChoice(c.text, c.kind, L"Файл", L"Все|*", nullptr);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.fileName, c.name);
        EXPECT_EQ(choice.style, c.style);
        EXPECT_EQ(choice.message, L"Файл");
        EXPECT_EQ(choice.fileTypes, L"Все|*");
    }
}
