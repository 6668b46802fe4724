/*
 * Moves the fields of one record between typed variables and a key/value store, one call per
 * field. The saver and the loader each build a key from their prefix, their index and the field
 * name, so a value comes back only when all three match those it was saved with. Both hold the
 * store by reference, so it must outlive them. Each call returns its own object, which lets a
 * record chain its fields in one expression.
 */
#include "calclib/aprinfo/recordform.h"

VRecordSaver::VRecordSaver(VMultiData& store, const std::wstring& prefix, std::uint64_t index)
    : store(store), prefix(prefix), index(index)
{
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, double value)
{
    store.SetDouble(Key(name), value);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, float value)
{
    // Widening to double is exact, so the float overload of Get can narrow the stored number back
    // without loss.
    store.SetDouble(Key(name), value);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, std::int32_t value)
{
    store.SetInt(Key(name), value);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, std::uint32_t value)
{
    // The cast keeps large values positive: 4294967295 is stored as that number, not as -1.
    store.SetInt(Key(name), static_cast<std::int64_t>(value));
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, std::int64_t value)
{
    store.SetInt(Key(name), value);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, std::uint8_t flag)
{
    // Any nonzero flag is stored as true, so 7 comes back as 1.
    store.SetBool(Key(name), flag != 0);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, const std::wstring& text)
{
    store.SetString(Key(name), text);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, const VTime& time)
{
    store.SetTime(Key(name), time);
    return *this;
}

VRecordSaver& VRecordSaver::Put(const wchar_t* name, const VSpeeds& speeds)
{
    store.SetSpeeds(Key(name), speeds);
    return *this;
}

VRecordLoader::VRecordLoader(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
    : store(store), prefix(prefix), index(index)
{
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, double& value) const
{
    value = store.GetDouble(Key(name), 0);
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, float& value) const
{
    value = static_cast<float>(store.GetDouble(Key(name), 0));
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, std::int32_t& value) const
{
    // A stored 4294967297 comes back as 1, since the cast drops the upper half.
    value = static_cast<std::int32_t>(store.GetInt(Key(name), 0));
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, std::uint32_t& value) const
{
    // Undoes the widening in Put; a stored -1 would come back as 4294967295.
    value = static_cast<std::uint32_t>(store.GetInt(Key(name), 0));
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, std::int64_t& value) const
{
    value = store.GetInt(Key(name), 0);
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, std::uint8_t& flag) const
{
    flag = store.GetBool(Key(name), false) ? 1 : 0;
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, std::wstring& text,
                                        const std::wstring& defaultText) const
{
    text = store.GetString(Key(name), defaultText);
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, VTime& time) const
{
    time = store.GetTime(Key(name));
    return *this;
}

const VRecordLoader& VRecordLoader::Get(const wchar_t* name, VSpeeds& speeds) const
{
    speeds = store.GetSpeeds(Key(name));
    return *this;
}
