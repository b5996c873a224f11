// The per-user data folder on a POSIX system: under $XDG_DATA_HOME when it
// is an absolute path, else under ~/.local/share, made when missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/user_data.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

// Sets an environment variable (nullopt: unsets it) while it lives.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvironmentValue() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(UserDataFolder, FollowsTheDataHomeAndIsMadeWhenMissing) {
  dnt_test::TempDir dir;
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"a data home not yet made", dir.path() + "/xdg/deeper/", dir.path() + "/xdg/deeper/dnt-editor"},
      {"a relative data home is ignored", "relative/share", dir.path() + "/home/.local/share/dnt-editor"},
      {"no data home", std::nullopt, dir.path() + "/home/.local/share/dnt-editor"},
  };
  EnvironmentValue home("HOME", dir.path() + "/home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentValue xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(userDataFolder(), c.expected);
    EXPECT_TRUE(isFolder(c.expected));
  }
  // Nowhere to make it: a file stands where a folder on the way must be.
  const std::string blocked = dir.write("file", "x");
  EnvironmentValue xdg("XDG_DATA_HOME", blocked);
  EXPECT_EQ(userDataFolder(), "");
}

}  // namespace
}  // namespace dnt
