#include "db/ConnectionString.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool NeedsQuotes(const std::string& value) {
    if (value.empty()) return false;
    return value.find_first_of(";\"'{}") != std::string::npos || IsBlank(value.front()) ||
           IsBlank(value.back());
}

}  // namespace

// OLE DB connection-string quoting: a value holding ';' or a quote, or with blanks at either end
// (which a reader trims), is enclosed in double quotes, and each double quote inside it is
// doubled. Braces are quoted too, as ODBC readers treat "{...}" as a delimited value.
std::string ConnectionStringValue(const std::string& value) {
    if (!NeedsQuotes(value)) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string MakeOracleConnectionString(const std::string& service, const std::string& user,
                                       const std::string& password) {
    return "Provider=MSDAORA;Data Source=" + ConnectionStringValue(service) +
           ";User ID=" + ConnectionStringValue(user) + "; Password=" + ConnectionStringValue(password);
}

std::string MakeSqlServerConnectionString(const std::string& server, const std::string& database,
                                          const std::string& user, const std::string& password) {
    return "Provider=SQLOLEDB.1;Data Source=" + ConnectionStringValue(server) +
           ";Initial Catalog=" + ConnectionStringValue(database) + ";User ID=" + ConnectionStringValue(user) +
           "; PWD=" + ConnectionStringValue(password);
}

std::string MakeSybaseConnectionString(const std::string& server, const std::string& database,
                                       const std::string& user, const std::string& password) {
    return "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=" +
           ConnectionStringValue(server) + ";DB=" + ConnectionStringValue(database) +
           ";UID= " + ConnectionStringValue(user) + ";PWD=" + ConnectionStringValue(password);
}

std::string MakeAccessConnectionString(const std::string& file) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionStringValue(file);
}
