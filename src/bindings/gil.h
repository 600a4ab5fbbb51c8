// Releasing the interpreter lock around work that touches no Python object.
#pragma once

#include "bindings/ref.h"

namespace tarnwick::bindings {

class ReleasedGil {
  public:
    ReleasedGil() noexcept : state_(PyEval_SaveThread()) {}
    ~ReleasedGil() { PyEval_RestoreThread(state_); }
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

  private:
    PyThreadState* state_;
};

}  // namespace tarnwick::bindings
