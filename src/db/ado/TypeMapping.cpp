/*
 * Maps ODBC SQL type codes to ADO type numbers and defined sizes. Fixed-size types get constant
 * sizes, and character and binary types pass their column size through ColumnSize.
 */
#include "db/ado/TypeMapping.h"

#include <sqlext.h>

namespace ado {
namespace {

constexpr long kUnknownLongSize = 2147483647;

// The size is normalised. For example, 50 stays 50; 0 stays 0 for a plain type but becomes
// 2147483647 for a long one; any size above 2147483647 becomes 2147483647.
long ColumnSize(SQLULEN size, bool isLong) {
    if (size == 0 || size > static_cast<SQLULEN>(kUnknownLongSize))
        return isLong || size > 0 ? kUnknownLongSize : 0;
    return static_cast<long>(size);
}

}  // namespace

AdoType AdoTypeOf(SQLSMALLINT sqlType, SQLULEN columnSize, bool isUnsigned) {
    switch (sqlType) {
    case SQL_INTEGER: return {adInteger, 4};
    case SQL_SMALLINT: return {adSmallInt, 2};
    // Only the tinyint case depends on isUnsigned, because the other integer codes here have a
    // single ADO type.
    case SQL_TINYINT: return {isUnsigned ? adUnsignedTinyInt : adTinyInt, 1};
    case SQL_BIGINT: return {adBigInt, 8};
    case SQL_REAL: return {adSingle, 4};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, 8};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {adNumeric, 19};
    case SQL_BIT: return {adBoolean, 2};
    case SQL_GUID: return {adGUID, 16};
    case SQL_TYPE_DATE:
    case SQL_DATE: return {adDBDate, 6};
    case SQL_TYPE_TIME:
    case SQL_TIME: return {adDBTime, 6};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return {adDBTimeStamp, 16};
    case SQL_CHAR: return {adChar, ColumnSize(columnSize, false)};
    case SQL_VARCHAR: return {adVarChar, ColumnSize(columnSize, false)};
    case SQL_LONGVARCHAR: return {adLongVarChar, ColumnSize(columnSize, true)};
    case SQL_WCHAR: return {adWChar, ColumnSize(columnSize, false)};
    case SQL_WVARCHAR: return {adVarWChar, ColumnSize(columnSize, false)};
    case SQL_WLONGVARCHAR: return {adLongVarWChar, ColumnSize(columnSize, true)};
    case SQL_BINARY: return {adBinary, ColumnSize(columnSize, false)};
    case SQL_VARBINARY: return {adVarBinary, ColumnSize(columnSize, false)};
    case SQL_LONGVARBINARY: return {adLongVarBinary, ColumnSize(columnSize, true)};
    // Any code not listed, including a driver-specific one, falls back to adVarChar with the plain
    // size rule.
    default:
        // Types ADO has no number for (intervals, server-specific types) are read as text.
        return {adVarChar, ColumnSize(columnSize, false)};
    }
}

}  // namespace ado
