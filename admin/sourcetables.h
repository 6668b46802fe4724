#pragma once

// The text tables of measurements that other recording systems write (ТВЕМА, ИНФОТРАНС, НИЛТЕХ)
// and the track trolley's log, read into measurement records: each usable line gives one
// 512-byte record with the fields its source can supply, every other byte zero.
//
// A table is text, one record per line; a line ends at a line feed, a carriage return directly
// before it is not part of it; the first line is a header and ignored. A line is split at every
// separator character of its source, adjacent separators enclosing an empty field, nothing
// trimmed. A line with fewer fields than its source needs, or with a used numeric field that is
// not one whole number, is skipped and does not count: the records stay numbered without gaps.

#include "calclib/dataset/inmframe.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string_view>
#include <vector>

enum class VSourceTableKind
{
    TVEMA,     // ";", 13 fields; the coordinate in field 1, a frame step of 0.1 m
    INFOTRANS, // ";" or a tab, 11 fields; the frames 0.185 m apart from 7030000 m
    TROLLEY,   // a space, 18 fields; the trolley's own chainage in field 0
    INSTITUTE, // (НИЛТЕХ) ";" or a tab, 9 fields; the coordinate in field 0, a frame step of 0.5 m
};

// The fields of a line between the separator characters: "a;;b" gives "a", "" and "b", an empty
// line one empty field.
void SplitSourceLine(std::string_view line, std::string_view separators, std::vector<std::string_view>& fields);

// A used numeric field: an optional sign, digits with a decimal point and an optional exponent,
// and nothing else. Empty, blanks, a decimal comma, a number ending in a sign or an exponent
// letter, infinities and NaN give nothing.
std::optional<double> ReadSourceNumber(std::string_view field);

// The names of the record fields (calclib/frames/inmfields.h) that a source writes; every other
// byte of its records stays zero.
const std::vector<std::string_view>& SourceTableFields(VSourceTableKind kind);

struct VSourceTableReading
{
    std::size_t records = 0; // given to the sink
    std::size_t skipped = 0; // data lines that gave no record
    // The stream failed other than at its end (a read error, or the trolley's second pass could
    // not go back to the start): the records given so far are no whole table.
    bool failed = false;
};

using VInmRecordSink = std::function<void(const VInmFrame& record)>;

// Reads the table and gives its records to the sink in line order. The three table formats
// stream; the trolley's records depend on the mean chainage of the whole table, so its stream is
// read twice (it must be able to seek back to its start) and memory stays bounded.
VSourceTableReading ReadSourceTable(std::istream& in, VSourceTableKind kind, const VInmRecordSink& sink);
