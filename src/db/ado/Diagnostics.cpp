/*
 * Collects an ODBC handle's diagnostic records into Error values. It also recognises the SQLSTATEs
 * meaning the server link is gone, which the connection code uses to mark a connection broken.
 */
#include "db/ado/Diagnostics.h"

#include <sqlext.h>

namespace ado::odbc {

std::vector<Error> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<Error> records;
    // A null handle gives an empty list, which Fail then replaces with its fallback record.
    if (handle == SQL_NULL_HANDLE) return records;
    std::vector<SQLCHAR> text(512);
    // A bound keeps a driver that never says SQL_NO_DATA from looping forever.
    for (SQLSMALLINT record = 1; record <= 1000; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        // A message cut off at the buffer's end is read again into a buffer sized to the reported
        // length plus the terminator. Example: a length of 700 with 512 bytes grows the buffer to
        // 701.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRec(handleType, handle, record, state, &native, text.data(),
                               static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        // A negative length counts as 0, and the copy never runs into the terminator's byte.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                                    text.size() - 1);
        Error e;
        e.Description.assign(reinterpret_cast<const char*>(text.data()), n);
        // Some drivers report a length past the text's end; keep what they wrote.
        e.Description.resize(std::char_traits<char>::length(e.Description.c_str()));
        e.SQLState = reinterpret_cast<const char*>(state);
        e.NativeError = native;
        records.push_back(std::move(e));
    }
    return records;
}

bool IsLinkFailure(std::string_view s) {
    return s == "08S01" || s == "08003" || s == "08007" || s == "57P01" || s == "57P02" ||
           s == "57P03";
}

}  // namespace ado::odbc
