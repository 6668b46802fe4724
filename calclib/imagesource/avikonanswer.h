#pragma once

// The answers of the flaw detector's image server, read from any source of bytes (the client's
// connection, or a buffer): the first field checked as the command's answer code, then the fields
// by their fixed widths and the picture by its own size field, bounded before it is allocated.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The largest picture an answer may announce.
inline constexpr std::uint32_t AVIKON_MAX_PICTURE = 64 * 1024 * 1024;

// Fills the whole buffer or throws (boost::system::system_error for an I/O failure).
using VReadBytes = std::function<void(void* data, std::size_t size)>;

// The fields of an answer after its first field.
struct VAvikonAnswer
{
    std::int32_t value = 0;    // SBEG, SEND: the session's first or last coordinate value
    std::uint8_t channel = 0;  // FMRK, GFRM, NFRM
    std::uint32_t frame = 0;   // FMRK, GFRM, NFRM
    std::vector<std::uint8_t> picture; // GFRM, NFRM
};

// The name of a server error code: "UNKNOWN_COMMAND" (-1), "SET_REQUIRED" (-5), "DATA_NOT_FOUND"
// (-6), "WRONG_REQUEST" (-7), "INTERNAL" (-10), otherwise "GENERIC".
std::wstring AvikonErrorName(std::int32_t code);

// Reads the answer to the command ("SSET", "SBEG", "SEND", "FMRK", "GFRM" or "NFRM") into answer.
// The empty text on success; otherwise what was wrong, without the operation's prefix:
// "Сервер вернул ошибку DATA_NOT_FOUND (-6)", "Некорректный ответ (12 байт)", or for a picture
// above AVIKON_MAX_PICTURE "Недопустимый размер изображения (n байт)" (nothing allocated, the
// picture left empty). Read failures leave as the reader throws them.
std::wstring ReadAvikonAnswer(const std::string& command, const VReadBytes& read, VAvikonAnswer& answer);
