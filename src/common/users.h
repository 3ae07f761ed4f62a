// Local users and groups as the sysop names them: who the program runs as,
// who owns a file, and whether a user could write it. The door's files
// must belong to the user the BBS runs its doors as; these say so in the
// sysop's words.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace qd {

// The user's or group's name, or its number when the system has no name.
std::string UserName(uid_t uid);
std::string GroupName(gid_t gid);
// "bbs:bbs": the effective user and group the program runs as.
std::string ProcessUser();

// A user's number and primary group, by name or number ("bbs", "1001").
struct UserIds {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;
};
std::optional<UserIds> FindUser(const std::string& name_or_number);

// Whether user `user` (with its primary and supplementary groups) may write
// the file `st` describes, by its mode bits alone (root may write anything).
bool UserMayWrite(const UserIds& user, const struct stat& st);

}  // namespace qd
