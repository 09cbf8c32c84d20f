#include "QUNLYXZoneWatch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace QUNLYXZoneWatch {

namespace {

// What changes the database folder's entries or the folder itself. IN_ONLYDIR: a file where the
// folder should be is not a database to watch.
constexpr uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                  IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What makes a path lead to another folder: the next component created, removed or renamed in its
// parent, or the parent itself gone. IN_ATTRIB of the component: its permissions decide whether
// the database can be read at all.
constexpr uint32_t PathEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Whatever a watch descriptor reports of itself that means it no longer follows its folder.
constexpr uint32_t WatchLost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// Only one watch's control runs at a time, and never across a fork(): the child gets the lock
// free and knows itself forked before anything else runs in it.
std::mutex ControlLock;
std::atomic<unsigned> Forks{0};

void BeforeFork() { ControlLock.lock(); }
void AfterForkInParent() { ControlLock.unlock(); }
void AfterForkInChild() {
    Forks.fetch_add(1, std::memory_order_relaxed);
    ControlLock.unlock();
}

// Registered once the first watch starts. The handlers go with this library when it is unloaded.
void RegisterForkHandlers() {
    static const int registered = ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
    (void)registered;
}

class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() {
        if (FFd >= 0) ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }

private:
    int FFd;
};

// The path as written, made plain ("//", "." and ".." resolved as text, no trailing '/').
std::filesystem::path PlainPath(const String& dir) {
    std::filesystem::path path = std::filesystem::path(dir).lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// Whether the path names the folder it leads to without a symbolic link on the way; relative
// paths are not followed at all, as the working directory can change under them.
bool IsDirectPath(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) && path == real;
}

} // namespace

// The thread's files: the inotify instance with its watches, the event that stops the thread, and
// the mount table, which poll() reports when a folder is mounted over the database or its path.
struct TZoneWatch::TFollower {
    struct TPathWatch {
        int Wd;
        String Next;  // the component of the database's path in this folder
    };

    TFd Inotify{::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)};
    TFd Stop{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
    TFd Mounts{::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)};
    std::filesystem::path Folder;
    int FolderWd = -1;
    std::vector<TPathWatch> Path;  // the folders from the root down to the database's parent
    std::atomic<std::uint64_t>* Token = nullptr;

    // Watches the folder and its path, or gives nullptr where it cannot vouch for them.
    static std::unique_ptr<TFollower> For(const String& dir) {
        const std::filesystem::path folder = PlainPath(dir);
        if (!IsDirectPath(folder)) return nullptr;
        auto follower = std::make_unique<TFollower>();
        if (!follower->Inotify.Valid() || !follower->Stop.Valid() || !follower->Mounts.Valid()) return nullptr;
        follower->Folder = folder;
        // From the root down, so that a folder replaced while its watch is added is seen by the
        // watch of its parent, which is already in place.
        std::filesystem::path parent = folder.root_path();
        for (const std::filesystem::path& part : folder.relative_path()) {
            const int wd = ::inotify_add_watch(follower->Inotify.Get(), parent.c_str(), PathEvents);
            if (wd < 0 || follower->Watches(wd)) return nullptr;  // one folder twice: a bind mount
            follower->Path.push_back({wd, part.string()});
            parent /= part;
        }
        const int wd = ::inotify_add_watch(follower->Inotify.Get(), folder.c_str(), FolderEvents);
        if (wd < 0 || follower->Watches(wd)) return nullptr;
        follower->FolderWd = wd;
        // A link put in place while the watches were added was seen by them, or is seen now.
        if (!IsDirectPath(folder)) return nullptr;
        return follower;
    }

    bool Watches(int wd) const {
        return std::any_of(Path.begin(), Path.end(), [wd](const TPathWatch& step) { return step.Wd == wd; });
    }

    void Count() { Token->fetch_add(Step, std::memory_order_release); }
    void Distrust() {
        Token->fetch_and(~TrustedBit, std::memory_order_release);
        Count();
    }

    // Waits for events until stopped, or until the watch can no longer vouch for its folder.
    void Run() {
        for (;;) {
            pollfd files[] = {{Stop.Get(), POLLIN, 0}, {Inotify.Get(), POLLIN, 0}, {Mounts.Get(), POLLPRI, 0}};
            if (::poll(files, 3, -1) < 0) {
                if (errno == EINTR) continue;
                return Distrust();
            }
            if (files[0].revents) return;
            if ((files[1].revents | files[2].revents) & POLLNVAL) return Distrust();
            // A mount may hide the folder or put another in its place; the stat sees which.
            if (files[2].revents & (POLLPRI | POLLERR)) Count();
            if (files[1].revents & (POLLERR | POLLHUP)) return Distrust();
            if ((files[1].revents & POLLIN) && !TakeEvents()) return Distrust();
        }
    }

    // Reads what the kernel has queued; false once the watch cannot vouch for the folder.
    bool TakeEvents() {
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        bool changed = false;
        for (;;) {
            const ssize_t n = ::read(Inotify.Get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            if (n <= 0) return false;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) return false;
                if (event->wd == FolderWd) {
                    if (event->mask & WatchLost) return false;
                    changed = true;
                    continue;
                }
                for (const TPathWatch& step : Path) {
                    if (event->wd != step.Wd) continue;
                    if (event->mask & WatchLost) return false;
                    if (event->len == 0 || step.Next != event->name) break;
                    if (!(event->mask & IN_ATTRIB)) return false;  // the path leads elsewhere now
                    changed = true;
                    break;
                }
            }
        }
        if (changed) Count();
        return true;
    }

    static void* Main(void* follower) {
        static_cast<TFollower*>(follower)->Run();
        return nullptr;
    }
};

unsigned TZoneWatch::ForksSoFar() { return Forks.load(std::memory_order_relaxed); }

TZoneWatch::TZoneWatch() = default;
// A call from another thread during the process's exit finds the watch closed rather than
// starting a thread that would outlive the library.
TZoneWatch::~TZoneWatch() {
    const std::lock_guard<std::mutex> guard(ControlLock);
    FClosed = true;
    StopLocked();
}

void TZoneWatch::Watch(const String& dir) {
    const std::lock_guard<std::mutex> guard(ControlLock);
    // A watch that still vouches for the folder is kept: setting one up again costs milliseconds
    // (the kernel waits for a grace period when the old one is closed).
    if (FFollower && Trusted(Token()) && FFollower->Folder == PlainPath(dir)) return;
    StopLocked();
    if (FClosed) return;
    RegisterForkHandlers();
    std::unique_ptr<TFollower> follower = TFollower::For(dir);
    if (!follower) return;
    follower->Token = &FToken;
    // Trusted before the thread runs, so that only the thread changes the token while it runs;
    // an event queued in the meantime waits for it in the kernel.
    FToken.fetch_add(Step, std::memory_order_relaxed);
    FToken.fetch_or(TrustedBit, std::memory_order_release);
    FForks.store(ForksSoFar(), std::memory_order_relaxed);
    // The thread takes no signal meant for the process, and its handlers never run on it.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int started = ::pthread_create(&FThread, nullptr, &TFollower::Main, follower.get());
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (started != 0) {
        follower->Distrust();
        return;
    }
    ::pthread_setname_np(FThread, "qunlyx-tzwatch");
    FFollower = std::move(follower);
}

void TZoneWatch::Stop() {
    const std::lock_guard<std::mutex> guard(ControlLock);
    StopLocked();
}

// The token only ever grows (its trusted bit aside), so that no token a caller kept comes back.
void TZoneWatch::StopLocked() {
    FToken.fetch_and(~TrustedBit, std::memory_order_release);
    FToken.fetch_add(Step, std::memory_order_release);
    if (!FFollower) return;
    std::unique_ptr<TFollower> follower = std::move(FFollower);
    // A forked child has no thread, and its stop event is its parent's too: it only closes its
    // copies of the files.
    if (FForks.load(std::memory_order_relaxed) != ForksSoFar()) return;
    // Never from the thread itself (its signals are blocked, so nothing but its own loop runs on
    // it); should that ever be, it is left to end with the process rather than wait for itself.
    const std::uint64_t one = 1;
    if (::pthread_equal(FThread, ::pthread_self()) ||
        TEMP_FAILURE_RETRY(::write(follower->Stop.Get(), &one, sizeof one)) != ssize_t(sizeof one)) {
        ::pthread_detach(FThread);
        follower.release();
        return;
    }
    ::pthread_join(FThread, nullptr);
}

} // namespace QUNLYXZoneWatch
