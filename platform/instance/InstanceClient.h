// A later start's end of the instance socket: hands its request to the running
// instance.
#pragma once

#include "platform/instance/InstanceLocation.h"
#include "platform/instance/InstanceRequest.h"

namespace instance {

enum class ForwardResult {
    NoInstance, // nothing holds the instance lock: this start may become the running instance
    Delivered,  // the running instance acknowledged the request
    Failed,     // an instance runs but did not take the request (nothing or not all of it was sent)
};

// Finds the running instance at the location and sends it the request, all
// within timeoutMs. While the lock is held but nobody listens yet (the other
// start is still starting up) it keeps trying until the time-out. The
// instance's socket must belong to this user (SO_PEERCRED); a request that
// does not fit the record (FitsRecord) is not sent at all and fails, so the
// running instance sees nothing of it. Blocks the calling thread; needs a
// QCoreApplication.
//
// NoInstance followed by InstanceLock::TryTake failing means another start
// took the lock in between: forward again.
ForwardResult ForwardToRunningInstance(const InstanceLocation& location, const InstanceRequest& request,
                                       int timeoutMs = 2000);

} // namespace instance
