// Readying a thread for validation before it is given any.
#pragma once

namespace tarnwick {

// Gives the calling thread now every piece of thread-local state that
// validating on it will use. In a module loaded at run time (the Python
// extension) that state is allocated on the thread's first touch, and an
// allocation failure there ends the process; done here, on a thread that has
// just shown memory to be there, it is done while it can be. False when that
// memory cannot be had: the thread must then take no work.
bool prepare_validation_thread() noexcept;

}  // namespace tarnwick
