/*
 * Checks how a debug option gets its value from a settings file of "NAME = value" lines, and when
 * it falls back to its built-in default. Each test writes a text through the fixture, builds a
 * VDebugOption for one tag over that path and compares the parsed value. The tag chooses the name
 * to look for, the value type and the default, so one file can serve many options. The numbers
 * expected for absent or unreadable lines are those defaults, and changing a default means
 * changing them here too.
 */
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/tests/datafile/testfolder.h"

namespace {

class DebugOptionTest : public VTestFolder
{
protected:
    // Every call writes the same path, so the returned name stands for the latest text only. Build
    // the options for one text before calling this again.
    std::string Settings(const std::string& text)
    {
        const std::wstring path = Path(".debug");
        WriteBytes(path, text);
        return (folder / ".debug").string();
    }
};

} // namespace

TEST_F(DebugOptionTest, DefaultsWithoutAFile)
{
    // Nothing creates this file, so each value below is the built-in default of its tag.
    const std::string missing = (folder / "none").string();
    EXPECT_DOUBLE_EQ(VDebugOption<debugtags::DEFAULT_KM_LENGTH>(missing).value, 1000.0);
    EXPECT_TRUE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(missing).value);
    EXPECT_FALSE(VDebugOption<debugtags::ZIPPED_PARAMETER>(missing).value);
    EXPECT_EQ(VDebugOption<debugtags::RA_IMAGE_SERVER>(missing).value, "");
    EXPECT_EQ(VDebugOption<debugtags::MAX_MARKER_COUNT>(missing).value, 30u);
    EXPECT_FLOAT_EQ(VDebugOption<debugtags::WRONG_LEVEL_SIDE_CURVE_THRESHOLD>(missing).value, 10.0f);
    // The file name belongs to the tag: this one names .livedebug, while MIN_LEVEL below reads
    // .debug.
    EXPECT_EQ(std::string(debugtags::CONST_PARAM_ERROR::FILE_NAME), ".livedebug");
    EXPECT_EQ(VDebugOption<debugtags::MIN_LEVEL>(missing).name, "MIN_LEVEL");
    // The option of the process reads the file of the configuration folder.
    EXPECT_NE(VDebugOption<debugtags::MIN_LEVEL>().file.find("config/.debug"), std::string::npos);
}

TEST_F(DebugOptionTest, LinesOfTheSettingsFile)
{
    struct Case
    {
        std::string text;
        double minLevel;
    };
    // The default is 5, so a 5 here means that no line was accepted. The name must begin the line
    // and be complete: a leading space, a "#" or the longer MIN_LEVELS prevents the match. The
    // first accepted line wins, so 3 then 4 gives 3, and text after the number, such as "mm", is
    // ignored.
    const Case cases[] = {
        {"MIN_LEVEL=7.5\n", 7.5},
        {"MIN_LEVEL = 3 mm\n", 3},
        {"MIN_LEVEL = \n", 5},
        {" MIN_LEVEL = 3\n", 5},
        {"#MIN_LEVEL = 3\n", 5},
        {"MIN_LEVELS = 3\nMIN_LEVEL = 3\nMIN_LEVEL = 4\n", 3},
        {"OTHER = 1\r\nMIN_LEVEL = 6\r\n", 6},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VDebugOption<debugtags::MIN_LEVEL>(Settings(c.text)).value, c.minLevel) << c.text;

    const std::string file = Settings("CURVE_DETECTION_RANGE_HIGH = 3\nSYMMETRIC_RICH = 1\nZIPPED_MULTIDATA = 0\n"
                                      "DEFAULT_KM_LENGTH = 1250.9\nRA_IMAGE_SERVER = host:1 rest\nZIPPED_PARAMETER\t=\t2\n");
    EXPECT_DOUBLE_EQ(VDebugOption<debugtags::CURVE_DETECTION_RANGE_HIGH>(file).value, 3.0);
    // The file sets only CURVE_DETECTION_RANGE_HIGH. The shorter name must not match the start of
    // that line, so it keeps its default of 2.
    EXPECT_DOUBLE_EQ(VDebugOption<debugtags::CURVE_DETECTION_RANGE>(file).value, 2.0);
    EXPECT_TRUE(VDebugOption<debugtags::SYMMETRIC_RICH>(file).value);
    EXPECT_FALSE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(file).value);
    // A flag knows only 0 and 1: another number keeps its default.
    EXPECT_FALSE(VDebugOption<debugtags::ZIPPED_PARAMETER>(file).value);
    EXPECT_DOUBLE_EQ(VDebugOption<debugtags::DEFAULT_KM_LENGTH>(file).value, 1250.9);
    // A text value ends at the first space: "host:1 rest" gives "host:1".
    EXPECT_EQ(VDebugOption<debugtags::RA_IMAGE_SERVER>(file).value, "host:1");
}

TEST_F(DebugOptionTest, ValueThatIsNoNumberKeepsTheDefault)
{
    // A text that starts with no value of the type, or with a number beyond it, leaves the
    // built-in value rather than 0.
    for (const std::string value : {"abc", "mm 3", "-", ".", "да"})
    {
        // The same bad text goes to options of different value types, because each type is parsed
        // in its own way and must reject it by itself.
        const std::string file = Settings("MIN_LEVEL = " + value + "\nCSV_PRECISION = " + value +
                                          "\nMAX_MARKER_COUNT = " + value + "\nZIPPED_MULTIDATA = " + value +
                                          "\nWRONG_LEVEL_SIDE_CURVE_THRESHOLD = " + value + "\n");
        EXPECT_DOUBLE_EQ(VDebugOption<debugtags::MIN_LEVEL>(file).value, 5.0) << value;
        EXPECT_EQ(VDebugOption<debugtags::CSV_PRECISION>(file).value, 3) << value;
        EXPECT_EQ(VDebugOption<debugtags::MAX_MARKER_COUNT>(file).value, 30u) << value;
        EXPECT_TRUE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(file).value) << value;
        EXPECT_FLOAT_EQ(VDebugOption<debugtags::WRONG_LEVEL_SIDE_CURVE_THRESHOLD>(file).value, 10.0f) << value;
    }
    // Each number lies just or far beyond its type: 2147483648 is one more than the largest 32-bit
    // int, 1e39 is above the largest float (about 3.4e38), 18446744073709551616 is 2 to the power
    // 64, and -1e999 overflows a double. None may be clamped or wrapped.
    const std::string beyond = Settings("CSV_PRECISION = 2147483648\nWRONG_LEVEL_SIDE_CURVE_THRESHOLD = 1e39\n"
                                        "MAX_MARKER_COUNT = 18446744073709551616\nMIN_LEVEL = -1e999\n");
    EXPECT_DOUBLE_EQ(VDebugOption<debugtags::MIN_LEVEL>(beyond).value, 5.0);
    EXPECT_EQ(VDebugOption<debugtags::CSV_PRECISION>(beyond).value, 3);
    EXPECT_FLOAT_EQ(VDebugOption<debugtags::WRONG_LEVEL_SIDE_CURVE_THRESHOLD>(beyond).value, 10.0f);
    EXPECT_EQ(VDebugOption<debugtags::MAX_MARKER_COUNT>(beyond).value, 30u);
    // A number that starts the text still counts, as before.
    const std::string leading = Settings("CSV_PRECISION = 5 digits\nZIPPED_MULTIDATA = 0 off\n");
    EXPECT_EQ(VDebugOption<debugtags::CSV_PRECISION>(leading).value, 5);
    EXPECT_FALSE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(leading).value);
}

TEST_F(DebugOptionTest, DeveloperModeLines)
{
    struct Case
    {
        std::string text;
        bool on;
    };
    // Only the number 1 turns the mode on. Spaces and tabs around "=" and a carriage return at the
    // end do not matter, and the first assignment decides, so 1 followed by 0 stays on.
    const Case cases[] = {
        {"DEVELOPER_MODE=1\n", true},
        {"DEVELOPER_MODE \t= 1\n", true},
        {"DEVELOPER_MODE\t=\t1\r\n", true},
        {"OTHER=1\nDEVELOPER_MODE = 1\nDEVELOPER_MODE = 0\n", true},
        {"DEVELOPER_MODE=\n", false},
        // Nothing after "=" is no assignment: the next line counts.
        {"DEVELOPER_MODE=\nDEVELOPER_MODE = 1\n", true},
        {"xDEVELOPER_MODE=1\n", false},
        {"DEVELOPER_MODE=2\n", false},
        {"DEVELOPER_MODE=-1\n", false},
        {"DEVELOPER_MODE=abc\n", false},
        {"DEVELOPER_MODE=0\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VDebugOption<debugtags::DEVELOPER_MODE>(Settings(c.text)).value, c.on) << c.text;
}

TEST_F(DebugOptionTest, FlagWithAnotherNumberKeepsADefaultOfOn)
{
    // ZIPPED_MULTIDATA is on by default: 2 does not switch it off, 0 does.
    EXPECT_TRUE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(Settings("ZIPPED_MULTIDATA = 2\n")).value);
    EXPECT_FALSE(VDebugOption<debugtags::ZIPPED_MULTIDATA>(Settings("ZIPPED_MULTIDATA = 0\n")).value);
}
