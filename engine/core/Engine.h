#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ComponentIndex.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"

namespace engine {

class Component;
class GameObject;

// A platform facility hooked into the frame (physics, navigation, drawing).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeforeFixedUpdate(float /*dt*/) {}
  virtual void AfterFixedUpdate(float /*dt*/) {}  // physics step, then contact events
  virtual void BeforeUpdate(float /*dt*/) {}
  virtual void Draw() {}
  virtual void SceneUnloaded() {}
};

struct SceneEntry {
  std::string name;
  std::function<void(Scene&)> build;
};

// The running game: scenes, the frame loop, time, frame tasks, delayed calls
// and deferred destroys. One exists at a time; static helpers reach it
// through Current().
class Engine {
 public:
  static constexpr float FixedStep = 0.02f;
  static constexpr float MaxFrameTime = 0.333f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // --- scenes -------------------------------------------------------------
  void SetBuildOrder(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& BuildOrder() const { return buildOrder_; }
  // Loads at the end of the current frame; unknown scenes are logged and ignored.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Loads right away (start-up, tests).
  void LoadSceneNow(int buildIndex);
  void LoadSceneNow(std::string_view name);
  // The running scene, or the one being built while content builds it.
  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject* object);

  // --- frame --------------------------------------------------------------
  // Runs one frame of the given length.
  void Frame(float deltaTime);
  // Runs frames of the given length until `seconds` of game time passed.
  void RunFor(float seconds, float frameTime = 1.0f / 60.0f);

  double Time() const { return time_; }
  float DeltaTime() const { return inFixedStep_ ? FixedStep : deltaTime_; }
  uint64_t FrameCount() const { return frame_; }
  bool InFixedStep() const { return inFixedStep_; }

  // --- objects ------------------------------------------------------------
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component);
  // Every live object of the running and persistent scenes, depth first.
  template <class Fn>
  void ForEachObject(Fn&& fn) const {
    active_->ForEachObject(fn);
    persistent_->ForEachObject(fn);
  }

  // Depth first over both scenes until fn returns true.
  template <class Fn>
  bool AnyObject(Fn&& fn) const {
    return active_->AnyObject(fn) || persistent_->AnyObject(fn);
  }

  // The live components of this kind, in the order ForEachObject meets them;
  // components of inactive objects only when asked. Valid until the next
  // search or change of the scene.
  const std::vector<Component*>& FindComponents(const ComponentKind& kind, bool includeInactive) {
    return index_.Find(kind, includeInactive, persistent_.get());
  }
  // The same order, only those `keep` takes.
  std::vector<Component*> FindComponentsWhere(const ComponentKind& kind, bool includeInactive,
                                              const std::function<bool(const Component&)>& keep) {
    return index_.FindWhere(kind, includeInactive, persistent_.get(), keep);
  }

  // --- subsystems ---------------------------------------------------------
  // Where subsystems keep what they worked out from a scene, to use again at
  // the next start instead of working it out anew (the navigation mesh of
  // the fixed scenery); nothing is kept while it is empty. What is read back
  // must match exactly the inputs it came from, or it is not used.
  void SetKeepFolder(std::filesystem::path folder) { keepFolder_ = std::move(folder); }
  const std::filesystem::path& KeepFolder() const { return keepFolder_; }
  template <class S>
  S& GetSubsystem() {
    auto it = subsystems_.find(typeid(S));
    if (it == subsystems_.end()) {
      auto created = std::make_unique<S>(*this);
      S* raw = created.get();
      subsystemOrder_.push_back(raw);
      subsystems_.emplace(typeid(S), std::move(created));
      return *raw;
    }
    return static_cast<S&>(*it->second);
  }
  template <class S>
  S* FindSubsystem() {
    auto it = subsystems_.find(typeid(S));
    return it == subsystems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // Messages by method name to the first active object with the name.
  bool SendMessageTo(std::string_view objectName, std::string_view method, std::string_view argument = {});

  // Exceptions thrown by component hooks and tasks are logged and counted,
  // not propagated, so one faulty component cannot stop the game.
  int HookErrors() const { return hookErrors_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Scene;
  friend struct detail::WaitAwaiter;
  friend GameObject* Instantiate(const GameObject*, Transform*, bool);
  friend GameObject* Instantiate(const GameObject*, const Vector3&, const Quaternion&, Transform*);
  friend struct Task::promise_type;

  struct Invocation {
    Component* owner;
    std::function<void()> call;
    std::string name;
    double due;
    float rate;  // < 0: once
    uint64_t frame;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };

  // lifecycle
  void Register(Component* c);
  void ObjectBecameActive(GameObject* go);
  void ObjectBecameInactive(GameObject* go);
  void ComponentEnabledChanged(Component* c);
  void WakeAndEnable(Component* c);
  void Disable(Component* c);
  void RunStarts();
  void WakeScene(Scene& scene);
  template <class Hook>
  void Call(Component* c, Hook&& hook, const char* what);

  // tasks and invokes
  TaskId StartTask(Component* owner, Task task);
  void StopTask(Component* owner, TaskId id);
  void StopTasksOf(Component* owner);
  void Resume(TaskState& state);
  void ResumeWaiting(bool endOfFramePass);
  void RunInvokes();
  void ReapTasks();
  void CancelInvokesOf(Component* owner);

  // destroys and scenes
  void ProcessDestroys();
  void DestroyNow(GameObject* object);
  void MoveToScene(GameObject* object, Scene* target);
  GameObject* CloneHierarchy(const GameObject* original, Scene* scene);
  void WakeCopy(GameObject* copy);
  void DestroyComponentNow(Component* c);
  void UnloadActiveScene();
  void DoPendingSceneLoad();
  int FindScene(std::string_view name) const;

  std::vector<SceneEntry> buildOrder_;
  ComponentIndex index_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pendingLoad_ = -1;

  // The components of one per-frame hook that are not suspended, in
  // registration order. A walk keeps its place while components leave or
  // come back (SuspendUpdates and ResumeUpdates) during it.
  struct HookList {
    std::vector<Component*> items;
    std::ptrdiff_t cursor = -1;  // the one being called, during a walk
    void Insert(Component* c);
    void Remove(Component* c);
  };
  void AddToHookLists(Component* c);
  void RemoveFromHookLists(Component* c);
  template <class Hook>
  void Walk(HookList& list, Hook&& hook, const char* what);

  HookList fixedUpdating_, updating_, lateUpdating_;
  uint64_t nextUpdateOrder_ = 1;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;

  std::vector<std::unique_ptr<TaskState>> tasks_;
  TaskId nextTaskId_ = 1;
  uint64_t endSerial_ = 0;
  std::vector<std::unique_ptr<Invocation>> invocations_;

  std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
  std::vector<Subsystem*> subsystemOrder_;
  std::filesystem::path keepFolder_;

  double time_ = 0;
  float deltaTime_ = 1.0f / 60.0f;
  float accumulator_ = 0;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
  int hookErrors_ = 0;
  bool pendingRemoval_ = false;
  Engine* previous_ = nullptr;
};

// Shorthands for the running engine.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
