// The BLOB value and the two connection operations that write and read one.

#include "dblib/values/blob.h"

#include "dblib/connection/database.h"
#include "dblib/errors/statusvector.h"
#include "baselib/core/exception.h"
#include "baselib/helpers/base64.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The size must fit the unsigned short that isc_put_segment takes. A value of 10000 bytes is
// written as 4096, 4096 and 1808.
constexpr std::size_t writeSegmentSize = 4096;

// Closes or cancels an open BLOB however the operation leaves.
class VBlobGuard
{
public:
    // The guard refers to the caller's handle and does not copy it, so the handle variable must be
    // declared before the guard and outlive it.
    explicit VBlobGuard(isc_blob_handle& handle) : handle(handle) {}
    ~VBlobGuard()
    {
        // A zero handle means the BLOB is already closed. The result of the cancel is ignored,
        // because this may run while another exception is on its way.
        if (handle)
        {
            ISC_STATUS_ARRAY status{};
            isc_cancel_blob(status, &handle);
        }
    }

    // The normal way out: a failed close is the caller's failure.
    void Close()
    {
        ISC_STATUS_ARRAY status{};
        // After a failed close the handle is not cleared here, so the destructor still cancels a
        // BLOB that remains open.
        if (isc_close_blob(status, &handle))
            throw RUNTIME_ERROR(FormatStatusVector(status));
        handle = 0;
    }

private:
    isc_blob_handle& handle;
};

struct VBlobInfo
{
    std::uint64_t maxSegment = 0;
    std::uint64_t totalLength = 0;
};

// The answer is a row of items, where a one-byte tag and a two-byte length precede the value,
// closed by isc_info_end. Four items with 4-byte values take 4 * 7 + 1 = 29 of the 40 bytes.
VBlobInfo ReadBlobInfo(isc_blob_handle& blob)
{
    const char items[] = {isc_info_blob_max_segment, isc_info_blob_num_segments, isc_info_blob_total_length,
                          isc_info_blob_type};
    char answer[40] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_blob_info(status, &blob, sizeof(items), items, sizeof(answer), answer))
        throw RUNTIME_ERROR(FormatStatusVector(status));
    VBlobInfo info;
    std::size_t position = 0;
    while (position < sizeof(answer) && answer[position] != isc_info_end)
    {
        const char tag = answer[position];
        if (tag == isc_info_truncated)
            throw VSimpleException(L"Не удалось получить информацию о BLOB целиком.", L"", V_SOURCE);
        // The three bytes of tag and length must lie inside the answer before the length is read.
        if (tag == isc_info_error || position + 3 > sizeof(answer))
            throw VSimpleException(L"Не удалось получить информацию о BLOB.", L"", V_SOURCE);
        // The length is stored low byte first whatever the machine. A negative one is refused,
        // since it would move the position backwards.
        const short length = static_cast<short>(isc_vax_integer(answer + position + 1, 2));
        if (length < 0 || position + 3 + length > sizeof(answer))
            throw VSimpleException(L"Не удалось получить информацию о BLOB.", L"", V_SOURCE);
        const ISC_INT64 value = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer + position + 3), length);
        if (tag == isc_info_blob_max_segment)
            info.maxSegment = static_cast<std::uint64_t>(value);
        else if (tag == isc_info_blob_total_length)
            info.totalLength = static_cast<std::uint64_t>(value);
        // Items whose value is not kept, such as the segment count, are stepped over by their
        // length.
        position += 3 + length;
    }
    if (position >= sizeof(answer))
        throw VSimpleException(L"Не удалось получить информацию о BLOB целиком.", L"", V_SOURCE);
    return info;
}

} // namespace

// The size is found by seeking, so the stream must be seekable. Its current position does not
// matter, as reading starts from the beginning.
VIBBlob::VIBBlob(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (!stream || size < 0)
        throw VSimpleException(L"Не удалось прочитать данные BLOB.", L"", V_SOURCE);
    length = static_cast<std::uint64_t>(size);
    // An empty value still gets one byte, so its data pointer is not null.
    bytes.reset(new unsigned char[length > 0 ? length : 1]);
    stream.read(reinterpret_cast<char*>(bytes.get()), size);
    if (stream.gcount() != size)
        throw VSimpleException(L"Не удалось прочитать данные BLOB.", L"", V_SOURCE);
}

// The bytes are copied, so the caller may free the source afterwards. A null source is accepted
// together with a size of 0.
VIBBlob::VIBBlob(const void* source, std::uint64_t size) : length(size)
{
    if (!source && size > 0)
        throw NULL_POINTER_ERROR;
    bytes.reset(new unsigned char[length > 0 ? length : 1]);
    if (length > 0)
        std::memcpy(bytes.get(), source, length);
}

std::string VIBBlob::ToBytes() const
{
    return length > 0 ? std::string(reinterpret_cast<const char*>(bytes.get()), length) : std::string();
}

void VIBBlob::SaveToFile(const std::wstring& path) const
{
    if (!WriteFileAtomically(ToNativePath(path), ToBytes()))
        throw VSimpleException(L"Не удалось записать BLOB в файл.", path, V_SOURCE);
}

std::string VIBBlob::ToBase64() const
{
    return Base64Encode(ToBytes());
}

void VIBBlob::FromBase64(const std::string& text)
{
    // Decoding comes first, so an exception there leaves the old value. Assigning a new object
    // leaves the buffer shared with copies untouched.
    const std::string decoded = Base64Decode(text);
    *this = VIBBlob(decoded.data(), decoded.size());
}

ISC_QUAD& VIBDatabase::WriteBlob(ISC_QUAD& blobId, VIBTransaction& transaction, const VIBBlob& blob)
{
    if (transaction.handle == 0)
        throw VSimpleException(L"Нет активной транзакции.", L"", V_SOURCE);
    isc_blob_handle handle = 0;
    ISC_STATUS_ARRAY status{};
    if (isc_create_blob2(status, &attachment, &transaction.handle, &handle, &blobId, 0, nullptr))
        throw RUNTIME_ERROR(FormatStatusVector(status));
    // A BLOB left half written is cancelled, not kept.
    VBlobGuard guard(handle);
    const char* data = reinterpret_cast<const char*>(blob.GetData());
    // An empty value skips the loop and is stored as a BLOB without segments.
    for (std::uint64_t written = 0; written < blob.GetLength();)
    {
        const std::size_t segment =
            static_cast<std::size_t>(std::min<std::uint64_t>(writeSegmentSize, blob.GetLength() - written));
        if (isc_put_segment(status, &handle, static_cast<unsigned short>(segment), data + written))
            throw RUNTIME_ERROR(FormatStatusVector(status));
        written += segment;
    }
    // Closing completes the BLOB. A throw before this point leaves the handle open, and the guard
    // cancels it.
    guard.Close();
    return blobId;
}

void VIBDatabase::ReadBlob(VIBTransaction& transaction, ISC_QUAD blobId, VIBBlob& blob)
{
    isc_blob_handle handle = 0;
    ISC_STATUS_ARRAY status{};
    if (isc_open_blob2(status, &attachment, &transaction.handle, &handle, &blobId, 0, nullptr))
        throw RUNTIME_ERROR(FormatStatusVector(status));
    VBlobGuard guard(handle);
    const VBlobInfo info = ReadBlobInfo(handle);

    // The value is replaced only when it has been read whole: a failed read is an error, never
    // a shorter value.
    std::vector<char> bytes(static_cast<std::size_t>(info.totalLength));
    // An empty BLOB may report a largest segment of 0, and the buffer still needs a byte. The
    // upper limit keeps the size within the unsigned short passed below, where 70000 would turn
    // into 4464.
    std::vector<char> buffer(std::clamp<std::uint64_t>(info.maxSegment, 1, 65535));
    std::uint64_t received = 0;
    for (;;)
    {
        unsigned short actual = 0;
        const ISC_STATUS result = isc_get_segment(status, &handle, &actual,
                                                  static_cast<unsigned short>(buffer.size()), buffer.data());
        if (result == isc_segstr_eof)
            break;
        // The code isc_segment is no error: the segment was longer than the buffer, its first part
        // has arrived and the next call brings more.
        if (result != 0 && result != isc_segment)
            throw RUNTIME_ERROR(FormatStatusVector(status));
        // Tested before the copy, since bytes has room for the reported total and no more.
        if (received + actual > bytes.size())
            throw VSimpleException(L"Не удалось прочитать BLOB целиком.", L"", V_SOURCE);
        std::memcpy(bytes.data() + received, buffer.data(), actual);
        received += actual;
    }
    // Fewer bytes than reported is a failure too, so a cut-off value never reaches the caller.
    if (received != bytes.size())
        throw VSimpleException(L"Не удалось прочитать BLOB целиком.", L"", V_SOURCE);
    // Closing before the assignment means that a failed close also leaves the caller's value as it
    // was.
    guard.Close();
    blob = VIBBlob(bytes.data(), bytes.size());
}
