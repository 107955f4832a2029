#include "platform/system_root/system_root.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/sync/blocking_section.h"
#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace {

constexpr const char* kFolderName = "quordmm";
// Room for one user record; a record that does not fit counts as no home folder.
constexpr std::size_t kUserRecordBufferSize = 16384;

// Empty when the variable is unset or empty.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// Taken around every look-up in the user database, which a fork waits for: the modules behind the database keep locks
// of their own that a child of fork would find held for good. Never destroyed, as the fork handlers keep taking it.
ForkSafeMutex& UserDatabaseLock() {
    static ForkSafeMutex& lock = *new ForkSafeMutex();
    return lock;
}
const MadeAtLoad kUserDatabaseLockMade(UserDatabaseLock);

std::filesystem::path HomeFolder() {
    std::filesystem::path home = FromEnvironment("HOME");
    if (!home.empty()) return home;
    // A process started without HOME (a service, say) still has a home in the user database.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(kUserRecordBufferSize);
    const std::lock_guard lock(UserDatabaseLock());
    // The database may be a service that answers over a socket.
    const BlockingSection blocking;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        entry.pw_dir == nullptr) {
        return {};
    }
    return entry.pw_dir;
}

}  // namespace

std::filesystem::path SystemRoot() {
    std::filesystem::path root = FromEnvironment(kSystemRootVariable);
    if (!root.empty()) return root;
    std::filesystem::path state = FromEnvironment("XDG_STATE_HOME");
    if (state.is_absolute()) return state / kFolderName;
    std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "state" / kFolderName;
}
