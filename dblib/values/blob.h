#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

// The bytes of one BLOB value (a picture, a document), held wholly in memory. Copies share
// the bytes. VIBDatabase::WriteBlob and VIBDatabase::ReadBlob move it to and from the database.
class VIBBlob
{
public:
    VIBBlob() = default;
    // The whole stream from its start; VSimpleException when it cannot be measured or read whole.
    explicit VIBBlob(std::istream& stream);
    VIBBlob(const void* bytes, std::uint64_t length);

    std::uint64_t GetLength() const { return length; }
    const unsigned char* GetData() const { return bytes.get(); }
    std::string ToBytes() const;

    // Replaces the file with the bytes, whole or not at all; VSimpleException
    // "Не удалось записать BLOB в файл." with the path when it cannot be written.
    void SaveToFile(const std::wstring& path) const;
    // Standard base64 without line breaks.
    std::string ToBase64() const;
    // Replaces the bytes with the standard base64 decoding of the text ("=" pads the last
    // group); copies made before keep theirs.
    void FromBase64(const std::string& text);

private:
    std::uint64_t length = 0;
    std::shared_ptr<unsigned char[]> bytes;
};
