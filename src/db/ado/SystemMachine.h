// The provider mapping's view of this machine: the driver manager's registered drivers, the
// database files, freetds.conf, and aliases for file names a driver cannot take.
#pragma once

#include "db/ado/ProviderMapping.h"

#include <string>
#include <utility>
#include <vector>

namespace ado {

class SystemMachine : public mapping::Machine {
public:
    SystemMachine() = default;
    SystemMachine(const SystemMachine&) = delete;
    SystemMachine& operator=(const SystemMachine&) = delete;
    ~SystemMachine() override;   // removes the aliases it made

    std::vector<std::string> drivers() const override;
    std::string driverLibrary(const std::string& driver) const override;
    mapping::FileKind fileKind(const std::string& path) const override;
    bool isFreeTdsServerName(const std::string& name) const override;
    std::string fileAlias(const std::string& path) override;

private:
    void loadDrivers() const;
    // (name, library) of each registered driver, read once.
    mutable std::vector<std::pair<std::string, std::string>> m_drivers;
    mutable bool m_driversLoaded = false;
    std::vector<std::string> m_aliasDirs;
};

// Folder for temporary files: $TMPDIR, else /var/tmp (disk-backed where /tmp is in memory).
std::string TemporaryDirectory();

}  // namespace ado
