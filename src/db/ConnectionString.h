// OLE DB connection strings of the four login dialogs.
#pragma once

#include <string>

// A field value as it goes into a connection string: plain values exactly as typed; a value
// holding ';', a quote, '{' or '}', or blanks at either end is quoted so it reaches the driver
// intact.
std::string ConnectionStringValue(const std::string& value);

std::string MakeOracleConnectionString(const std::string& service, const std::string& user,
                                       const std::string& password);
std::string MakeSqlServerConnectionString(const std::string& server, const std::string& database,
                                          const std::string& user, const std::string& password);
std::string MakeSybaseConnectionString(const std::string& server, const std::string& database,
                                       const std::string& user, const std::string& password);
std::string MakeAccessConnectionString(const std::string& file);
