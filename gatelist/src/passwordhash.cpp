/*
 * Turns a password into the string kept in a record. NewPasswordHash settles the method and the
 * salt, from the caller's choice or the stored hash, and CryptHash has the C library compute the
 * result. Failures travel up as an empty string, which callers must test for before composing a
 * record.
 */
#include "passwordhash.h"

#include <crypt.h>
#include <strings.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>

#include "salt.h"

namespace {

bool IsDesHash(std::string_view stored) {
  constexpr std::string_view Alphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Two characters of salt and eleven of hash, with no prefix to tell the kind by.
  return stored.size() == 13 &&
         std::all_of(stored.begin(), stored.end(), [&](char c) { return Alphabet.find(c) != std::string_view::npos; });
}

// A salt of the method: for DES the two letters of the file's tradition,
// for the others a setting made by the C library from random bytes.
std::string FreshSetting(HashMethod method) {
  if (method == HashMethod::Des) return MakeSalt();
  char random[16];  // enough for the longest salt either method makes by default
  // A short read counts as a failure, so that no setting is made from partly filled bytes.
  if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return "";
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  const char* prefix = method == HashMethod::Sha512 ? "$6$" : "$y$";
  if (crypt_gensalt_rn(prefix, 0, random, sizeof random, setting, sizeof setting) == nullptr) return "";
  return setting;
}

std::string FreshHash(const HString& password, HashMethod method) {
  std::string setting = FreshSetting(method);
  return setting.empty() ? "" : CryptHash(password, setting.c_str());
}

}  // namespace

std::optional<HashMethod> ParseHashMethod(std::string_view name) {
  const std::pair<const char*, HashMethod> methods[] = {
      {"des", HashMethod::Des}, {"sha512", HashMethod::Sha512}, {"yescrypt", HashMethod::Yescrypt}};
  for (const auto& [known, method] : methods)
    if (name.size() == std::strlen(known) && strncasecmp(name.data(), known, name.size()) == 0) return method;
  return std::nullopt;
}

std::optional<HashMethod> StoredHashMethod(std::string_view stored) {
  if (stored.starts_with("$6$")) return HashMethod::Sha512;
  if (stored.starts_with("$y$")) return HashMethod::Yescrypt;
  if (IsDesHash(stored)) return HashMethod::Des;
  return std::nullopt;
}

std::string CryptHash(const char* password, const char* setting) {
  // crypt_r wants its work area zeroed before the first use. Its result may point into this local,
  // so it is copied into a string on return.
  crypt_data data{};
  const char* hash = crypt_r(password, setting, &data);
  // The library answers a setting it refuses with a string starting with "*".
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

std::string NewPasswordHash(const HString& password, const std::string& stored, std::optional<HashMethod> chosen) {
  if (!stored.empty() && password == stored.c_str()) return stored;
  std::optional<HashMethod> storedMethod = StoredHashMethod(stored);
  // With SHA-512 chosen over a stored DES hash the methods differ and the old salt is dropped; DES
  // over DES falls through and reuses it. An unrecognised hash has no method, so it differs from
  // every choice.
  if (chosen && chosen != storedMethod) return FreshHash(password, *chosen);
  if (storedMethod == HashMethod::Sha512 || storedMethod == HashMethod::Yescrypt)
    return FreshHash(password, *storedMethod);
  // crypt takes just the salt from a whole hash; an empty or refused one leads to a fresh DES
  // salt.
  std::string hash = stored.empty() ? "" : CryptHash(password, stored.c_str());
  return hash.empty() ? FreshHash(password, HashMethod::Des) : hash;
}
