#include "settings/IniFile.h"

#include "settings/IniLines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHolder = std::unique_ptr<std::FILE, FileCloser>;

// Reads the whole file in binary mode so that every byte is kept. Returns 0 or an errno.
int ReadWholeFile(const std::string& name, std::string& bytes) {
    FileHolder file(std::fopen(name.c_str(), "rbe"));
    if (!file) return errno;
    std::string content;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
    if (std::ferror(file.get())) return errno != 0 ? errno : EIO;
    bytes = std::move(content);
    return 0;
}

// The file the name leads to: a symbolic link is written through, as writing in place would.
std::string ResolveTarget(const std::string& name) {
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return name;
}

// Replaces the file by `bytes` through a temporary file in the same folder, so that a failed
// write (full disk, no permission) leaves the old file whole. The file keeps its mode; a new
// file gets the usual mode for the user's umask.
bool ReplaceFile(const std::string& name, const std::string& bytes) {
    const std::string target = ResolveTarget(name);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool written = false;
    {
        FileHolder file(fdopen(fd, "wb"));
        if (!file) {
            close(fd);
        } else {
            struct stat st {};
            if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
            written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                      std::fflush(file.get()) == 0 && fsync(fd) == 0;
            written = std::fclose(file.release()) == 0 && written;
        }
    }
    if (written && std::rename(temp.c_str(), target.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

}  // namespace

CIniFile::CIniFile() : m_strIniName("ini.ini") {}

CIniFile::~CIniFile() = default;

bool CIniFile::LoadLines() {
    std::string bytes;
    m_nLoadError = ReadWholeFile(m_strIniName, bytes);
    m_bOpened = m_nLoadError == 0;
    if (!m_bOpened) return false;
    m_lines = SplitIniLines(bytes);
    return true;
}

bool CIniFile::SaveLines() {
    m_bOpened = ReplaceFile(m_strIniName, JoinIniLines(m_lines));
    return m_bOpened;
}

std::string CIniFile::GetValue(std::string section, std::string key, std::string fallback) {
    if (!LoadLines()) return fallback;
    return FindIniValue(m_lines, section, key).value_or(std::move(fallback));
}

void CIniFile::SetValue(std::string section, std::string key, std::string value) {
    // Start from the file as it is now, so that a write through an older copy never undoes
    // what another object wrote since. A missing file is made from this object's copy; a file
    // that is there but cannot be read is never overwritten with a copy that may be stale.
    const bool loaded = LoadLines();
    SetIniValue(m_lines, section, key, value);
    if (loaded || m_nLoadError == ENOENT) SaveLines();
}
