#pragma once

#include <filesystem>
#include <string>

// Paths are UTF-8 on this platform whatever the locale. std::filesystem converts wide text with
// the global C++ locale, which stays the classic one and refuses Cyrillic names, so every wide
// path passes through these two.
std::filesystem::path ToFsPath(const std::wstring& path);
std::wstring FromFsPath(const std::filesystem::path& path);
// The UTF-8 bytes of a wide path, for narrow file APIs.
std::string ToNativePath(const std::wstring& path);
