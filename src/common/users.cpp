/*
 * Looks up local users and groups in the system's password and group databases, falling back to
 * numbers when a name is missing, and decides write access from a file's mode bits.
 */
#include "common/users.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qd {

std::string UserName(uid_t uid) {
  const passwd* pw = getpwuid(uid);
  return pw != nullptr ? pw->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* gr = getgrgid(gid);
  return gr != nullptr ? gr->gr_name : std::to_string(gid);
}

std::string ProcessUser() { return UserName(geteuid()) + ":" + GroupName(getegid()); }

std::optional<UserIds> FindUser(const std::string& name_or_number) {
  if (name_or_number.empty()) return std::nullopt;
  const passwd* pw = getpwnam(name_or_number.c_str());
  // The name is tried first, so a user named by digits wins; a digits-only text under 10
  // characters then fits stoul.
  if (pw == nullptr && name_or_number.find_first_not_of("0123456789") == std::string::npos &&
      name_or_number.size() < 10)
    pw = getpwuid(static_cast<uid_t>(std::stoul(name_or_number)));
  if (pw == nullptr) return std::nullopt;
  return UserIds{pw->pw_uid, pw->pw_gid, pw->pw_name};
}

bool UserMayWrite(const UserIds& user, const struct stat& st) {
  if (user.uid == 0) return true;
  // The first matching class decides: an owner without the owner bit is refused even where group
  // or other bits allow.
  if (st.st_uid == user.uid) return (st.st_mode & S_IWUSR) != 0;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // getgrouplist fails when the buffer is too small and sets count to the size needed, so the
  // second call gets the whole list.
  if (getgrouplist(user.name.c_str(), user.gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    getgrouplist(user.name.c_str(), user.gid, groups.data(), &count);
  }
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end()) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

}  // namespace qd
