#include "live/processing/tempfilereader.h"

#include "calclib/tests/fixtures/childprocesshome.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

class TempFileReaderTest : public VTestFolder
{
protected:
    template <class T>
    VFileName Write(const std::string& name, const std::vector<T>& values, std::size_t extraBytes = 0) const
    {
        const VFileName path(Path(name));
        std::ofstream out(path.GetFsPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
        out.write("\x7f\x7f\x7f\x7f\x7f\x7f\x7f", static_cast<std::streamsize>(extraBytes));
        return path;
    }

    // Whether each case reads as constant, for both widths; the cases as the writer sees them.
    template <class T>
    std::vector<bool> Answers() const
    {
        const std::vector<std::vector<T>> cases = {{}, {5}, {7, 7, 7, 7}, {0, 0, 0, 1}, {-1, 0, 0, 0}, {0, 0, 0, 0}};
        std::vector<bool> answers;
        VTempFileReader<T> reader;
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            const VFileName path = Write("case" + std::to_string(i) + "_" + std::to_string(sizeof(T)), cases[i]);
            // An empty file cannot be mapped: the reader holds no record and answers true.
            EXPECT_EQ(reader.Open(path), !cases[i].empty()) << i;
            EXPECT_EQ(reader.GetCount(), cases[i].size()) << i;
            answers.push_back(reader.IsConstant());
            reader.Close();
        }
        return answers;
    }
};

TEST_F(TempFileReaderTest, RecordsOfTheFileAndACutLastRecordLeftOut)
{
    const std::vector<double> values = {1.5, -2.25, 1e300};
    VTempFileReader<double> reader;
    ASSERT_TRUE(reader.Open(Write("x", values, 5)));
    ASSERT_EQ(reader.GetCount(), 3u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reader[i], values[i]);
    // Reused for the next file of the kind.
    ASSERT_TRUE(reader.Open(Write<double>("y", {4})));
    EXPECT_EQ(reader.GetCount(), 1u);
    EXPECT_EQ(reader[0], 4);
    EXPECT_FALSE(reader.Open(VFileName(Path("missing"))));
    EXPECT_EQ(reader.GetCount(), 0u);
}

TEST_F(TempFileReaderTest, ConstantBuffersOfBothWidths)
{
    const std::vector<bool> expected = {true, true, true, false, false, true};
    EXPECT_EQ(Answers<std::int16_t>(), expected);
    EXPECT_EQ(Answers<std::int32_t>(), expected);
}

// WRITE_ZEROS is read once per process: the child's ".livedebug" sets it to 1, and then only a
// buffer without records counts as constant.
TEST_F(TempFileReaderTest, WriteZerosKeepsEveryBufferWithRecordsInItsOwnProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("TEMP_FILE_READER_WRITE_ZEROS_HOME", {{".livedebug", "WRITE_ZEROS = 1\n"}});
    const auto check = [&]() {
        const std::vector<bool> expected = {true, false, false, false, false, false};
        const bool same = Answers<std::int16_t>() == expected && Answers<std::int32_t>() == expected;
        std::cerr << (same ? "kept" : "dropped") << "\n";
        return same;
    };
    EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "kept");
}

} // namespace
