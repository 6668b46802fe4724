#include "calclib/measurements/sqlrowbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include <boost/algorithm/string/join.hpp>

namespace
{

// The largest magnitude a real column of the measurement tables takes.
constexpr double maxRealMagnitude = 1E30;

// The cell of a number text ("-12", "0.500000") as the server reads the literal: its digits as a
// BIGINT with the scale of the decimals; none for a text of 19 digits or more.
std::optional<VIBField> ExactNumberCell(const std::string& text)
{
    constexpr std::int64_t digitLimit = 100000000000000000; // 1E17: one digit more stays below 1E18
    const bool negative = !text.empty() && text[0] == '-';
    std::int64_t digits = 0;
    int decimals = 0;
    bool point = false;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '.' && !point)
        {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || digits >= digitLimit)
            return std::nullopt;
        digits = digits * 10 + (c - '0');
        decimals += point ? 1 : 0;
    }
    VIBField cell = VIBField::FromInt64(negative ? -digits : digits);
    cell.sqlscale = static_cast<ISC_SHORT>(-decimals);
    return cell;
}

// The insert of the columns with their value texts ("?" for a marker).
std::string InsertText(const std::string& table, const std::vector<std::string>& names,
                       const std::vector<std::string>& values)
{
    return "insert into " + table + " (" + boost::algorithm::join(names, ", ") + ") values (" +
           boost::algorithm::join(values, ", ") + ");";
}

// A NaN fails every comparison, so the check asks for a finite value in range: "nan" or "inf"
// pasted into the text would only make the statement fail later.
void CheckRowReal(const std::string& table, const std::string& column, double value)
{
    if (!(std::fabs(value) <= maxRealMagnitude))
        throw VSimpleException(L"Слишком большое значение", L"Значение поля " + Utf8ToWString(column) + L" таблицы " +
                                                                Utf8ToWString(table) + L" превышает по модулю 1E30");
}

// The number of the fixed text of value with that many decimals, without the text, where that
// can be done exactly: value·10^decimals rounded to an integer n as the text rounds the exact
// binary value (to nearest, a tie to even), then n/10^decimals, which IEEE division rounds to
// the double nearest the decimal, as reading the text does. Both powers and n are exact doubles
// in this range; the product's rounding error, taken by a fused multiply-add, decides the
// halves. None outside the range.
std::optional<double> ExactRowReal(double value, int decimals)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Below 2^40 the product's error is far below the distance of a non-tie to the half.
    constexpr double productLimit = 1099511627776.0;
    if (decimals < 0 || decimals >= static_cast<int>(std::size(powers)))
        return std::nullopt;
    const double scale = powers[decimals];
    const double product = value * scale;
    if (!(std::fabs(product) < productLimit))
        return std::nullopt;
    const double error = std::fma(value, scale, -product);
    double n = std::nearbyint(product);
    const double rest = product - n;
    if (rest == 0.5 && error > 0)
        n += 1;
    else if (rest == -0.5 && error < 0)
        n -= 1;
    // A negative value that rounds to zero stays -0, as the text "-0.00" reads: nearbyint keeps
    // the sign.
    return n / scale;
}

} // namespace

std::string FormatRowReal(const std::string& table, const std::string& column, double value, int decimals)
{
    CheckRowReal(table, column, value);
    // 1E30 with many decimals fits: 31 digits, a sign, a point and the decimals.
    char buffer[64 + 340];
    const int precision = std::clamp(decimals, 0, 340);
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

double RowReal(const std::string& table, const std::string& column, double value, int decimals)
{
    CheckRowReal(table, column, value);
    if (const std::optional<double> exact = ExactRowReal(value, decimals))
        return *exact;
    const std::string text = FormatRowReal(table, column, value, decimals);
    double stored = 0;
    std::from_chars(text.data(), text.data() + text.size(), stored);
    return stored;
}

std::wstring ToWin1251Text(const std::wstring& text)
{
    // The round trip through WIN1251 leaves each character it holds and makes the rest "?".
    return Cp1251ToWString(WStringToCp1251(text));
}

void VSqlRowBuilder::Reset(const std::string& name)
{
    if (name != table)
        table = name;
    paramColumns.clear();
    paramCells.clear();
    literals.clear();
    expressionCells.clear();
    conditionColumns.clear();
    numberCells.clear();
    boundNumbers = true;
}

bool VSqlRowBuilder::HasColumn(const std::string& column) const
{
    return literals.count(column) != 0 ||
           std::find(paramColumns.begin(), paramColumns.end(), column) != paramColumns.end();
}

bool VSqlRowBuilder::AddParam(const std::string& column, const VIBField& cell)
{
    if (HasColumn(column))
        return false;
    paramColumns.push_back(column);
    paramCells.push_back(cell);
    return true;
}

bool VSqlRowBuilder::AddExpression(const std::string& column, const std::string& expression,
                                   const std::vector<VIBField>& cells)
{
    if (HasColumn(column))
        return false;
    literals.emplace(column, "(" + expression + ")");
    if (!cells.empty())
        expressionCells.emplace(column, cells);
    return true;
}

bool VSqlRowBuilder::AddLiteral(const std::string& column, const std::string& text)
{
    if (!AddExpression(column, text))
        return false;
    conditionColumns.insert(column);
    if (std::optional<VIBField> cell = ExactNumberCell(text))
        numberCells.emplace(column, std::move(*cell));
    else
        boundNumbers = false;
    return true;
}

bool VSqlRowBuilder::AddInt(const std::string& column, std::int64_t value)
{
    return AddLiteral(column, std::to_string(value));
}

bool VSqlRowBuilder::AddBool(const std::string& column, bool value)
{
    return AddLiteral(column, value ? "1" : "0");
}

bool VSqlRowBuilder::AddDouble(const std::string& column, double value, int decimals)
{
    return AddLiteral(column, FormatRowReal(table, column, value, decimals));
}

bool VSqlRowBuilder::AddString(const std::string& column, const std::string& text)
{
    return AddWString(column, Utf8ToWString(text));
}

bool VSqlRowBuilder::AddWString(const std::string& column, const std::wstring& text)
{
    return AddParam(column, VIBField::FromText(ToWin1251Text(text)));
}

bool VSqlRowBuilder::AddTime(const std::string& column, const VTime& time, bool dateOnly)
{
    return AddWString(column, dateOnly ? time.FormatDateISO() : time.ToWString(2));
}

bool VSqlRowBuilder::AddVersion(const std::string& column)
{
    return AddWString(column, GetVersionWithDate());
}

bool VSqlRowBuilder::AddVersionWithBuild(const std::string& column)
{
    return AddWString(column, GetVersionWithBuild());
}

std::string VSqlRowBuilder::GetInsertSql() const
{
    std::vector<std::string> names = paramColumns;
    std::vector<std::string> values(paramColumns.size(), "?");
    for (const auto& [name, value] : literals)
    {
        names.push_back(name);
        values.push_back(value);
    }
    return InsertText(table, names, values);
}

std::string VSqlRowBuilder::GetUpdateSql(const std::string& condition) const
{
    std::vector<std::string> assignments;
    for (const std::string& name : paramColumns)
        assignments.push_back(name + " = ?");
    for (const auto& [name, value] : literals)
        assignments.push_back(name + " = " + value);
    return "update " + table + " set " + boost::algorithm::join(assignments, ", ") + " where " + condition + ";";
}

std::string VSqlRowBuilder::GetUpdateSql(const std::string& condition, const std::vector<VIBField>& conditionCells,
                                         std::vector<VIBField>& cells) const
{
    cells = GetValues();
    cells.insert(cells.end(), conditionCells.begin(), conditionCells.end());
    return GetUpdateSql(condition);
}

std::string VSqlRowBuilder::GetSelectSql(const std::string& list) const
{
    std::vector<std::string> terms;
    for (const std::string& name : paramColumns)
        terms.push_back(name + " = ?");
    for (const auto& [name, value] : literals)
        if (conditionColumns.count(name) != 0)
            terms.push_back(name + " = " + value);
    return "select " + list + " from " + table + " where " + boost::algorithm::join(terms, " and ") + ";";
}

std::vector<VIBField> VSqlRowBuilder::GetValues() const
{
    std::vector<VIBField> cells = paramCells;
    for (const auto& [name, expression] : expressionCells)
        cells.insert(cells.end(), expression.begin(), expression.end());
    return cells;
}

bool VSqlRowBuilder::GetBoundInsert(std::string& sql, std::vector<VIBField>& cells) const
{
    return GetBoundInsert(sql, cells, {});
}

bool VSqlRowBuilder::GetBoundInsert(std::string& sql, std::vector<VIBField>& cells,
                                    const std::map<std::string, VIBField>& given) const
{
    if (!boundNumbers)
        return false;
    std::vector<std::string> names = paramColumns;
    std::vector<std::string> values(paramColumns.size(), "?");
    std::vector<VIBField> bound = paramCells;
    for (const auto& [name, value] : literals)
    {
        names.push_back(name);
        const VIBField* cell = nullptr;
        if (const auto number = numberCells.find(name); number != numberCells.end())
            cell = &number->second;
        else if (const auto givenCell = given.find(name); givenCell != given.end())
            cell = &givenCell->second;
        if (cell)
        {
            values.push_back("?");
            bound.push_back(*cell);
            continue;
        }
        values.push_back(value);
        if (const auto expression = expressionCells.find(name); expression != expressionCells.end())
            bound.insert(bound.end(), expression->second.begin(), expression->second.end());
    }
    sql = InsertText(table, names, values);
    cells = std::move(bound);
    return true;
}
