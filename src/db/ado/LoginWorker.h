// Connecting with a bounded wait. Some drivers ignore the login time-out (FreeTDS speaking
// TDS 5.0 waits forever on a server that accepts and never answers), so the driver's connect
// runs on a worker thread; past the deadline the caller goes on and the worker, when the
// driver finally returns, frees its handles itself. They are never handed out after that.
#pragma once

#include "db/ado/Ado.h"
#include "db/ado/OdbcHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace ado {

struct LoginResult {
    std::shared_ptr<odbc::Link> link;   // connected, or null
    std::vector<Error> diagnostics;     // the driver's records (warnings too on success)
    bool timedOut = false;
};

// Connects with the ODBC connection string, waiting at most timeoutSeconds (no bound when 0
// or less); the driver is given the same login time-out unless driverTimeout is false.
// Throws nothing.
LoginResult ConnectWithin(const std::string& odbcConnectionString, long timeoutSeconds,
                          bool driverTimeout = true);

// Logins given up on whose driver call has not returned yet.
int AbandonedLoginsRunning();

}  // namespace ado
