// The stored form of a saved login password ("PASSWD" in the settings file).
//
// The password is sealed with libsodium's secretbox under a random 32-byte key kept per user in
// "$XDG_CONFIG_HOME/quorvex/password.key" (else "$HOME/.config/quorvex/password.key"), mode 0600
// in a folder of mode 0700, made at first use. The stored form is "qv1:" followed by the
// base64 of nonce and sealed box: one line of printable text without whitespace.
#pragma once

#include <stdexcept>
#include <string>

// The key file cannot be made or read: the password cannot be stored protected. Its message
// names the key file and the system's reason, for the user.
class StoredPasswordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty stays empty; any other password becomes its protected form. Makes the key at first use.
// Throws StoredPasswordError when no key can be had, rather than storing the password in clear.
std::string EncodeStoredPassword(const std::string& password);

// Empty stays empty; a value that decodes and opens under the user's key gives the password;
// any other value (plain text, damaged, sealed with another key) is the password itself.
// Never makes a key and never throws.
std::string DecodeStoredPassword(const std::string& stored);

// The key file's path for the current environment.
std::string StoredPasswordKeyPath();
