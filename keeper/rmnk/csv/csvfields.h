#pragma once

// The cell tests, the message texts and the SQL conditions that the CSV passport import and its
// table kinds share. Cells are wide texts; SQL texts are narrow and hold only numbers of the
// database and the import date, never a cell of a file.

#include "baselib/time/timelib.h"
#include "t6flib/coords/waysection.h"

#include <string>
#include <vector>

bool IsDecimalDigit(wchar_t character);
// Not empty and only "0".."9": no sign, no blank.
bool IsDigitsOnly(const std::wstring& text);
// IsDigitsOnly and not exactly "0" ("00" passes).
bool IsNonZeroDigits(const std::wstring& text);
// "12.345" or "-12.345": digits on both sides of the first point, the sign not part of either.
bool ParseDottedNumber(const std::wstring& text, std::wstring* whole = nullptr, std::wstring* fraction = nullptr);
// "3", "0,05" or "-1,25"; a text without a comma has no sign. Each part must fit an int.
bool ParseDecimalComma(const std::wstring& text, double* value = nullptr);
// ParseDecimalComma's value, 0 when the cell is no such number.
double CellToDouble(const std::wstring& cell);
// "dd.mm.yyyy" (later characters not looked at), day 1..31, month 1..12, year 1900..2100; sets
// the year, month and day of date only.
bool ParseDayMonthYear(const std::wstring& text, VTime* date = nullptr);

// Every cell followed by "; ", to quote a whole line.
std::wstring JoinCsvCells(const std::vector<std::wstring>& line);
// "Отсутствует участок ПЧ-9 на направлении 90001 путь 1".
std::wstring MissingDistWayMessage(const std::wstring& direction, const std::wstring& way,
                                   const std::wstring& distance);

// Conditions over a km column K and a metre column M (or a number text in its place).
std::string SqlCoordNotBefore(const std::string& kmColumn, const std::string& mColumn, const VWayCoord& coord);
std::string SqlCoordNotAfter(const std::string& kmColumn, const std::string& mColumn, const VWayCoord& coord);
std::string SqlSectionCondition(const std::string& kmColumn, const std::string& mColumn, const VWaySection& section);
// Each section's condition in parentheses joined by " or ", the whole in parentheses once more
// when there are several.
std::string SqlSectionsCondition(const std::string& kmColumn, const std::string& mColumn,
                                 const std::vector<VWaySection>& sections);
// By kilometres alone: the end km belongs to the section only when the section reaches into it.
std::string SqlKmSectionCondition(const std::string& kmColumn, const VWaySection& section);
std::string SqlKmSectionsCondition(const std::string& kmColumn, const std::vector<VWaySection>& sections);

// The select of the way's period of the table valid on the date: start_date <= date <= end_date,
// the rule the a-priori loading reads periods by.
std::string SqlCurrentPeriodId(const std::string& periodTable, std::int64_t wayId, const std::string& date);
std::string SqlCurrentPeriodIdByTrainType(const std::string& periodTable, const std::string& trainType,
                                          std::int64_t wayId, const std::string& date);
