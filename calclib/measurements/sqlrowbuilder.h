#pragma once

#include "baselib/time/timelib.h"
#include "dblib/values/field.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The text as the WIN1251 columns of the measurement tables hold it: every character WIN1251
// lacks (an emoji, a Chinese character) becomes "?". Texts bound for those columns pass here
// first, as the server refuses a whole row for one such character.
std::wstring ToWin1251Text(const std::wstring& text);

// A real value as AddDouble writes it into a statement: fixed notation with that many decimals,
// rounded to nearest; a magnitude above 1E30, an infinity or a NaN throws as AddDouble does.
std::string FormatRowReal(const std::string& table, const std::string& column, double value, int decimals);
// The number that text stands for: what a bulk insert binds, so that its rows equal those of the
// builder's text.
double RowReal(const std::string& table, const std::string& column, double value, int decimals);

// The text of one SQL statement for one row of one table of the measurement database: an insert
// of the row, an update that gives the rows matching a condition the row's values, or a select
// of the rows whose columns equal them. The caller sets the table with Reset, adds the row's
// values column by column, then runs the text with its cells (GetValues) through the database
// layer. Numbers are written into the text by the builder; texts and binary values are always
// bound as cells, never pasted.
//
// In every text the parameter columns (bound cells) come first in the order they were added,
// then the literal columns (numbers and expressions) in ascending byte order of their names.
// Column and table names are narrow program text (UTF-8) and are not checked: a wrong name is
// reported by the database when the statement runs.
class VSqlRowBuilder
{
public:
    VSqlRowBuilder() = default;
    VSqlRowBuilder(const VSqlRowBuilder&) = delete;
    VSqlRowBuilder& operator=(const VSqlRowBuilder&) = delete;

    // Drops every column and cell and addresses the table.
    void Reset(const std::string& table);
    const std::string& GetTable() const { return table; }
    // Whether the column has a value already (exact byte comparison).
    bool HasColumn(const std::string& column) const;

    // Every adder returns true when the value was taken, false (changing nothing) when the column
    // already has a value: the first value of a column stays.

    // A bound cell as given (binary values, pictures).
    bool AddParam(const std::string& column, const VIBField& cell);
    // "(" + expression + ")" as the value; the cells of the expression's "?" markers, in their
    // order. An expression takes no part in the condition of a select.
    bool AddExpression(const std::string& column, const std::string& expression,
                       const std::vector<VIBField>& cells = {});
    // Decimal, minus 12 as (-12).
    bool AddInt(const std::string& column, std::int64_t value);
    // 0 or 1.
    bool AddBool(const std::string& column, bool value);
    // Fixed notation with exactly that many decimals, rounded to nearest, no point with 0 decimals,
    // whatever the locale. A magnitude above 1E30, an infinity or a NaN throws VSimpleException
    // "Слишком большое значение" with the details "Значение поля <column> таблицы <table> превышает
    // по модулю 1E30", and the column is not added: no such value can be stored meaningfully.
    bool AddDouble(const std::string& column, double value, int decimals);
    // A text cell. Narrow text is UTF-8; the cell is sent as UTF-8, the connection's character
    // set. The measurement columns are WIN1251, so a character that WIN1251 cannot hold becomes
    // "?" first, as the server would otherwise refuse the whole row.
    bool AddString(const std::string& column, const std::string& text);
    bool AddWString(const std::string& column, const std::wstring& text);
    // "yyyy-mm-dd" when dateOnly, else "yyyy-mm-dd hh:mm:ss", as a text cell.
    bool AddTime(const std::string& column, const VTime& time, bool dateOnly);
    // The program version with its date in brackets (GetVersionWithDate), as a text cell.
    bool AddVersion(const std::string& column);
    // The program version with its build number (GetVersionWithBuild), as a text cell.
    bool AddVersionWithBuild(const std::string& column);

    // "insert into t (a, b) values (?, (1));"
    std::string GetInsertSql() const;
    // "update t set a = ?, b = (1) where <condition>;" The statement's cells are GetValues.
    std::string GetUpdateSql(const std::string& condition) const;
    // The same for a condition with "?" markers: cells becomes GetValues followed by the
    // condition's cells, the order of the markers in the text.
    std::string GetUpdateSql(const std::string& condition, const std::vector<VIBField>& conditionCells,
                             std::vector<VIBField>& cells) const;
    // "select <list> from t where a = ? and b = (1);" over the parameter columns and the literal
    // columns that are not expressions; its cells are those of the parameter columns (a builder
    // whose expressions carry cells is not used for a select).
    std::string GetSelectSql(const std::string& list) const;
    // The cells in the order of the "?" markers of the insert and update texts: the parameter
    // columns' in the order added, then the expressions' by ascending column name.
    std::vector<VIBField> GetValues() const;
    // The insert of GetInsertSql with a "?" marker in place of every number too, and the cells
    // of its markers in their order. A number's cell is a BIGINT of its digits with the scale
    // of its decimals: the exact numeric the server reads from the number's text, so that the
    // stored row is the same. Every row of one shape has the same text, which the database
    // then prepares once. False, with nothing set, when a number has 19 digits or more, which
    // the server would read otherwise.
    bool GetBoundInsert(std::string& sql, std::vector<VIBField>& cells) const;
    // The same with the value of every column of given (an expression of the row, such as a
    // select of an id the caller has read already) replaced by a "?" marker bound to its cell:
    // rows that differ only in those values then share one text too.
    bool GetBoundInsert(std::string& sql, std::vector<VIBField>& cells,
                        const std::map<std::string, VIBField>& given) const;

private:
    // AddExpression of the value text, entered into the condition of a select.
    bool AddLiteral(const std::string& column, const std::string& text);

    std::string table;
    std::vector<std::string> paramColumns;
    std::vector<VIBField> paramCells;
    // Column name -> "(" + value text + ")", in ascending byte order of the names.
    std::map<std::string, std::string> literals;
    std::map<std::string, std::vector<VIBField>> expressionCells;
    std::set<std::string> conditionColumns;
    // The numbers' cells by column; boundNumbers is false once a number had none.
    std::map<std::string, VIBField> numberCells;
    bool boundNumbers = true;
};
