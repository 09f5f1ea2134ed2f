/*
 * Tests EncodeStoredPassword and DecodeStoredPassword, which work with a key file in the user's
 * config folder. The fixture points XDG_CONFIG_HOME at a fresh temporary folder, so each test
 * starts without a key, and puts the variable back afterwards. The tests require that encoding
 * makes the key on first use as a 32-byte file with mode 0600 in a 0700 folder, and returns a
 * printable "qv1:" word that changes on every call. Decoding must never make a key and must give
 * back its input unchanged whenever it cannot open it. Failing to get a key must throw
 * StoredPasswordError, and a damaged key file must be left as it is.
 */
#include "db/StoredPassword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each test gets its own empty config folder through XDG_CONFIG_HOME.
class StoredPasswordTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX inside the buffer, so pattern holds the real folder name
    // afterwards. Only the temporary folder is made here; the "config" folder under it must be
    // made by the code under test.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvex-key-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The old value is saved so TearDown can restore it; if it is unset, m_oldXdg stays empty.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_oldXdg = old;
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }
    // Restores or unsets XDG_CONFIG_HOME so later tests see the original environment, then deletes
    // the whole temporary tree, key included.
    void TearDown() override {
        if (m_oldXdg) setenv("XDG_CONFIG_HOME", m_oldXdg->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_dir);
    }
    // The location the tests require for the key under XDG_CONFIG_HOME.
    fs::path KeyPath() const { return m_dir / "config" / "quorvex" / "password.key"; }
    // Reads the whole key file as raw bytes; a missing file gives an empty string.
    std::string KeyBytes() const {
        std::ifstream in(KeyPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
    // Empty when XDG_CONFIG_HOME was unset before the test.
    std::optional<std::string> m_oldXdg;
};

// The list includes an embedded NUL, a 5000-byte value and a value that already starts with the
// stored prefix. Every one must be encoded into something different and decode back exactly.
TEST_F(StoredPasswordTest, RoundTrip) {
    const std::vector<std::string> passwords = {"tiger", "pa;ss \"quoted\" ", "中文密码", std::string("a\0b", 3),
                                                std::string(5000, 'x'), "qv1:looks-stored"};
    for (const std::string& password : passwords) {
        const std::string stored = EncodeStoredPassword(password);
        EXPECT_NE(stored, password);
        EXPECT_EQ(DecodeStoredPassword(stored), password);
    }
}

// An empty password is stored as empty, and encoding it must not create the key file.
TEST_F(StoredPasswordTest, EmptyStaysEmptyAndMakesNoKey) {
    EXPECT_EQ(EncodeStoredPassword(""), "");
    EXPECT_EQ(DecodeStoredPassword(""), "");
    EXPECT_FALSE(fs::exists(KeyPath()));
}

// std::isgraph rejects blanks, tabs and line breaks, so the stored form must be one token even
// when the password holds them.
TEST_F(StoredPasswordTest, StoredFormIsOnePrintableWordWithPrefix) {
    const std::string stored = EncodeStoredPassword("密码 with\tblanks\r\n");
    EXPECT_TRUE(stored.starts_with("qv1:")) << stored;
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(),
                            [](unsigned char c) { return std::isgraph(c) != 0; }))
        << stored;
    EXPECT_NE(EncodeStoredPassword("same"), EncodeStoredPassword("same"));  // a fresh nonce each time
}

// Mode bits are masked with 07777 before comparing. After the first encode the key bytes are
// saved, a second encode must leave them untouched, and the first value must still decode. The
// folder must hold only the key file.
TEST_F(StoredPasswordTest, KeyFileIsPrivateAndReused) {
    const std::string first = EncodeStoredPassword("one");
    ASSERT_EQ(StoredPasswordKeyPath(), KeyPath().string());
    struct stat st {};
    ASSERT_EQ(stat(KeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat(KeyPath().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const std::string key = KeyBytes();
    EncodeStoredPassword("two");
    EXPECT_EQ(KeyBytes(), key);
    EXPECT_EQ(DecodeStoredPassword(first), "one");
    EXPECT_EQ(std::distance(fs::directory_iterator(KeyPath().parent_path()), {}), 1);  // no temp left
}

// With XDG_CONFIG_HOME unset, the key must land under HOME/.config. HOME is put back before the
// checks; if it was unset, it is restored as an empty string.
TEST_F(StoredPasswordTest, HomeConfigWhenXdgIsUnset) {
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (m_dir / "home").c_str(), 1);
    const std::string stored = EncodeStoredPassword("tiger");
    const bool made = fs::exists(m_dir / "home" / ".config" / "quorvex" / "password.key");
    const std::string decoded = DecodeStoredPassword(stored);
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_TRUE(made);
    EXPECT_EQ(decoded, "tiger");
}

// Whatever does not decode and open under the user's key is the password as typed.
TEST_F(StoredPasswordTest, OtherValuesAreThePasswordItself) {
    // Byte 10 is swapped for a different letter, and a second stored value is cut to 20
    // characters. Neither can open under the key, so each must decode to itself, like the
    // malformed "qv1:" forms.
    std::string tampered = EncodeStoredPassword("tiger");
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    const std::string truncated = EncodeStoredPassword("tiger").substr(0, 20);
    for (const std::string& value : std::vector<std::string>{"plain secret", "qv1:", "qv1:not base64!",
                                                             "qv1:AAAA", tampered, truncated}) {
        EXPECT_EQ(DecodeStoredPassword(value), value);
    }
}

// Deleting the key makes the stored value unreadable. A later encode makes a different key, and
// that key must not open the old value either.
TEST_F(StoredPasswordTest, ValueSealedUnderAnotherKeyIsThePasswordItself) {
    const std::string stored = EncodeStoredPassword("tiger");
    fs::remove(KeyPath());
    EXPECT_EQ(DecodeStoredPassword(stored), stored);  // decoding never makes a key
    EXPECT_FALSE(fs::exists(KeyPath()));
    EncodeStoredPassword("other");                     // a new key
    EXPECT_EQ(DecodeStoredPassword(stored), stored);
}

// Callers that start together all end up with the one key on disk.
TEST_F(StoredPasswordTest, ConcurrentFirstUseMakesOneKey) {
    std::vector<std::string> stored(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stored.size(); ++i)
        threads.emplace_back([&stored, i] { stored[i] = EncodeStoredPassword("pw" + std::to_string(i)); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(DecodeStoredPassword(stored[i]), "pw" + std::to_string(i));
}

// A plain file at the config path blocks the folder, so no key can be made. The error text must
// mention "config".
TEST_F(StoredPasswordTest, NoKeyMeansNoSavedPassword) {
    std::ofstream(m_dir / "config") << "a file where the folder should be";
    try {
        EncodeStoredPassword("tiger");
        FAIL() << "no exception";
    } catch (const StoredPasswordError& e) {
        EXPECT_NE(std::string(e.what()).find("config"), std::string::npos) << e.what();
    }
}

// A 5-byte key file is not the required 32 bytes. Encoding must throw and leave the file's bytes
// as they were.
TEST_F(StoredPasswordTest, DamagedKeyFileIsReportedNotReplaced) {
    fs::create_directories(KeyPath().parent_path());
    std::ofstream(KeyPath()) << "short";
    EXPECT_THROW(EncodeStoredPassword("tiger"), StoredPasswordError);
    EXPECT_EQ(KeyBytes(), "short");
}

}  // namespace
