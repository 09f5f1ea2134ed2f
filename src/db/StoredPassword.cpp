/*
 * Seals and opens saved passwords with libsodium's secretbox under a per-user key file.
 * EncodeStoredPassword uses LoadOrMakeKey, which reads the key or, when the file is missing, makes
 * it with MakeKey and reads it back. DecodeStoredPassword only reads the key and returns its input
 * unchanged on any failure. UniqueFd and Key tie descriptors and key bytes to scope, so every
 * early return or throw from Fail closes the file and wipes the key.
 */
#include "db/StoredPassword.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// DecodeStoredPassword treats any value without this prefix as the plain password.
constexpr std::string_view kPrefix = "qv1:";
constexpr const char* kKeyFileName = "password.key";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

class UniqueFd {
public:
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const noexcept { return m_fd; }
    // Closes now, reporting the outcome (a failed close can mean lost data).
    bool Close() noexcept {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

// The key, wiped from memory when it goes.
struct Key {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes {};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::string KeyFolder() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base-directory rules say.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quorvex";
    // If HOME is unset or empty, the home folder comes from the password database entry of the
    // real user id.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : "";
    }
    return std::string(home) + "/.config/quorvex";
}

[[noreturn]] void Fail(const std::string& what, int error) {
    throw StoredPasswordError("The password cannot be saved: " + what + " (" +
                              std::strerror(error) + ").");
}

// Reads a key of exactly the right size. Returns 0 or an errno (EINVAL: wrong size).
int ReadKey(const std::string& path, Key& key) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return errno;
    // Checking the size before reading rejects an empty, truncated or grown file as EINVAL, rather
    // than loading a wrong key.
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(key.bytes.size())) return EINVAL;
    std::size_t got = 0;
    while (got < key.bytes.size()) {
        const auto n = read(fd.get(), key.bytes.data() + got, key.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EINVAL;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

// Makes each missing folder of the path with mode 0700.
void MakeFolders(const std::string& folder) {
    // The search starts at index 1, so the leading slash gives no empty part. For "/a/b" the parts
    // are "/a" and then "/a/b"; the npos pass makes the whole path and ends the loop.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot make " + part, errno);
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    // mkdir's EEXIST also passes when a file has that name, so this final stat confirms the path
    // is a folder.
    if (stat(folder.c_str(), &st) != 0) Fail("cannot make " + folder, errno);
    if (!S_ISDIR(st.st_mode)) Fail(folder + " is not a folder", ENOTDIR);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const auto n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a new random key to a private temporary file and links it into place: the link fails
// when another process made the key first, so every process ends up with the one key on disk,
// and nobody ever reads a key half written.
void MakeKey(const std::string& folder, const std::string& path) {
    MakeFolders(folder);
    // A random tag in hex gives each process its own temporary name; O_EXCL makes a name collision
    // fail instead of sharing the file.
    std::array<unsigned char, 8> tag {};
    randombytes_buf(tag.data(), tag.size());
    std::array<char, 2 * 8 + 1> hex {};
    sodium_bin2hex(hex.data(), hex.size(), tag.data(), tag.size());
    const std::string temp = folder + "/." + kKeyFileName + "." + hex.data();

    UniqueFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) Fail("cannot write in " + folder, errno);
    Key key;
    randombytes_buf(key.bytes.data(), key.bytes.size());
    const bool written = fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), key.bytes.data(), key.bytes.size()) &&
                         fsync(fd.get()) == 0;
    // errno is taken before Close can change it. A write that succeeded but a close that failed is
    // reported as EIO.
    const int writeError = errno;
    if (!fd.Close() || !written) {
        unlink(temp.c_str());
        Fail("cannot write " + temp, written ? EIO : writeError);
    }
    // link never replaces an existing name, so EEXIST means another process made the key first and
    // the read that follows gets theirs. The temporary name is removed in every case.
    const int linked = link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    unlink(temp.c_str());
    if (linked != 0 && linked != EEXIST) Fail("cannot make " + path, linked);
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());  // the new name survives a crash
}

void LoadOrMakeKey(Key& key) {
    const std::string folder = KeyFolder();
    const std::string path = folder + "/" + kKeyFileName;
    int error = ReadKey(path, key);
    // Only a missing file makes a new key. Any other error, including a wrong size, is reported
    // instead of overwriting a key that may have sealed saved passwords.
    if (error == ENOENT) {
        MakeKey(folder, path);
        error = ReadKey(path, key);
    }
    if (error == EINVAL) Fail("the key file " + path + " is damaged; remove it to make a new one", error);
    if (error != 0) Fail("cannot read the key file " + path, error);
}

}  // namespace

std::string StoredPasswordKeyPath() { return KeyFolder() + "/" + kKeyFileName; }

std::string EncodeStoredPassword(const std::string& password) {
    // An empty password needs no key, so unchecking the box clears the saved password even when no
    // key can be had.
    if (password.empty()) return {};
    if (sodium_init() < 0) throw StoredPasswordError("The password cannot be saved: libsodium failed to start.");
    Key key;
    LoadOrMakeKey(key);

    // The nonce comes first, followed by the MAC and ciphertext that crypto_secretbox_easy writes.
    // A 5-byte password gives 24 + 16 + 5 = 45 bytes.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(), nonce,
                          key.bytes.data());

    // The encoded length counts the terminating NUL, so the text is cut back at strlen. 45 bytes
    // give 60 characters.
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    text.resize(std::strlen(text.c_str()));
    return std::string(kPrefix) + text;
}

std::string DecodeStoredPassword(const std::string& stored) {
    if (!stored.starts_with(kPrefix) || sodium_init() < 0) return stored;
    const std::string_view text = std::string_view(stored).substr(kPrefix.size());

    // This allows three bytes per four characters plus 3 spare. For example, 60 characters allow
    // 48 bytes.
    std::vector<unsigned char> sealed(text.size() / 4 * 3 + 3);
    std::size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &size, &end,
                          kBase64) != 0 ||
        end != text.data() + text.size() || size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return stored;

    Key key;
    // The key is only read here, never made. A missing key leaves the stored text as the result
    // instead of creating a key that could not open it.
    if (ReadKey(StoredPasswordKeyPath(), key) != 0) return stored;
    const unsigned char* nonce = sealed.data();
    const std::size_t boxSize = size - crypto_secretbox_NONCEBYTES;
    // The plaintext is the box minus its MAC. A failed MAC check, such as a value sealed under
    // another key, returns the stored text unchanged.
    std::string password(boxSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, boxSize, nonce, key.bytes.data()) != 0)
        return stored;
    return password;
}
