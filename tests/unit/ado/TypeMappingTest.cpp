// ODBC types as ADO type numbers and defined sizes.
#include "db/ado/TypeMapping.h"

#include <sqlext.h>

#include <gtest/gtest.h>

using namespace ado;

// Each row gives an ODBC SQL type, a column size and an unsigned flag, and AdoTypeOf must return
// the expected ADO type and defined size; on a failure the SQL type number is printed so the row
// can be found.
TEST(TypeMapping, AdoNumbersAndDefinedSizes) {
    // One expected mapping: size is the column size as ODBC reports it, and definedSize is what
    // the mapping must report back.
    struct Case {
        SQLSMALLINT sql;
        SQLULEN size;
        bool isUnsigned;
        DataTypeEnum type;
        long definedSize;
    };
    // Fixed-width numeric, date and GUID types get a byte width whatever the size (SQL_INTEGER
    // with size 10 gives 4). Character and binary types keep the size. Long types with size 0, or
    // a size past 2147483647 such as 1 << 40, get 2147483647. Only the TINYINT pair shows the
    // unsigned flag changing the type, and an interval falls back to adVarChar with its size kept.
    const Case cases[] = {
        {SQL_INTEGER, 10, false, adInteger, 4},
        {SQL_SMALLINT, 5, false, adSmallInt, 2},
        {SQL_TINYINT, 3, false, adTinyInt, 1},
        {SQL_TINYINT, 3, true, adUnsignedTinyInt, 1},
        {SQL_BIGINT, 19, false, adBigInt, 8},
        {SQL_REAL, 7, false, adSingle, 4},
        {SQL_FLOAT, 15, false, adDouble, 8},
        {SQL_DOUBLE, 15, false, adDouble, 8},
        {SQL_DECIMAL, 10, false, adNumeric, 19},
        {SQL_NUMERIC, 38, false, adNumeric, 19},
        {SQL_BIT, 1, false, adBoolean, 2},
        {SQL_CHAR, 3, false, adChar, 3},
        {SQL_VARCHAR, 50, false, adVarChar, 50},
        {SQL_LONGVARCHAR, 65536, false, adLongVarChar, 65536},
        {SQL_LONGVARCHAR, 0, false, adLongVarChar, 2147483647},
        {SQL_WCHAR, 10, false, adWChar, 10},
        {SQL_WVARCHAR, 255, false, adVarWChar, 255},
        {SQL_WLONGVARCHAR, 8190, false, adLongVarWChar, 8190},
        {SQL_TYPE_DATE, 10, false, adDBDate, 6},
        {SQL_TYPE_TIME, 8, false, adDBTime, 6},
        {SQL_TYPE_TIMESTAMP, 26, false, adDBTimeStamp, 16},
        {SQL_BINARY, 16, false, adBinary, 16},
        {SQL_VARBINARY, 255, false, adVarBinary, 255},
        {SQL_LONGVARBINARY, 0, false, adLongVarBinary, 2147483647},
        {SQL_LONGVARBINARY, static_cast<SQLULEN>(1) << 40, false, adLongVarBinary, 2147483647},
        {SQL_GUID, 36, false, adGUID, 16},
        {SQL_INTERVAL_DAY, 10, false, adVarChar, 10},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every row is checked even after one fails.
    for (const Case& c : cases) {
        const AdoType t = AdoTypeOf(c.sql, c.size, c.isUnsigned);
        EXPECT_EQ(t.type, c.type) << c.sql;
        EXPECT_EQ(t.definedSize, c.definedSize) << c.sql;
    }
}
