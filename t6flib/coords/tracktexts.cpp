/*
 * Turns small integer codes into display texts and flips signs by direction. The text functions
 * pass their code and a fallback text to one of two pickers, one for codes -1 and 1, one for table
 * positions. Unknown codes thus yield a readable text, not an error.
 */
#include "t6flib/coords/tracktexts.h"

#include <iterator>

namespace {

const wchar_t* PickByCode(int code, const wchar_t* minus, const wchar_t* plus, const wchar_t* other)
{
    return code == -1 ? minus : code == 1 ? plus : other;
}

template <std::size_t N>
const wchar_t* PickByIndex(int index, const wchar_t* const (&texts)[N], const wchar_t* other)
{
    // The sign is tested before the cast, which would turn -1 into a huge index; with five texts,
    // 4 is the last valid index and 5 gives other.
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : other;
}

// The position is the ride kind's code, so the short names below must keep the same order.
const wchar_t* const rideKindNames[] = {L"Рабочий", L"Контрольный", L"Сверочный", L"Дополнительный", L"Отладочный"};
const wchar_t* const rideKindShortNames[] = {L"Раб.", L"Контр.", L"Свер.", L"Доп.", L"Отл."};
const wchar_t* const elementTypeNames[] = {L"float", L"double",         L"int",   L"unsigned int",
                                           L"long",  L"unsigned long",  L"char",  L"unsigned char",
                                           L"short", L"unsigned short"};

} // namespace

std::wstring DirectionName(int direction)
{
    return PickByCode(direction, L"на убывание", L"на нарастание", L"не определено");
}

std::wstring MoveDirectionName(int direction)
{
    return PickByCode(direction, L"назад", L"вперед", L"не определено");
}

std::wstring SideName(int side)
{
    return PickByCode(side, L"левая", L"правая", L"не определено");
}

std::wstring SideShortName(int side)
{
    return PickByCode(side, L"лев.", L"прав.", L"неопр.");
}

std::wstring RideKindName(int kind)
{
    return PickByIndex(kind, rideKindNames, L"Неизвестно");
}

std::wstring RideKindShortName(int kind)
{
    return PickByIndex(kind, rideKindShortNames, L"Неизв.");
}

std::wstring ElementTypeName(int type)
{
    return PickByIndex(type, elementTypeNames, L"определяется пользователем");
}

bool IsOppositeDirection(int a, int b)
{
    // An undetermined code is opposite to nothing: 0 and 1 give false, so OrientBySides keeps the
    // value.
    return (a == 1 && b == -1) || (a == -1 && b == 1);
}

int ReverseDirection(int direction)
{
    return -direction;
}

int OrientBySides(int value, int a, int b)
{
    return IsOppositeDirection(a, b) ? -value : value;
}
