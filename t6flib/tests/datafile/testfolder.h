#pragma once

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder per test, removed afterwards. It is made when the fixture is built, so that a
// derived fixture whose SetUp does not call this one still writes into it, never into the
// working folder.
class VTestFolder : public ::testing::Test
{
protected:
    VTestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One level below the temporary folder: the names of parameterised tests hold slashes.
        std::string name = std::string("t6flib_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        std::replace(name.begin(), name.end(), '/', '_');
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A test that runs a part in a process of its own (EXPECT_EXIT) ends that process with
        // std::exit, which never destroys the fixture: the folder goes at the exit instead. The
        // flag of such a process is looked at, because the test switches the style of death
        // tests only after its fixture is made.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            RemoveAtExit(folder);
        VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
        firstLogRecord = VLog::Instance().GetRecordCount();
    }
    ~VTestFolder() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Names are UTF-8 (Cyrillic ones included); the wide forms go through the UTF-8 path helpers,
    // never through the classic locale of std::filesystem.
    std::wstring Path(const std::string& name) const { return FromFsPath(folder / name); }

    static std::string ReadBytes(const std::wstring& path)
    {
        std::ifstream in(ToFsPath(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::wstring& path, const std::string& bytes)
    {
        std::ofstream out(ToFsPath(path), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Whether a record written since the test began contains the text.
    bool Logged(const std::wstring& text) const { return CountLogged(text) != 0; }

    // The records written since the test began that contain the text.
    std::size_t CountLogged(const std::wstring& text) const
    {
        const VLog& log = VLog::Instance();
        std::size_t count = 0;
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
        {
            if (log.GetRecord(i).GetText().find(text) != std::wstring::npos)
                ++count;
        }
        return count;
    }

    std::filesystem::path folder;
    std::size_t firstLogRecord = 0;

private:
    static void RemoveAtExit(const std::filesystem::path& path)
    {
        static std::vector<std::filesystem::path> folders;
        if (folders.empty())
            std::atexit([] {
                std::error_code ignored;
                for (const auto& f : folders)
                    std::filesystem::remove_all(f, ignored);
            });
        folders.push_back(path);
    }
};
