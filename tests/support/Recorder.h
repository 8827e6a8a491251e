/*
 * Lets tests check the order of lifecycle hooks: components write into one journal as the engine
 * calls them, and EntriesFor picks out a single component's part.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testing_support {

// Appends "<label>.<hook>" to a shared journal for every lifecycle hook.
class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  // Not owned. It has to outlive the component, whose OnDestroy still writes to it; while it is
  // null, hooks go unrecorded.
  std::vector<std::string>* journal = nullptr;
  std::string label;

  Recorder() = default;
  Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}

 protected:
  void Wake() override { Note("Wake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

// Journal entries for one label, in order.
std::vector<std::string> EntriesFor(const std::vector<std::string>& journal, const std::string& label);

}  // namespace testing_support
