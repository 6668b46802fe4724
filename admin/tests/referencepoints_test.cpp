#include "admin/referencepoints.h"
#include "baselib/core/exception.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ReferencePointsTest : public VTestFolder
{
};

std::wstring RefusalOf(const std::string& text)
{
    try
    {
        ParseReferencePoints(text);
    }
    catch (const VException& e)
    {
        return e.GetMessage() + L" | " + e.GetDetails();
    }
    return L"";
}

} // namespace

// Only lines of exactly six fields hold a point; x and y are their first two fields.
TEST_F(ReferencePointsTest, LinesOfSixFieldsHoldThePoints)
{
    const struct { std::string text; std::vector<VPlanePoint> points; } cases[] = {
        {"1000.5;999.25;a;b;c;d\n", {{1000.5, 999.25}}},
        {"1;2;3;4;5;6\n-3;4e2;;;;\n", {{1, 2}, {-3, 400}}},
        // Five and seven fields: ignored, numbers or not.
        {"1;2;3;4;5\n7;8;;;;\n1;2;3;4;5;6;7\nx;y;1\n", {{7, 8}}},
        // A carriage return belongs to the sixth field; no final line feed; empty lines.
        {"1;2;;;;\r\n\n\r\n5;6;;;;x\r", {{1, 2}, {5, 6}}},
        {"+5;-0.5;;;;\n", {{5, -0.5}}},
        {"", {}},
        {"\n\n;;;;\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReferencePoints(c.text), c.points) << c.text;
}

TEST_F(ReferencePointsTest, NanAndInfinityAreNumbers)
{
    const std::vector<VPlanePoint> points = ParseReferencePoints("nan;inf;;;;\n-inf;1;;;;\n");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(std::isnan(points[0].x));
    EXPECT_EQ(points[0].y, INFINITY);
    EXPECT_EQ(points[1].x, -INFINITY);
    EXPECT_EQ(points[1].y, 1);
}

// A six-field line whose x or y is not a number refuses the file, naming the line.
TEST_F(ReferencePointsTest, ACoordinateThatIsNoNumberNamesItsLine)
{
    const struct { std::string text; std::wstring refusal; } cases[] = {
        {"x;2;;;;\n", L"Строка 1 файла эталонных точек: координаты не являются числами | x;2;;;;"},
        {"1;2;;;;\n1;2\n1,5;2;;;;\n", L"Строка 3 файла эталонных точек: координаты не являются числами | 1,5;2;;;;"},
        {"1; 2;;;;\n", L"Строка 1 файла эталонных точек: координаты не являются числами | 1; 2;;;;"},
        {"1;;;;;\n", L"Строка 1 файла эталонных точек: координаты не являются числами | 1;;;;;"},
        {"\n1e;2;;;;", L"Строка 2 файла эталонных точек: координаты не являются числами | 1e;2;;;;"},
        {"1;2e999;;;;\n", L"Строка 1 файла эталонных точек: координаты не являются числами | 1;2e999;;;;"},
        {"\xcf\xf0;2;;;;\n", L"Строка 1 файла эталонных точек: координаты не являются числами | Пр;2;;;;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(c.text), c.refusal) << c.text;
}

TEST_F(ReferencePointsTest, ReadsTheFileAndRefusesOneThatCannotBeRead)
{
    const std::wstring path = Path("points.csv");
    std::ofstream(folder / "points.csv", std::ios::binary) << "10;20;;;;\n30;40;;;;";
    EXPECT_EQ(ReadReferencePoints(path), (std::vector<VPlanePoint>{{10, 20}, {30, 40}}));
    for (const std::wstring& missing : {Path("missing.csv"), FromFsPath(folder)})
    {
        try
        {
            ReadReferencePoints(missing);
            ADD_FAILURE() << "read";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Не удалось прочитать файл эталонных точек");
            EXPECT_EQ(e.GetDetails(), missing);
        }
    }
}
