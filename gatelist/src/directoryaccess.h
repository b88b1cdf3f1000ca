#pragma once
// A user's rights on a directory: full drive privileges from the drive masks,
// and the per-directory read and write lists kept in the directory's
// extended attributes. The lists are read once, by the constructor; grant and
// revoke change them in memory and write the changed list back whole.
#include <ravelkit/hpath.h>

// When on, "anonymous" in a list also counts; off at start.
extern int AnonymousAccess;

class DirectoryAccess {
 public:
  DirectoryAccess(const HPath& directory, const HString& user, int readMask, int writeMask);
  ~DirectoryAccess();
  DirectoryAccess(const DirectoryAccess&) = delete;
  DirectoryAccess& operator=(const DirectoryAccess& other);

  HString* ReadList(int& count);
  HString* WriteList(int& count);
  int GrantRead();
  int GrantWrite();
  int RevokeRead();
  int RevokeWrite();
  int MayRead();
  int MayWrite();

 private:
  int Grant(int& userFlag, HString*& list, int& count, const char* attribute);
  int Revoke(int& userFlag, HString*& list, int& count, const char* attribute);
  int May(int userFlag, int anonymousFlag, int mask);
  void Load(const char* attribute, HString*& list, int& count);
  void SetFlags(const HString* list, int count, int& userFlag, int& anonymousFlag);
  int WriteAttribute(const char* attribute, const HString* list, int count);

  int userReadByList;
  int anonymousReadByList;
  int userWriteByList;
  int anonymousWriteByList;
  int readCount;
  int writeCount;
  int readMask;
  int writeMask;
  HPath directory;
  HString userName;
  HString* readList;
  HString* writeList;
};
