// Starting a thread that speeds work up but is not needed for it: where the
// system gives no thread (a process limit, a container's thread cap), the
// caller is told so and does the work itself, instead of ending in an
// uncaught std::system_error.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

#include "platform/fault_injection.h"

namespace dnt {

// Starts f on thread; false (thread untouched) when no thread can be had.
template <typename F>
bool startSpareThread(std::thread& thread, F&& f) {
  if (fault::armed(fault::Point::Thread)) return false;
  try {
    thread = std::thread(std::forward<F>(f));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace dnt
