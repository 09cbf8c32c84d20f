// QUNLYXZoneWatch (qunlyxrt): tells the time-zone table's cache when its check of the database,
// a stat, would see nothing new and can be left out.
//
// A watch follows one database folder through inotify, from one background thread that waits in
// poll() and counts in an atomic token what the kernel reports: an entry of the folder created,
// removed, renamed, written or changed, the folder's own attributes changed, and the process's
// mount table changed (a folder may have been mounted over the database or its path). It also
// follows each folder on the path for the entry of the next component. A caller reads the token
// before its own stat and keeps it; while Token() is trusted and still the kept one, nothing
// happened that the stat could see. An event is counted as soon as the thread has taken it from
// the kernel, so a change is seen microseconds after it happened rather than at once; whether
// the database really changed is still the stat's to decide.
//
// Where the watch cannot vouch for the folder its token is untrusted, and stays so until the
// next Watch: no inotify (not built in, or out of instances or watches), a relative path or one
// through a symbolic link (what the path leads to can change without an event on it), events
// lost (the kernel's queue overflowed), the folder or one on its path removed, moved or
// replaced, any failure of the thread, and a child after fork(), which has no thread.
//
// The thread starts with the first Watch, moves to another folder with the next one, and ends
// with Stop or the watch's destructor, which wake it and wait for it; it holds nothing they could
// wait on. The members may be called from any thread; Token() takes no lock.
#pragma once

#include "rtl/System.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <pthread.h>

namespace QUNLYXZoneWatch {

// Follows one folder, or none; see above.
class TZoneWatch {
public:
    TZoneWatch();
    ~TZoneWatch();
    TZoneWatch(const TZoneWatch&) = delete;
    TZoneWatch& operator=(const TZoneWatch&) = delete;

    // Follows dir from now on, and no longer what it followed before; a trusted watch of the
    // same folder is kept as it is, any other ends and the token changes.
    void Watch(const String& dir);
    // Ends the thread; the token is untrusted until the next Watch.
    void Stop();

    // What the watch has counted: another value after every event, trusted (Trusted) while the
    // watch vouches for its folder.
    std::uint64_t Token() const {
        const std::uint64_t token = FToken.load(std::memory_order_acquire);
        return FForks.load(std::memory_order_relaxed) == ForksSoFar() ? token : token & ~TrustedBit;
    }
    static bool Trusted(std::uint64_t token) { return token & TrustedBit; }

    struct TFollower;  // the thread's files and what it knows of them

private:
    static constexpr std::uint64_t TrustedBit = 1, Step = 2;

    // How many times this process has been forked into a child, counted in each child.
    static unsigned ForksSoFar();
    void StopLocked();

    std::atomic<std::uint64_t> FToken{0};
    std::atomic<unsigned> FForks{0};  // ForksSoFar() when the thread was started
    std::unique_ptr<TFollower> FFollower;  // set while a thread runs
    pthread_t FThread{};
    bool FClosed = false;  // being destroyed: no thread is started again
};

} // namespace QUNLYXZoneWatch
