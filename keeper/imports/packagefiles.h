#pragma once

// The files of an import package. The packages are written on Windows, whose file names ignore
// letter case, and read here, where they do not: a file is found by its name without regard to
// case, and two files whose names differ only in case are reported, never one of them guessed.
// Every package file is read within one size bound, checked before it is parsed.

#include <cstdint>
#include <optional>
#include <string>

enum class VPackageFileState
{
    FOUND,
    MISSING,
    AMBIGUOUS
};

struct VPackageFile
{
    VPackageFileState state = VPackageFileState::MISSING;
    // The file found; otherwise the path asked for.
    std::wstring path;
    // For AMBIGUOUS, the message that names the files: "В папке <folder> несколько файлов
    // <name> (без учёта регистра): <a>, <b>".
    std::wstring problem;
};

// Finds the last part of the path in its folder (the folder itself is taken as written).
VPackageFile FindPackageFile(const std::wstring& path);

// The largest package file read, in bytes: 256 MiB unless set otherwise. Process-wide, read by
// every reader when it opens a file.
std::uint64_t GetPackageSizeBound();
void SetPackageSizeBound(std::uint64_t bytes);

// The file's bytes, or none when it cannot be read or is larger than the bound (refused on its
// size before it is read, and while reading, should it grow).
std::optional<std::string> ReadPackageFile(const std::wstring& path);

// Numbers in the packages may use a decimal comma: the text with its first comma made a point.
std::wstring FirstCommaAsPoint(std::wstring text);
