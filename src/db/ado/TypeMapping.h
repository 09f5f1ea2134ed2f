// ODBC column types as ADO data-type numbers and defined sizes.
#pragma once

#include "db/ado/Ado.h"

#include <sql.h>

namespace ado {

struct AdoType {
    DataTypeEnum type;
    long definedSize;
};

// The ADO type of an ODBC SQL type. DefinedSize is the byte size of fixed-size types (as OLE DB
// lays them out: DBDATE 6, DBTIMESTAMP 16, DB_NUMERIC 19 ...) and the column size of the others
// (2147483647 for a long type whose size the driver does not know).
AdoType AdoTypeOf(SQLSMALLINT sqlType, SQLULEN columnSize, bool isUnsigned);

}  // namespace ado
