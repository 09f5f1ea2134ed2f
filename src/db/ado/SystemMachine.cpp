/*
 * Implements the provider mapping's machine interface against the local system. Registered drivers
 * are enumerated through the ODBC driver manager on first use and cached in mutable members, so
 * the const getters can fill the cache. File kinds come from the first bytes of a regular file,
 * and FreeTDS server names from section headers in freetds.conf files. File aliases are symlinks
 * in fresh temporary directories that the destructor removes.
 */
#include "db/ado/SystemMachine.h"

#include "db/ado/OdbcHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>

namespace ado {

// Removes each alias's symlink first, because rmdir only succeeds on an empty directory.
SystemMachine::~SystemMachine() {
    for (const std::string& dir : m_aliasDirs) {
        unlink((dir + "/db").c_str());
        rmdir(dir.c_str());
    }
}

// The flag is set before enumerating, so a failed environment allocation is not retried and leaves
// the list empty.
void SystemMachine::loadDrivers() const {
    if (m_driversLoaded) return;
    m_driversLoaded = true;
    odbc::EnvHandle env = odbc::AllocateEnvironment();
    if (!env) return;
    SQLCHAR name[256];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Starts with SQL_FETCH_FIRST and then switches to SQL_FETCH_NEXT, stopping at the first call
    // that does not succeed, such as the one that returns SQL_NO_DATA.
    while (SQL_SUCCEEDED(SQLDrivers(env.get(), direction, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        // Attributes are "key=value" texts, each ended by a NUL, the list by a second NUL.
        std::string library;
        const char* p = reinterpret_cast<const char*>(attributes);
        // The scan stays within both the buffer and the reported length, and a negative length
        // counts as 0.
        const char* end = p + std::min<std::size_t>(sizeof attributes,
                                                    static_cast<std::size_t>(std::max<int>(attributesLength, 0)));
        while (p < end && *p) {
            // strnlen keeps an item without a terminating NUL inside the scanned range. For
            // example, "Driver=/usr/lib/x.so" sets library to "/usr/lib/x.so"; a driver without
            // that key keeps an empty library, and a later key of that name overrides an earlier
            // one.
            const std::string item(p, strnlen(p, static_cast<std::size_t>(end - p)));
            if (item.rfind("Driver=", 0) == 0) library = item.substr(7);
            p += item.size() + 1;
        }
        m_drivers.emplace_back(reinterpret_cast<const char*>(name), library);
    }
}

std::vector<std::string> SystemMachine::drivers() const {
    loadDrivers();
    std::vector<std::string> names;
    for (const auto& d : m_drivers) names.push_back(d.first);
    return names;
}

// The comparison ignores case, the first match wins, and an unknown driver gives an empty text.
std::string SystemMachine::driverLibrary(const std::string& driver) const {
    loadDrivers();
    for (const auto& d : m_drivers)
        if (mapping::EqualsNoCase(d.first, driver)) return d.second;
    return {};
}

mapping::FileKind SystemMachine::fileKind(const std::string& path) const {
    // ENOENT and ENOTDIR mean Missing, and any other open error means Unreadable. A non-regular
    // file or a failed read gives Unknown; otherwise the header is the up to 32 bytes read, which
    // is fewer for a short file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? mapping::FileKind::Missing
                                                   : mapping::FileKind::Unreadable;
    struct stat st {};
    char header[32] = {};
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = read(fd, header, sizeof header);
    close(fd);
    if (n < 0) return mapping::FileKind::Unknown;
    return mapping::FileKindOfHeader(std::string_view(header, static_cast<std::size_t>(n)));
}

bool SystemMachine::isFreeTdsServerName(const std::string& name) const {
    // FreeTDS reads $FREETDSCONF, else ~/.freetds.conf, else the system file.
    std::vector<std::string> files;
    if (const char* env = std::getenv("FREETDSCONF")) files.emplace_back(env);
    if (const char* home = std::getenv("HOME")) files.push_back(std::string(home) + "/.freetds.conf");
    files.emplace_back("/etc/freetds/freetds.conf");
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // The section name is the text between the first non-blank '[' and the next ']'. For
            // example, "  [MyServer] x" gives "MyServer". Every listed file is searched, and a
            // file that cannot be opened yields no lines.
            const std::size_t open = line.find_first_not_of(" \t");
            if (open == std::string::npos || line[open] != '[') continue;
            const std::size_t close = line.find(']', open);
            if (close == std::string::npos) continue;
            const std::string section = line.substr(open + 1, close - open - 1);
            if (!mapping::EqualsNoCase(section, "global") && mapping::EqualsNoCase(section, name))
                return true;
        }
    }
    return false;
}

std::string SystemMachine::fileAlias(const std::string& path) {
    std::string target = path;
    if (target.empty()) return {};
    // A relative target is made absolute because a symlink resolves relative paths against its own
    // directory, which here is the temporary one.
    if (target.front() != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return {};
        target = std::string(cwd) + "/" + target;
    }
    std::string dir = TemporaryDirectory() + "/quorvex-XXXXXX";
    // mkdtemp replaces the XXXXXX in place with a unique directory name.
    if (!mkdtemp(dir.data())) return {};
    const std::string alias = dir + "/db";
    if (symlink(target.c_str(), alias.c_str()) != 0) {
        rmdir(dir.c_str());
        return {};
    }
    // The directory is recorded before the check below, so the destructor removes it even when the
    // alias is rejected.
    m_aliasDirs.push_back(dir);
    // The alias must itself be a name the driver can take.
    std::string quoted;
    // The alias is returned only if QuoteValue accepts it with no quoting; otherwise the result is
    // empty.
    return mapping::QuoteValue(alias, mapping::QuoteStyle::None, quoted) ? alias : std::string();
}

// A non-empty $TMPDIR wins. Otherwise /var/tmp is used if it is an existing, writable directory,
// and /tmp if not.
std::string TemporaryDirectory() {
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir) return dir;
    struct stat st {};
    if (stat("/var/tmp", &st) == 0 && S_ISDIR(st.st_mode) && access("/var/tmp", W_OK) == 0)
        return "/var/tmp";
    return "/tmp";
}

}  // namespace ado
