// The OS side of the single instance: private folder checks, the flock, peer credentials, the
// message line format and the POSIX sender against listeners that are not there.
#include "platform/os/instance_client.h"
#include "platform/os/instance_lock.h"
#include "platform/os/instance_message.h"
#include "platform/os/peer_credentials.h"
#include "platform/os/private_folder.h"
#include "platform/os/unique_fd.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace os = vardex::platform::os;
using vardex::testing::TempDir;

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
  // lstat looks at the entry itself and does not follow a link. The mask drops the file type, so
  // 0100600 becomes 0600; if the call fails, the zeroed struct gives mode 0.
  struct stat info {};
  EXPECT_EQ(::lstat(p.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(PrivateFolder, CreatedOwnerOnlyAndAcceptedAgain) {
  TempDir temp;
  const auto folder = temp.Path() / "vardex-tolmar";
  ASSERT_EQ(os::EnsurePrivateFolder(folder, ::getuid()), os::FolderCheck::Ok);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // The second call finds the folder that the first one made and must accept it, as each later
  // start will.
  EXPECT_EQ(os::EnsurePrivateFolder(folder, ::getuid()), os::FolderCheck::Ok);
}

TEST(PrivateFolder, RefusesForeignOpenOrFakeFolders) {
  TempDir temp;
  const auto folder = temp.Path() / "f";
  ASSERT_EQ(os::EnsurePrivateFolder(folder, ::getuid()), os::FolderCheck::Ok);
  // Another user's folder: the owner is checked against the uid we expect.
  EXPECT_EQ(os::EnsurePrivateFolder(folder, ::getuid() + 1), os::FolderCheck::WrongOwner);
  // Each mode lets someone else write: 0770 the group, 0702 all others, 0777 both. Write access is
  // what counts, since it allows entries to be replaced.
  for (const mode_t open : {0770, 0702, 0777}) {
    ASSERT_EQ(::chmod(folder.c_str(), open), 0);
    EXPECT_EQ(os::EnsurePrivateFolder(folder, ::getuid()), os::FolderCheck::OpenToOthers) << open;
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);  // readable by the group is not a danger
  EXPECT_EQ(os::EnsurePrivateFolder(folder, ::getuid()), os::FolderCheck::Ok);
  // Back to the strict mode, so that the next refusal cannot come from the permissions.
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);

  const auto link = temp.Path() / "link";
  // The link leads to a folder that passes by itself, so the refusal shows that links are not
  // followed.
  std::filesystem::create_directory_symlink(folder, link);
  EXPECT_EQ(os::EnsurePrivateFolder(link, ::getuid()), os::FolderCheck::NotADirectory);
  const auto file = temp.Path() / "file";
  {
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(os::EnsurePrivateFolder(file, ::getuid()), os::FolderCheck::NotADirectory);
  // Only the last level is created: with "no" missing, the call fails instead of building the
  // whole path.
  EXPECT_EQ(os::EnsurePrivateFolder(temp.Path() / "no" / "parent", ::getuid()),
            os::FolderCheck::Failed);
}

// Without a usable runtime folder the path moves to /tmp. That place is shared by all users, so
// the uid is added to the name to keep them apart, as in vt-1000 and vt-42.
TEST(PrivateFolder, RuntimePlaceOrTmpFallback) {
  EXPECT_EQ(os::UserRuntimeFolder("/run/user/1000", "vt", 1000), "/run/user/1000/vt");
  EXPECT_EQ(os::UserRuntimeFolder(nullptr, "vt", 1000), "/tmp/vt-1000");
  EXPECT_EQ(os::UserRuntimeFolder("", "vt", 1000), "/tmp/vt-1000");
  EXPECT_EQ(os::UserRuntimeFolder("run/user", "vt", 42), "/tmp/vt-42");  // relative: ignored
}

TEST(InstanceLock, OneHolderUntilReleased) {
  TempDir temp;
  const auto file = temp.Path() / "NARVEL08.lock";
  os::InstanceLock first;
  os::InstanceLock second;
  ASSERT_EQ(first.TryTake(file), os::LockOutcome::Taken);
  // Only the owner may open the lock file, so other users cannot take the lock through it.
  EXPECT_EQ(ModeOf(file), 0600u);
  // flock belongs to the open file description: a second open conflicts even in this process,
  // exactly as another process's would.
  EXPECT_EQ(second.TryTake(file), os::LockOutcome::HeldByOther);
  // A failed attempt must leave the object without the lock, and it can be tried again later, as
  // below.
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.TryTake(file), os::LockOutcome::Taken);
  // A missing folder gives Failed, not HeldByOther, so a caller can tell a broken place from a
  // running instance.
  EXPECT_EQ(first.TryTake(temp.Path() / "missing" / "x.lock"), os::LockOutcome::Failed);
}

TEST(InstanceLock, RefusesSymbolicLink) {
  TempDir temp;
  const auto target = temp.Path() / "elsewhere";
  // The target does not exist. An open that followed the link could create it, which the last
  // check rules out.
  std::filesystem::create_symlink(target, temp.Path() / "NARVEL08.lock");
  os::InstanceLock lock;
  EXPECT_EQ(lock.TryTake(temp.Path() / "NARVEL08.lock"), os::LockOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(PeerCredentials, SocketPairPeerIsThisUser) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  os::UniqueFd a(fds[0]), b(fds[1]);
  const auto peer = os::ReadPeerCredentials(a.Get());
  ASSERT_TRUE(peer.has_value());
  // This process made both ends, so the peer's pid and uid are its own.
  EXPECT_EQ(peer->pid, ::getpid());
  EXPECT_EQ(peer->uid, ::getuid());
  EXPECT_TRUE(os::PeerIsUser(a.Get(), ::getuid()));
  EXPECT_FALSE(os::PeerIsUser(a.Get(), ::getuid() + 1));  // a peer of another user is refused

  // A pipe is an open descriptor but not a socket, so it has no peer credentials. The user check
  // must then answer false rather than let an unknown peer pass.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  os::UniqueFd r(pipeFds[0]), w(pipeFds[1]);
  EXPECT_FALSE(os::ReadPeerCredentials(r.Get()).has_value());
  EXPECT_FALSE(os::PeerIsUser(r.Get(), ::getuid()));
}

TEST(InstanceMessage, LineFormat) {
  // Both numbers are written in upper-case hex without a prefix, with one space between them and a
  // newline at the end.
  EXPECT_EQ(os::FormatInstanceMessage({0x5350, 0x4F50454E}), "5350 4F50454E\n");
  EXPECT_EQ(os::FormatInstanceMessage({0x4D4B, 0x4C4C494B}), "4D4B 4C4C494B\n");
  EXPECT_EQ(os::FormatMarkerLine(0x4D41494E), "4D41494E\n");
  EXPECT_EQ(os::ParseMarkerLine("4D41494E\n"), 0x4D41494Eu);

  struct Case {
    const char* line;
    bool ok;
    os::InstanceMessage message;
  };
  // The parser accepts a little more than the formatter writes, namely lower case and a missing
  // newline, but no extra spaces, signs or prefixes. 1FFFFFFFF needs 33 bits and must be rejected,
  // not cut to FFFFFFFF.
  const Case cases[] = {
      {"5350 4F50454E\n", true, {0x5350, 0x4F50454E}},
      {"5452 50524f46", true, {0x5452, 0x50524F46}},  // lower case, no newline
      {"0 0\n", true, {0, 0}},
      {"5350  4F50454E\n", false, {}},  // two spaces
      {"5350\n", false, {}},
      {" 5350 4F50454E\n", false, {}},
      {"5350 4F50454E \n", false, {}},
      {"0x5350 4F50454E\n", false, {}},
      {"5350 1FFFFFFFF\n", false, {}},  // nine digits
      {"-1 4F50454E\n", false, {}},
      {"5350 4F50454G\n", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const auto parsed = os::ParseInstanceMessage(c.line);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.line;
    // EXPECT_EQ does not stop the test, so parsed is checked again before it is dereferenced.
    if (c.ok && parsed) {
      EXPECT_EQ(*parsed, c.message) << c.line;
    }
  }
}

// A socket file left by an instance that died: bound once, never listened to again.
void LeaveDeadSocket(const std::filesystem::path& path) {
  os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // ASSERT_EQ needs a function returning void, and a failure here leaves only this helper, not the
  // calling test.
  ASSERT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

TEST(InstanceClient, NoListenerAfterTheConnectWindow) {
  TempDir temp;
  // Explicit short limits keep the two waits for a missing listener brief.
  const os::DeliveryLimits quick{std::chrono::milliseconds(60), std::chrono::milliseconds(10),
                                 std::chrono::milliseconds(1000)};
  // A missing file and a dead socket fail differently in connect, with ENOENT and ECONNREFUSED,
  // but both mean that no instance is listening.
  EXPECT_EQ(os::DeliverInstanceMessage(temp.Path() / "none.sock", {1, 2}, 3, quick),
            os::Delivery::NoListener);
  LeaveDeadSocket(temp.Path() / "dead.sock");
  EXPECT_EQ(os::DeliverInstanceMessage(temp.Path() / "dead.sock", {1, 2}, 3, quick),
            os::Delivery::NoListener);
  // 200 characters do not fit in sun_path, which holds 108 bytes on Linux. No listener could ever
  // be reached there, so the result is Failed, not NoListener.
  const std::string tooLong(200, 'x');
  EXPECT_EQ(os::DeliverInstanceMessage(temp.Path() / tooLong, {1, 2}, 3, quick),
            os::Delivery::Failed);
}

}  // namespace
