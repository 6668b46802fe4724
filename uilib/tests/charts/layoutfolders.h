#pragma once

// The two graphics folders of the layout list tests: a program folder (beside a program file)
// and a user's home, both in a scratch folder, with layout files the tests write into them.

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/layout/chartlayout.h"
#include "t6flib/files/programfolders.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class VLayoutFolders
{
public:
    VLayoutFolders()
    {
        std::filesystem::create_directories(scratch / "program" / "graphics");
        std::filesystem::create_directories(scratch / "home");
        folders = std::make_unique<VProgramFolders>(VFileName(FromFsPath(scratch / "home")),
                                                    VFileName(FromFsPath(scratch / "program" / "admin")));
        std::filesystem::create_directories(UserFolder());
    }

    const VProgramFolders& Get() const { return *folders; }
    std::filesystem::path ProgramFolder() const { return folders->GetProgramGraphicsFolder().GetFsPath(); }
    std::filesystem::path UserFolder() const { return folders->GetGraphicsFolder().GetFsPath(); }
    std::filesystem::path Scratch() const { return scratch.GetPath(); }

    // A layout of one area written to the file; gives its path.
    static std::wstring Write(const std::filesystem::path& file, const std::wstring& name,
                              const std::wstring& group = L"", const std::wstring& filter = L"main")
    {
        VChartLayout layout;
        layout.SetName(name);
        layout.SetGroup(group);
        layout.SetFilter(filter);
        layout.AddArea(VAreaLayout(L"Область"));
        std::filesystem::create_directories(file.parent_path());
        layout.Save(FromFsPath(file));
        return FromFsPath(file);
    }
    static void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    VScratchFolder scratch;
    std::unique_ptr<VProgramFolders> folders;
};

// The lines written to the process log while it lives.
class VLogLines
{
public:
    VLogLines() : first(VLog::Instance().GetRecordCount()) {}

    std::vector<std::wstring> Get(int level = LOG_LEVEL_ERROR) const
    {
        std::vector<std::wstring> lines;
        for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        {
            const VLogRecord record = VLog::Instance().GetRecord(i);
            if (record.GetLevel() == level && !record.IsContinuation())
                lines.push_back(record.GetText());
        }
        return lines;
    }

    // Every line, continuations included, one after the other.
    std::wstring Joined() const
    {
        std::wstring text;
        for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
            text += VLog::Instance().GetRecord(i).GetText() + L"\n";
        return text;
    }

private:
    std::size_t first;
};
