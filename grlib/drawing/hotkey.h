#pragma once

#include <cstdint>
#include <string>

// One key combination: the key code as the window toolkit reports it for key events (the
// upper-case character for a letter key, codes above 255 for special keys) and the modifiers.
// Two hot keys are equal when all four fields are equal.
class VHotKey
{
public:
    VHotKey() = default;
    VHotKey(std::int32_t key, bool alt, bool ctrl, bool shift) : key(key), alt(alt), ctrl(ctrl), shift(shift) {}

    std::int32_t GetKey() const { return key; }
    bool IsAlt() const { return alt; }
    bool IsCtrl() const { return ctrl; }
    bool IsShift() const { return shift; }
    bool HasModifiers() const { return alt || ctrl || shift; }

    bool operator==(const VHotKey& other) const = default;

private:
    std::int32_t key = 0;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// Orders hot keys by key code alone, so that a set holds one hot key per key.
struct VHotKeyCodeLess
{
    bool operator()(const VHotKey& left, const VHotKey& right) const { return left.GetKey() < right.GetKey(); }
};

// "Ctrl+S", "alt+127", "S": at most one modifier (alt, ctrl or shift, any case; another word
// gives none), then a key of one character (its code, taken as written: "s" is 115) or a signed
// decimal code. Three pieces or more raise "Ошибка разбора строки: <text>"; a longer key that is
// no number raises boost::bad_lexical_cast; an empty key the out-of-bounds error.
VHotKey ParseHotKey(const std::wstring& text);

// "ALT+", "CTRL+", "SHIFT+" as set, then the low byte of the key code as one character, as a
// menu shows it: a special key prints as the character of its low byte.
std::wstring HotKeyToText(const VHotKey& key);
