#pragma once
// How passwords are stored in the password file: the traditional DES crypt
// hash with a two-letter salt, which every reader of the file understands,
// or the C library's SHA-512 ("$6$") and yescrypt ("$y$") hashes with salts
// from the system's random source.
#include <ravelkit/hstrcls.h>

#include <optional>
#include <string>
#include <string_view>

enum class HashMethod { Des, Sha512, Yescrypt };

// The method named des, sha512 or yescrypt, in any case.
std::optional<HashMethod> ParseHashMethod(std::string_view name);

// The method of a stored hash; nothing for an empty, locked or hand-made
// entry, or a kind Gatelist does not make.
std::optional<HashMethod> StoredHashMethod(std::string_view stored);

// crypt(3) of the password with the setting (a salt, or a whole stored hash
// whose salt is reused); "" when the library refuses the setting.
std::string CryptHash(const char* password, const char* setting);

// The hash to store for a password given for a record whose hash is stored
// ("" for a new user). The stored hash itself given as the password is kept.
// Otherwise the chosen method, or without a choice the stored hash's, makes
// the new hash: DES reuses the stored salt, as a change always did, and so
// does a kind Gatelist does not make; the others take a fresh salt. Without
// either, a fresh DES salt. "" when no hash can be made.
std::string NewPasswordHash(const HString& password, const std::string& stored, std::optional<HashMethod> chosen);
