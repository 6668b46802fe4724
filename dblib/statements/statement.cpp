#include "dblib/statements/statement.h"

#include "dblib/connection/database.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <sstream>
#include <type_traits>

#include <boost/algorithm/string/join.hpp>

namespace
{

const wchar_t* const errorMessage = L"Ошибка!";
const wchar_t* const unknownParameterText = L"VIBStatement: такого параметра не существует";
const wchar_t* const notNullText = L"VIBStatement: параметр не может быть NULL";
const wchar_t* const tooLongText = L"VIBStatement: строка превышает максимальную длину параметра";
const wchar_t* const wrongTypeText = L"VIBStatement: тип значения не совпадает с типом параметра";

VSimpleException Misuse(const wchar_t* text, const wchar_t* sourceFile, int line)
{
    return VSimpleException(errorMessage, text, sourceFile, line);
}

XSQLDA* AllocateDescriptor(std::size_t count)
{
    const std::size_t room = count > 0 ? count : 1;
    XSQLDA* descriptor = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(room)));
    if (!descriptor)
        throw BAD_ALLOCATION_ERROR;
    descriptor->version = SQLDA_VERSION1;
    descriptor->sqln = static_cast<ISC_SHORT>(room);
    return descriptor;
}

double PowerOfTen(int digits)
{
    double factor = 1.0;
    for (int i = 0; i < digits; ++i)
        factor *= 10.0;
    return factor;
}

// Whether a parameter lives in the store of scaled INTEGER (NUMERIC) values.
bool IsScaled(std::int16_t sqlType, std::int16_t scale)
{
    return sqlType == SQL_LONG && scale < 0;
}

} // namespace

void VIBStatement::VFreeDescriptor::operator()(XSQLDA* descriptor) const
{
    std::free(descriptor);
}

VIBStatement::VIBStatement(std::shared_ptr<VIBDatabase> owner, VIBTransaction* current, const std::string& name)
    : database(std::move(owner)), transaction(current), table(name)
{
}

VIBStatement::~VIBStatement()
{
    if (statement == 0)
        return;
    try
    {
        database->DropStatement(&statement);
    }
    catch (const VException& e)
    {
        // A destructor must not throw; the server drops the statement with the attachment.
        VLogStream(LOG_LEVEL_ERROR) << e.GetDescription();
    }
}

void VIBStatement::Declare(const std::string& name, int kind, std::int16_t sqlType, std::uint16_t maxLength,
                           std::int16_t scale)
{
    // A name declared twice would bind two markers to one slot and leave a column without a value.
    auto& params = kind == Returning ? outputParams : inputParams;
    if (params.count(name) > 0)
        throw Misuse(L"VIBStatement: параметр с таким именем уже объявлен", V_SOURCE);
    VParam param;
    param.kind = kind;
    param.sqlType = sqlType;
    param.maxLength = maxLength;
    param.scale = scale;
    params.emplace(name, param);
    if (kind == Returning)
        outputNames.push_back(name);
    else
    {
        inputNames.push_back(name);
        if (kind == InputNullable)
            ++nullableInputs;
    }
}

void VIBStatement::AddParamInt64(const std::string& name, int kind)
{
    Declare(name, kind, SQL_INT64, 0, 0);
}

void VIBStatement::AddParamDouble(const std::string& name, int kind)
{
    Declare(name, kind, SQL_DOUBLE, 0, 0);
}

void VIBStatement::AddParamFloat(const std::string& name, int kind)
{
    Declare(name, kind, SQL_FLOAT, 0, 0);
}

void VIBStatement::AddParamLong(const std::string& name, int kind, std::uint8_t digits)
{
    Declare(name, kind, SQL_LONG, 0, static_cast<std::int16_t>(-digits));
}

void VIBStatement::AddParamShort(const std::string& name, int kind)
{
    Declare(name, kind, SQL_SHORT, 0, 0);
}

void VIBStatement::AddParamTimestamp(const std::string& name, int kind)
{
    Declare(name, kind, SQL_TIMESTAMP, 0, 0);
}

void VIBStatement::AddParamDate(const std::string& name, int kind)
{
    Declare(name, kind, SQL_TYPE_DATE, 0, 0);
}

void VIBStatement::AddParamString(const std::string& name, int kind, std::uint16_t maxLength)
{
    Declare(name, kind, SQL_VARYING, maxLength, 0);
}

void VIBStatement::AddParamChar(const std::string& name, int kind, std::int16_t length)
{
    Declare(name, kind, SQL_TEXT, static_cast<std::uint16_t>(length), 0);
}

void VIBStatement::Init()
{
    if (initialised)
        throw Misuse(L"VIBStatement: повторная инициализация недопустима!", V_SOURCE);
    if (table.empty())
        throw Misuse(L"VIBStatement: Не установлена таблица", V_SOURCE);
    if (inputNames.empty())
        throw Misuse(L"VIBStatement: Нет входных параметров", V_SOURCE);
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;

    prefix = "INSERT INTO " + table + "(" + boost::algorithm::join(inputNames, ", ") + ") values(";
    returning = outputNames.empty() ? std::string() : " RETURNING " + boost::algorithm::join(outputNames, ", ");
    sql = prefix + boost::algorithm::join(std::vector<std::string>(inputNames.size(), "?"), ", ") + ")" + returning;

    input.reset(AllocateDescriptor(inputNames.size()));
    if (!outputNames.empty())
        output.reset(AllocateDescriptor(outputNames.size()));

    database->AllocateStatement(&statement);

    VDescriptor described(AllocateDescriptor(1));
    database->PrepareStatement(*transaction, &statement, sql, described.get());

    database->DescribeBind(&statement, input.get());
    if (input->sqld != static_cast<ISC_SHORT>(inputNames.size()))
        throw VSimpleException(L"Не удалось связать входные параметры запроса.", L"", V_SOURCE);
    if (output)
    {
        database->Describe(&statement, output.get());
        if (output->sqld != static_cast<ISC_SHORT>(outputNames.size()))
            throw VSimpleException(L"Не удалось связать выходные параметры запроса.", L"", V_SOURCE);
    }

    SizeStores(inputNames, inputParams, inputStores, nullableInputs);
    SizeStores(outputNames, outputParams, outputStores, outputNames.size());

    std::vector<std::size_t> used(11, 0);
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        Bind(input->sqlvar[i], inputParams.at(inputNames[i]), inputStores, used);

    std::ostringstream record;
    record << "VIBStatement.Init(" << FormatHandle() << "): query=\"" << sql << "\"; in_sqlda size="
           << inputNames.size() << ";";
    if (output)
    {
        std::vector<std::size_t> usedOutput(11, 0);
        for (std::size_t i = 0; i < outputNames.size(); ++i)
            Bind(output->sqlvar[i], outputParams.at(outputNames[i]), outputStores, usedOutput);
        record << " out_sqlda size=" << outputNames.size() << ";";
    }
    VLogStream(QueryTraceLevel) << record.str();
    // The map's nodes never move, so the trace of every row walks the parameters without a lookup.
    for (const std::string& name : inputNames)
    {
        inputOrder.push_back(&inputParams.at(name));
        inputOrder.back()->position = inputOrder.size() - 1;
    }
    for (const std::string& name : outputNames)
        outputOrder.push_back(&outputParams.at(name));
    handleText = FormatHandle();
    initialised = true;
}

void VIBStatement::SizeStores(const std::vector<std::string>& names,
                              const VParamMap& params, VStores& stores,
                              std::size_t indicatorCount)
{
    // Every store gets its final size here, before the first address is handed to the server.
    stores = VStores{};
    std::size_t int64s = 0, doubles = 0, floats = 0, longs = 0, scaled = 0, shorts = 0, timestamps = 0, dates = 0,
                texts = 0, chars = 0;
    for (const std::string& name : names)
    {
        const VParam& param = params.at(name);
        switch (param.sqlType)
        {
        case SQL_INT64: ++int64s; break;
        case SQL_DOUBLE: ++doubles; break;
        case SQL_FLOAT: ++floats; break;
        case SQL_LONG: ++(param.scale < 0 ? scaled : longs); break;
        case SQL_SHORT: ++shorts; break;
        case SQL_TIMESTAMP: ++timestamps; break;
        case SQL_TYPE_DATE: ++dates; break;
        case SQL_VARYING: ++texts; break;
        case SQL_TEXT: ++chars; break;
        default: break;
        }
    }
    stores.int64s.assign(int64s, 0);
    stores.doubles.assign(doubles, 0.0);
    stores.floats.assign(floats, 0.0f);
    stores.longs.assign(longs, 0);
    stores.scaled.assign(scaled, 0);
    stores.shorts.assign(shorts, 0);
    stores.timestamps.assign(timestamps, ISC_TIMESTAMP{});
    stores.dates.assign(dates, 0);
    stores.texts.resize(texts);
    stores.chars.resize(chars);
    stores.indicators.assign(indicatorCount, 0);
}

void VIBStatement::Bind(XSQLVAR& variable, VParam& param, VStores& stores, std::vector<std::size_t>& used)
{
    if (param.kind < InputNotNull || param.kind > Returning)
        throw Misuse(L"VIBStatement: wrong ptype", V_SOURCE);
    // used: the next free slot of each store, the indicators last.
    auto take = [&used](std::size_t store) { return used[store]++; };
    variable.sqltype = static_cast<ISC_SHORT>(param.kind == InputNotNull ? param.sqlType : param.sqlType + 1);
    // The value set is the value stored: only a declared NUMERIC carries a scale.
    variable.sqlscale = 0;
    switch (param.sqlType)
    {
    case SQL_INT64:
        param.slot = take(0);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.int64s[param.slot]);
        variable.sqllen = sizeof(std::int64_t);
        break;
    case SQL_DOUBLE:
        param.slot = take(1);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.doubles[param.slot]);
        variable.sqllen = sizeof(double);
        break;
    case SQL_FLOAT:
        param.slot = take(2);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.floats[param.slot]);
        variable.sqllen = sizeof(float);
        break;
    case SQL_LONG:
        if (param.scale < 0)
        {
            param.slot = take(4);
            variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.scaled[param.slot]);
            variable.sqlscale = param.scale;
        }
        else
        {
            param.slot = take(3);
            variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.longs[param.slot]);
        }
        variable.sqllen = sizeof(std::int32_t);
        break;
    case SQL_SHORT:
        param.slot = take(5);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.shorts[param.slot]);
        variable.sqllen = sizeof(std::int16_t);
        break;
    case SQL_TIMESTAMP:
        param.slot = take(6);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.timestamps[param.slot]);
        variable.sqllen = sizeof(ISC_TIMESTAMP);
        break;
    case SQL_TYPE_DATE:
        param.slot = take(7);
        variable.sqldata = reinterpret_cast<ISC_SCHAR*>(&stores.dates[param.slot]);
        variable.sqllen = sizeof(ISC_DATE);
        break;
    case SQL_VARYING:
    case SQL_TEXT:
    {
        // A VARCHAR value is its 2-byte count and up to the described length of bytes; the
        // server writes that much into a returned one. An input CHAR is the declared number of
        // bytes, blank-padded, which the server fits to its column: the description of a UTF-8
        // connection counts 4 bytes a character and would pad a CHAR(1) to four.
        if (param.sqlType == SQL_TEXT && param.kind != Returning)
            variable.sqllen = static_cast<ISC_SHORT>(param.maxLength);
        const std::size_t length = static_cast<std::size_t>(variable.sqllen > 0 ? variable.sqllen : 0);
        auto& buffers = param.sqlType == SQL_VARYING ? stores.texts : stores.chars;
        param.slot = take(param.sqlType == SQL_VARYING ? 8 : 9);
        buffers[param.slot].reset(new char[length + 2]());
        if (param.sqlType == SQL_TEXT)
            std::memset(buffers[param.slot].get(), ' ', length);
        param.maxLength = static_cast<std::uint16_t>(variable.sqllen);
        variable.sqldata = buffers[param.slot].get();
        break;
    }
    default:
        throw Misuse(L"VIBStatement: SQLTYPE не поддерживается", V_SOURCE);
    }
    if (param.kind != InputNotNull)
    {
        param.indicator = take(10);
        stores.indicators[param.indicator] = 0;
        variable.sqlind = &stores.indicators[param.indicator];
    }
    else
        variable.sqlind = nullptr;
}


VIBStatement::VParam& VIBStatement::FindInput(std::string_view name, std::int16_t sqlType, bool scaled)
{
    VParam* known = nullptr;
    if (nextInput == inputOrder.size())
        nextInput = 0;
    if (nextInput < inputOrder.size() && inputNames[nextInput] == name)
        known = inputOrder[nextInput];
    else
    {
        // A name never declared is the caller's mistake whether or not Init has run; the slots
        // exist only after Init.
        auto found = inputParams.find(name);
        if (found == inputParams.end())
            throw Misuse(unknownParameterText, V_SOURCE);
        if (!initialised)
            throw Misuse(L"VIBStatement: перед выполнением запрос нужно инициализировать!", V_SOURCE);
        known = &found->second;
        nextInput = known->position;
    }
    ++nextInput;
    VParam& param = *known;
    if (param.sqlType != sqlType || IsScaled(param.sqlType, param.scale) != scaled)
        throw Misuse(wrongTypeText, V_SOURCE);
    return param;
}

bool VIBStatement::ApplyNull(VParam& param, bool isNull)
{
    if (param.kind == InputNullable)
        inputStores.indicators[param.indicator] = isNull ? -1 : 0;
    else if (isNull)
        throw Misuse(notNullText, V_SOURCE);
    return !isNull;
}

void VIBStatement::SetInt64(std::string_view name, std::int64_t value, bool isNull)
{
    VParam& param = FindInput(name, SQL_INT64, false);
    if (ApplyNull(param, isNull))
        inputStores.int64s[param.slot] = value;
}

void VIBStatement::SetDouble(std::string_view name, double value, bool isNull)
{
    VParam& param = FindInput(name, SQL_DOUBLE, false);
    if (ApplyNull(param, isNull))
        inputStores.doubles[param.slot] = value;
}

void VIBStatement::SetFloat(std::string_view name, float value, bool isNull)
{
    VParam& param = FindInput(name, SQL_FLOAT, false);
    if (ApplyNull(param, isNull))
        inputStores.floats[param.slot] = value;
}

void VIBStatement::SetLong(std::string_view name, std::int32_t value, bool isNull)
{
    VParam& param = FindInput(name, SQL_LONG, false);
    if (ApplyNull(param, isNull))
        inputStores.longs[param.slot] = value;
}

void VIBStatement::SetShort(std::string_view name, int value, bool isNull)
{
    VParam& param = FindInput(name, SQL_SHORT, false);
    if (ApplyNull(param, isNull))
        inputStores.shorts[param.slot] = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

void VIBStatement::SetTimestamp(std::string_view name, const VTime& value, bool isNull)
{
    VParam& param = FindInput(name, SQL_TIMESTAMP, false);
    if (!ApplyNull(param, isNull))
        return;
    // The local calendar fields as they are: a day number of the UTC instant would put every
    // time between local midnight and the zone's offset on the neighbouring day.
    std::tm fields{};
    fields.tm_year = value.year - 1900;
    fields.tm_mon = value.month - 1;
    fields.tm_mday = value.day;
    fields.tm_hour = value.hour;
    fields.tm_min = value.minute;
    fields.tm_sec = value.second;
    ISC_TIMESTAMP& stamp = inputStores.timestamps[param.slot];
    isc_encode_timestamp(&fields, &stamp);
    stamp.timestamp_time += static_cast<ISC_TIME>(value.millisecond) * 10;
}

void VIBStatement::SetDate(std::string_view name, std::int32_t day, bool isNull)
{
    VParam& param = FindInput(name, SQL_TYPE_DATE, false);
    if (ApplyNull(param, isNull))
        inputStores.dates[param.slot] = day;
}

void VIBStatement::SetString(std::string_view name, std::string_view value, bool isNull)
{
    VParam& param = FindInput(name, SQL_VARYING, false);
    // The buffer of the described length holds the 2-byte count and the bytes.
    if (value.size() + 2 > param.maxLength)
        throw Misuse(tooLongText, V_SOURCE);
    if (!ApplyNull(param, isNull))
        return;
    char* buffer = inputStores.texts[param.slot].get();
    const std::uint16_t length = static_cast<std::uint16_t>(value.size());
    std::memcpy(buffer, &length, sizeof(length));
    std::memcpy(buffer + sizeof(length), value.data(), value.size());
}

void VIBStatement::SetChar(std::string_view name, char value, bool isNull)
{
    VParam& param = FindInput(name, SQL_TEXT, false);
    if (param.maxLength == 0)
        throw Misuse(tooLongText, V_SOURCE);
    if (ApplyNull(param, isNull))
        inputStores.chars[param.slot][0] = value;
}

void VIBStatement::SetNumeric(std::string_view name, double value, bool isNull)
{
    VParam& param = FindInput(name, SQL_LONG, true);
    const double scaled = std::round(value * PowerOfTen(-param.scale));
    // A value outside the 32-bit range would wrap into another number.
    if (!isNull && !(scaled >= std::numeric_limits<std::int32_t>::min() &&
                     scaled <= std::numeric_limits<std::int32_t>::max()))
        throw Misuse(L"VIBStatement: значение вне допустимого диапазона параметра", V_SOURCE);
    if (ApplyNull(param, isNull))
        inputStores.scaled[param.slot] = static_cast<std::int32_t>(scaled);
}

void VIBStatement::SetNull(std::string_view name)
{
    auto found = inputParams.find(name);
    if (found == inputParams.end())
        throw Misuse(unknownParameterText, V_SOURCE);
    if (!initialised)
        throw Misuse(L"VIBStatement: перед выполнением запрос нужно инициализировать!", V_SOURCE);
    ApplyNull(found->second, true);
}

void VIBStatement::Exec()
{
    if (!initialised)
        throw Misuse(L"VIBStatement: перед выполнением запрос нужно инициализировать!", V_SOURCE);
    // The trace of a row is built only when the log keeps it; a failure is always written.
    const bool traced = VLog::Instance().Keeps(QueryTraceLevel);
    if (traced)
        ComposeRecord();
    // The values are traced before the row is sent, or with the returned values after it.
    try
    {
        if (output)
        {
            database->ExecutePreparedReturning(*transaction, &statement, input.get(), output.get());
            if (traced)
            {
                record += " out_params=(";
                AppendParams(record, 1);
                record += ");";
                VLog::Instance().Write(VLogRecord(record, QueryTraceLevel));
            }
        }
        else
        {
            if (traced)
                VLog::Instance().Write(VLogRecord(record, QueryTraceLevel));
            database->ExecutePrepared(*transaction, &statement, input.get());
        }
    }
    catch (const VException&)
    {
        ComposeRecord();
        VLog::Instance().Write(VLogRecord(record, LOG_LEVEL_ERROR));
        throw;
    }
    catch (const std::exception&)
    {
        ComposeRecord();
        VLog::Instance().Write(VLogRecord(record, LOG_LEVEL_ERROR));
        throw;
    }
}

void VIBStatement::ComposeRecord()
{
    record.clear();
    record += "VIBStatement.Exec(";
    record += handleText;
    record += "): in_params=(";
    AppendParams(record, 0);
    record += ");";
}

const VIBStatement::VParam& VIBStatement::FindReturned(std::string_view name) const
{
    auto found = outputParams.find(name);
    if (found == outputParams.end())
        throw Misuse(unknownParameterText, V_SOURCE);
    if (!initialised)
        throw Misuse(L"VIBStatement: перед выполнением запрос нужно инициализировать!", V_SOURCE);
    return found->second;
}

std::int32_t VIBStatement::GetReturnedLong(std::string_view name) const
{
    const VParam& param = FindReturned(name);
    if (param.sqlType != SQL_LONG || param.scale < 0)
        throw Misuse(wrongTypeText, V_SOURCE);
    if (outputStores.indicators[param.indicator] == -1)
        throw Misuse(L"VIBStatement: параметр = NULL", V_SOURCE);
    return outputStores.longs[param.slot];
}

std::int64_t VIBStatement::GetReturnedInt64(std::string_view name) const
{
    const VParam& param = FindReturned(name);
    if (param.sqlType != SQL_INT64)
        throw Misuse(wrongTypeText, V_SOURCE);
    if (outputStores.indicators[param.indicator] == -1)
        throw Misuse(L"VIBStatement: параметр = NULL", V_SOURCE);
    return outputStores.int64s[param.slot];
}

bool VIBStatement::IsReturnedNull(std::string_view name) const
{
    const VParam& param = FindReturned(name);
    return outputStores.indicators[param.indicator] == -1;
}

std::string VIBStatement::GetSqlWithValues() const
{
    std::string text = prefix;
    AppendParams(text, 0);
    return text + ")" + returning;
}

void VIBStatement::LogParams(std::ostream& stream, int direction) const
{
    std::string text;
    AppendParams(text, direction);
    stream << text;
}

void VIBStatement::AppendParams(std::string& text, int direction) const
{
    const bool returned = direction == 1;
    const VStores& stores = returned ? outputStores : inputStores;
    if (!initialised)
    {
        // No value has a slot yet: only the separators of the declared names.
        const std::size_t count = (returned ? outputNames : inputNames).size();
        for (std::size_t i = 1; i < count; ++i)
            text += ", ";
        return;
    }
    const std::vector<VParam*>& order = returned ? outputOrder : inputOrder;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (i > 0)
            text += ", ";
        const VParam& param = *order[i];
        if (param.kind != InputNotNull && stores.indicators[param.indicator] == -1)
            text += "NULL";
        else
            AppendValue(text, param, stores);
    }
}

namespace
{

// Numbers as a default-formatted stream writes them: integers in decimal, reals with six
// significant digits ("%g").
template <class T>
void AppendNumber(std::string& text, T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        text += ClassicNumberText(value);
    }
    else
    {
        char buffer[32];
        const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        text.append(buffer, result.ptr);
    }
}

} // namespace

void VIBStatement::AppendValue(std::string& text, const VParam& param, const VStores& stores) const
{
    switch (param.sqlType)
    {
    case SQL_INT64:
        AppendNumber(text, stores.int64s[param.slot]);
        break;
    case SQL_DOUBLE:
        AppendNumber(text, stores.doubles[param.slot]);
        break;
    case SQL_FLOAT:
        AppendNumber(text, stores.floats[param.slot]);
        break;
    case SQL_LONG:
        if (param.scale < 0)
            AppendNumber(text, stores.scaled[param.slot] / PowerOfTen(-param.scale));
        else
            AppendNumber(text, stores.longs[param.slot]);
        break;
    case SQL_SHORT:
        AppendNumber(text, stores.shorts[param.slot]);
        break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    {
        std::tm fields{};
        if (param.sqlType == SQL_TIMESTAMP)
            isc_decode_timestamp(&stores.timestamps[param.slot], &fields);
        else
            isc_decode_sql_date(&stores.dates[param.slot], &fields);
        AppendNumber(text, fields.tm_year + 1900);
        text += '.';
        AppendNumber(text, fields.tm_mon + 1);
        text += '.';
        AppendNumber(text, fields.tm_mday);
        if (param.sqlType == SQL_TIMESTAMP)
        {
            text += ' ';
            AppendNumber(text, fields.tm_hour);
            text += ':';
            AppendNumber(text, fields.tm_min);
            text += ':';
            AppendNumber(text, fields.tm_sec);
        }
        break;
    }
    case SQL_VARYING:
    {
        const char* buffer = stores.texts[param.slot].get();
        std::uint16_t length = 0;
        std::memcpy(&length, buffer, sizeof(length));
        text += '\'';
        text.append(buffer + sizeof(length), length);
        text += '\'';
        break;
    }
    case SQL_TEXT:
        text += '\'';
        text.append(stores.chars[param.slot].get(), param.maxLength);
        text += '\'';
        break;
    default:
        throw Misuse(L"VIBStatement.Log: wrong type!", V_SOURCE);
    }
}

std::string VIBStatement::FormatHandle() const
{
    std::ostringstream text;
    text << std::hex << statement;
    return text.str();
}
