// The lock that marks the running instance: whoever takes it first is the
// running instance until it lets go (or its process ends).
#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace instance {

class InstanceLock {
public:
    explicit InstanceLock(std::string lockPath);
    ~InstanceLock(); // releases the lock when this object holds it
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock at once or fails (another live process holds it). Taking
    // is atomic, so of two starts at the same moment only one succeeds. A lock
    // left by a process that has ended is taken over.
    bool TryTake();
    // Lets go of the lock; only a lock this object took.
    void Release();
    bool IsTaken() const { return m_taken; }

private:
    std::string m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_taken = false;
};

// Whether another live process holds the lock at that path, without taking it.
bool LockHeldByAnother(const std::string& lockPath);

} // namespace instance
