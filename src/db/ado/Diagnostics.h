// Reading the driver's diagnostic records.
#pragma once

#include "db/ado/Ado.h"

#include <sql.h>

#include <string_view>
#include <vector>

namespace ado::odbc {

// Every diagnostic record of the handle, each message read whole at the length the driver
// reports.
std::vector<Error> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// SQLSTATEs that mean the link to the server is gone (communication failure, connection not
// open, server shut down or the session killed).
bool IsLinkFailure(std::string_view sqlState);

}  // namespace ado::odbc
