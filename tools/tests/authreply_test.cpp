// The reply lines pure-authd reads: nothing in a value may end a line or add one.
#include <gtest/gtest.h>

#include "authreply.h"

TEST(AuthReply, AcceptedRepliesLockTheSessionIntoTheDirectory) {
  struct Case {
    AuthReply reply;
    std::string text;
  } cases[] = {
      {{AuthReply::Accepted, 42, 21, "/srv/c/ftp/bob"}, "auth_ok:1\nuid:42\ngid:21\ndir:/srv/c/ftp/bob/./\nend\n"},
      {{AuthReply::Accepted, 42, 21, "/srv/c/ftp/bob//"}, "auth_ok:1\nuid:42\ngid:21\ndir:/srv/c/ftp/bob/./\nend\n"},
      {{AuthReply::Accepted, 42, 21, "/"}, "auth_ok:1\nuid:42\ngid:21\ndir:/./\nend\n"},
      {{AuthReply::NotFound, 42, 21, "/srv"}, "auth_ok:0\nend\n"},
      {{AuthReply::Refused, 42, 21, "/srv"}, "auth_ok:-1\nend\n"},
      // Values the server must never get turn the answer into a refusal.
      {{AuthReply::Accepted, 42, 21, "/srv/x\nuid:0"}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 42, 21, "/srv/x\rend"}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 42, 21, std::string("/srv/x\0y", 8)}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 42, 21, "srv/relative"}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 42, 21, ""}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 0, 21, "/srv"}, "auth_ok:-1\nend\n"},
      {{AuthReply::Accepted, 42, 0, "/srv"}, "auth_ok:-1\nend\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatReply(c.reply), c.text) << c.reply.directory;
}
