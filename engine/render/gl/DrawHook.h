#pragma once

#include <functional>
#include <utility>

#include "engine/core/Engine.h"

namespace engine::gl {

// Runs the window's drawing at the engine's drawing point of the frame
// (after the late updates, before end-of-frame tasks resume).
class DrawHook final : public Subsystem {
 public:
  explicit DrawHook(Engine&) {}
  void Draw() override {
    if (draw) draw();
  }
  std::function<void()> draw;

  // Installs a drawing function for the lifetime of the guard.
  class Scope {
   public:
    Scope(Engine& engine, std::function<void()> fn) : hook_(engine.GetSubsystem<DrawHook>()) {
      previous_ = std::exchange(hook_.draw, std::move(fn));
    }
    ~Scope() { hook_.draw = std::move(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DrawHook& hook_;
    std::function<void()> previous_;
  };
};

}  // namespace engine::gl
