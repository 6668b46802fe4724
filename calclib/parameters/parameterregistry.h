#pragma once

// The parameter registry: for every parameter code of a trip (per-frame parameters, lists and
// structured blocks) the type of the trip-file block that stores it, its symbolic name (used by
// chart and graph descriptions and formulas), its Russian title and its unit. The process-wide
// registry is filled during static initialisation and only read afterwards, so every thread
// may look it up without locking.

#include <cstdint>
#include <map>
#include <string>

struct VParameterDescription
{
    std::int32_t code = 0;
    // 0 when the parameter has no block of its own (computed, or inside another block).
    std::int32_t blockType = 0;
    std::wstring name;
    std::wstring title;
    std::wstring unit;
};

// Descriptions by ascending code.
using VParameterRegistry = std::map<std::int32_t, VParameterDescription>;

// Adds one description; a code already present keeps its first description.
void AddParameterDescription(VParameterRegistry& registry, std::int32_t code, std::int32_t blockType,
                             const std::wstring& name, const std::wstring& title, const std::wstring& unit);
// Fills a registry with every row of the parameter table.
void BuildParameterRegistry(VParameterRegistry& registry);

// Lookups of the process-wide registry. Each walks the codes in ascending order and takes the
// first match; when nothing matches, code 0 (the unknown parameter) answers. Texts match only
// when equal character for character. Returned texts live as long as the process.
std::int32_t GetParameterBlockType(std::int32_t code);
std::int32_t GetParameterCodeByBlockType(std::int32_t blockType);
std::int32_t GetParameterCodeByTitle(const std::wstring& title);
std::int32_t GetParameterCodeByName(const std::wstring& name);
const std::wstring& GetParameterUnit(std::int32_t code);
const std::wstring& GetParameterName(std::int32_t code);
const std::wstring& GetParameterTitle(std::int32_t code);

// Returns when every code from 1 to 266 has a description; otherwise throws std::runtime_error
// "Параметр <code> не имеет описания [file:line]" naming the first missing code.
void CheckParameterRegistry(const VParameterRegistry& registry);
// The same check of the process-wide registry.
void CheckParameterRegistry();
