#pragma once
// The FTP server's password file: one record a line, five fields separated by
// "|": user name, crypt hash, home directory, read drive mask, write drive
// mask. Lines are written with CR LF and read with CR LF or LF.
#include <ravelkit/hpath.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "passwordhash.h"
#include "record.h"
#include "stringlist.h"

class PasswordFile : public std::fstream {
 public:
  explicit PasswordFile(const HPath& path);

  int UserExists(const HString& user);
  // Adds a record at the end with a fresh salt; does not look for an
  // existing one.
  int AddUser(const HString& user, const HString& password, const HPath& home, int& readMask, int& writeMask);
  // Rewrites the user's record at the end of the file; the password may be
  // the stored hash itself, which is then kept. Otherwise the old salt is
  // kept, or a fresh one taken when the stored hash has none that works.
  int ReplaceUser(const HString& user, const HString& password, const HPath& home, int& readMask,
                  int& writeMask);
  // Adds the user's record or, when there is one, replaces it as
  // ReplaceUser does, in one pass over the file. Just before the file is
  // replaced, replacing is given the home of the user's first record, when
  // there was one.
  int SetUser(const HString& user, const HString& password, const HPath& home, int& readMask, int& writeMask,
              const std::function<void(std::string_view home)>& replacing = {});
  // 1 if a record with that name was dropped. Just before the file is
  // replaced, unlisting is given the home of the user's first record.
  int RemoveUser(const HString& user, const std::function<void(std::string_view home)>& unlisting = {});
  int GetUser(const HString& user, HString& hash, HPath& home, int& readMask, int& writeMask);
  int CheckUser(const HString& user, const HString& password, HPath& home, int& readMask, int& writeMask);
  int ListUsers(StringList& list);

  // New passwords are hashed with the method from here on; without one a
  // change keeps the user's method and a new user gets DES (see
  // NewPasswordHash).
  void HashNewPasswordsWith(HashMethod method) { newPasswordMethod = method; }
  // Hands each record to visit in the file's order until visit returns
  // false; a line without a user name is no record. A name that a hand edit
  // gave twice comes at each of its records, the first being the one a login
  // finds. A missing file has none. -1 when the file cannot be read, else 1.
  int VisitUsers(const std::function<bool(const PasswordRecord&)>& visit);

 private:
  // Opens the host file, or the one it names at the path, for reading;
  // noFollow (O_NOFOLLOW) refuses a link there.
  bool OpenForReading(const std::string& host, int noFollow = 0);
  // Finds the user's first record and leaves it in line; the stream is closed.
  // -1 when the file cannot be opened, else 1 found or 0 not found.
  int FindRecord(const HString& user, std::string& line);
  // Given the dropped user's first record ("" when there was none), whether
  // to go on, and the record to append ("" for none).
  using Finish = std::function<bool(const std::string& found, std::string& appended)>;
  // Replaces the file, in one rename, by a copy without the records of the
  // dropped user (none when null) followed by the record that finish gives;
  // the file is read once, and a missing one counts as empty. -1 when finish
  // gave up or the file could not be rewritten (the old one is then
  // untouched), else 1 if a record was dropped, 0 if not.
  int Rewrite(const HString* dropped, const Finish& finish);

  HString path;
  std::optional<HashMethod> newPasswordMethod;
};
