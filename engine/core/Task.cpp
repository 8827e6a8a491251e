/*
 * Notes in the state that a root task shares with the tasks it awaits what a suspended task waits
 * for, or that an exception ended it.
 */
#include "engine/core/Task.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Task::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("frame task stopped by an exception: " + what);
  if (state) state->cancelled = true;
  if (Engine::HasCurrent()) ++Engine::Current().hookErrors_;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) {
  TaskState* state = h.promise().state;
  if (!state) return;  // a task nobody started: it simply stays suspended
  Engine& e = Engine::Current();
  // The innermost coroutine is kept, so a wait deep inside awaited tasks resumes there and not at
  // the root.
  state->leaf = h;
  state->wait = kind;
  state->frame = e.frame_;
  state->until = e.time_ + seconds;
  state->endSerial = e.endSerial_;
  state->condition = condition;
}

}  // namespace engine
