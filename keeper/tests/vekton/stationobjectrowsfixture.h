#pragma once

// A sound row of each object phase of the parks step (STR.xml, ISO.xml, ISSOEXT.xml) on the
// station ways of station 200000, which the object tests change field by field.

#include "keeper/tests/vekton/vektonrowfields.h"

inline const VVektonRowMap STW_SWITCH_ROW = {
    {L"UP_NOM", L"20000001"}, {L"PUT_NOM", L"1"},    {L"STRID", L"77"},     {L"NOM", L"5"},
    {L"OTB", L"3"},           {L"POSH", L"2"},       {L"KM", L"10"},        {L"M", L"150"},
    {L"ROWSTAMP", L"17"},     {L"ISDELETE", L"0"},   {L"HRONODATE", L"2024-05-18 08:00:00"}};
inline const VVektonRowMap STW_JOINT_ROW = {{L"UP_NOM", L"20000001"}, {L"PUT_NOM", L"1"}, {L"ISOID", L"12"},
                                            {L"KM", L"10"},           {L"M", L"150"},     {L"ROWSTAMP", L"17"}};
inline const VVektonRowMap STW_STRUCTURE_ROW = {
    {L"UP_NOM", L"200000"}, {L"PUT_NOM", L"3"},   {L"ISSOEXTID", L"501"}, {L"TYPE", L"3"},      {L"BEGIN_KM", L"10"},
    {L"BEGIN_M", L"100"},   {L"END_KM", L"10"},   {L"END_M", L"300"},     {L"ROWSTAMP", L"17"}};
