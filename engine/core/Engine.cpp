/*
 * Runs the game frame by frame and carries each object from creation to removal. Frame calls
 * starts, fixed steps, updates, waiting tasks, delayed calls, late updates, drawing and
 * end-of-frame tasks in a fixed order, and loads a requested scene last. Per-frame hooks run from
 * lists sorted by registration number, which mend their cursor when a hook changes them. Destroy
 * only queues; ProcessDestroys, run between the stages, calls the last hooks, clears the handles
 * so that references read null, and only then frees the memory. Scene loads and copies first build
 * their objects and then wake them, so hooks see finished hierarchies.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/core/CloneContext.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Engine* current = nullptr;
// Absorbs float noise in accumulated frame times, so a 0.3 s wait at 60 fps
// resumes on frame 18 rather than 19.
constexpr double TimeSlack = 1e-6;
}  // namespace

// Engines nest: the newest becomes current and its destructor brings back the one before, so they
// must be destroyed in reverse order.
Engine::Engine()
    : active_(std::make_unique<Scene>("", -1)), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  previous_ = current;
  current = this;
}

Engine::~Engine() {
  // Tear down while the engine is still current: hooks may look it up.
  for (auto& t : tasks_) t->cancelled = true;
  UnloadActiveScene();
  for (GameObject* root : std::vector<GameObject*>(persistent_->Roots())) DestroyNow(root);
  ProcessDestroys();
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  tasks_.clear();
  subsystemOrder_.clear();
  subsystems_.clear();
  deadObjects_.clear();
  deadComponents_.clear();
  persistent_.reset();
  active_.reset();
  current = previous_;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

// ---------------------------------------------------------------- lifecycle

template <class Hook>
void Engine::Call(Component* c, Hook&& hook, const char* what) {
  // A failing hook is logged and counted, and the frame goes on with the next component. Only
  // std::exception is caught; anything else passes on to the caller. c is read again for the
  // message, so it must outlive its hook.
  try {
    hook(c);
  } catch (const std::exception& e) {
    ++hookErrors_;
    Log::Error(std::string(what) + " of " + c->TypeName() + " on \"" + c->Name() + "\" failed: " + e.what());
  }
}

void Engine::Register(Component* c) {
  if (c->gameObject_->Handle()->target) index_.Add(c);  // not once its object's destroy has run
  c->hooks_ = c->DeclaredHooks();
  // The number must be set before AddToHookLists, as the lists are sorted by it. A suspended
  // component gets one too, which fixes its place for when it resumes.
  c->updateOrder_ = nextUpdateOrder_++;
  if (!c->suspended_) AddToHookLists(c);
}

void Engine::HookList::Insert(Component* c) {
  auto at = std::lower_bound(items.begin(), items.end(), c,
                             [](const Component* a, const Component* b) { return a->updateOrder_ < b->updateOrder_; });
  if (at != items.end() && *at == c) return;
  const auto index = at - items.begin();
  items.insert(at, c);
  // Keeps the walk on the same component: with the cursor at 2, an insert at 0, 1 or 2 pushes the
  // current one to 3. The newcomer's turn has then passed.
  if (cursor >= 0 && index <= cursor) ++cursor;
}

void Engine::HookList::Remove(Component* c) {
  auto at = std::lower_bound(items.begin(), items.end(), c,
                             [](const Component* a, const Component* b) { return a->updateOrder_ < b->updateOrder_; });
  if (at == items.end() || *at != c) return;
  const auto index = at - items.begin();
  items.erase(at);
  // If the current entry 2 goes, the cursor steps back to 1 and the walk's increment lands on the
  // entry that slid into place 2, so none is skipped.
  if (cursor >= 0 && index <= cursor) --cursor;
}

void Engine::AddToHookLists(Component* c) {
  if (c->hooks_.fixedUpdate) fixedUpdating_.Insert(c);
  if (c->hooks_.update) updating_.Insert(c);
  if (c->hooks_.lateUpdate) lateUpdating_.Insert(c);
}

void Engine::RemoveFromHookLists(Component* c) {
  if (c->hooks_.fixedUpdate) fixedUpdating_.Remove(c);
  if (c->hooks_.update) updating_.Remove(c);
  if (c->hooks_.lateUpdate) lateUpdating_.Remove(c);
}

template <class Hook>
void Engine::Walk(HookList& list, Hook&& hook, const char* what) {
  // Components registered during the walk wait for the next one.
  const uint64_t end = nextUpdateOrder_;
  for (list.cursor = 0; list.cursor < static_cast<std::ptrdiff_t>(list.items.size()); ++list.cursor) {
    Component* c = list.items[static_cast<size_t>(list.cursor)];
    // Items are in number order, so everything after this one is new as well.
    if (c->updateOrder_ >= end) break;
    if (c->started_ && c->enableCalled_) Call(c, hook, what);
  }
  list.cursor = -1;
}

void Engine::WakeAndEnable(Component* c) {
  GameObject* go = c->gameObject_;
  if (!c->woken_) {
    c->woken_ = true;
    Call(c, [](Component* x) { x->Wake(); }, "Wake");
  }
  // Wake may have disabled, deactivated or destroyed the component, so these conditions are read
  // only after it.
  if (c->enabled_ && !c->enableCalled_ && go->ActiveInHierarchy() && c->Handle()->target) {
    c->enableCalled_ = true;
    Call(c, [](Component* x) { x->OnEnable(); }, "OnEnable");
    if (!c->started_) pendingStart_.emplace_back(c);
  }
}

void Engine::Disable(Component* c) {
  // Only a component whose OnEnable was called gets OnDisable. The flag drops before the hook
  // runs, so a nested call ends here.
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  Call(c, [](Component* x) { x->OnDisable(); }, "OnDisable");
}

void Engine::ObjectBecameActive(GameObject* go) {
  auto comps = go->components_.size();
  for (size_t i = 0; i < comps && i < go->components_.size(); ++i) WakeAndEnable(go->components_[i].get());
}

// Unlike disabling a component, turning its object off also ends its tasks. Delayed calls are not
// cancelled here.
void Engine::ObjectBecameInactive(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    Disable(c);
    StopTasksOf(c);
  }
}

void Engine::ComponentEnabledChanged(Component* c) {
  // Before Wake, or while the scene is being built, only the flag changes; WakeAndEnable reads it
  // when the object is woken.
  if (!c->woken_ || c->gameObject_->GetScene()->IsBuilding()) return;
  if (c->enabled_)
    WakeAndEnable(c);
  else
    Disable(c);
}

void Engine::RunStarts() {
  while (!pendingStart_.empty()) {
    // Start may wake new components, which queue here again, so the batch is taken out first and
    // the loop runs until nothing is left.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      // One disabled before its Start is dropped here and queued again by its next OnEnable; one
      // queued twice is caught by started_.
      if (!c || c->started_ || !c->enableCalled_) continue;
      c->started_ = true;
      Call(c, [](Component* x) { x->Start(); }, "Start");
    }
  }
}

void Engine::WakeScene(Scene& scene) {
  std::vector<GameObject*> objects;
  scene.ForEachObject([&](GameObject* go) { objects.push_back(go); });
  // Wake hooks can destroy or deactivate objects later in the list, so each is held by a Ref and
  // checked again at its turn.
  std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
  for (auto& ref : refs) {
    GameObject* go = ref.Get();
    if (go && go->ActiveInHierarchy()) ObjectBecameActive(go);
  }
}

// ---------------------------------------------------------------- frame

void Engine::Frame(float deltaTime) {
  ++frame_;
  deltaTime_ = deltaTime;
  time_ += deltaTime;

  RunStarts();

  // Time above MaxFrameTime is dropped, so a long stall cannot pile up fixed steps. What is left
  // over is carried on: with frames half a step long, the loop runs in every second frame.
  accumulator_ += std::min(deltaTime, MaxFrameTime);
  while (accumulator_ >= FixedStep - TimeSlack) {
    accumulator_ -= FixedStep;
    inFixedStep_ = true;
    for (size_t i = 0; i < subsystemOrder_.size(); ++i) subsystemOrder_[i]->BeforeFixedUpdate(FixedStep);
    Walk(fixedUpdating_, [](Component* x) { x->FixedUpdate(); }, "FixedUpdate");
    for (size_t i = 0; i < subsystemOrder_.size(); ++i) subsystemOrder_[i]->AfterFixedUpdate(FixedStep);
    inFixedStep_ = false;
    ProcessDestroys();
  }

  for (size_t i = 0; i < subsystemOrder_.size(); ++i) subsystemOrder_[i]->BeforeUpdate(deltaTime);
  Walk(updating_, [](Component* x) { x->Update(); }, "Update");
  ProcessDestroys();

  ResumeWaiting(false);
  RunInvokes();
  for (auto& d : delayedDestroys_)
    if (d.object && time_ + TimeSlack >= d.due) {
      Destroy(d.object.Get());
      d.object.Reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  ProcessDestroys();

  Walk(lateUpdating_, [](Component* x) { x->LateUpdate(); }, "LateUpdate");
  ProcessDestroys();
  // Copies made during this frame start before it ends.
  RunStarts();

  for (size_t i = 0; i < subsystemOrder_.size(); ++i) subsystemOrder_[i]->Draw();

  // Raised before the pass: a wait that carries the old number is due now, while one that carries
  // the new number holds until the next frame.
  ++endSerial_;
  ResumeWaiting(true);
  ProcessDestroys();
  // Comes last, when no walk or task pass of this frame is still running.
  DoPendingSceneLoad();
}

void Engine::RunFor(float seconds, float frameTime) {
  // Rounds to whole frames: 1 s at 0.3 s a frame gives 3.33, so 3 frames run and 0.9 s pass.
  // frameTime must not be zero.
  const long frames = std::lround(seconds / frameTime);
  for (long i = 0; i < frames; ++i) Frame(frameTime);
}

// ---------------------------------------------------------------- tasks

TaskId Engine::StartTask(Component* owner, Task task) {
  // Release hands over the coroutine, so from here it must be either destroyed or stored. An id of
  // 0 means no task was started.
  auto handle = task.Release();
  if (!handle) return 0;
  if (!owner->gameObject_->ActiveInHierarchy()) {
    Log::Warning(std::string("frame task not started: \"") + owner->Name() + "\" is inactive");
    handle.destroy();
    return 0;
  }
  auto state = std::make_unique<TaskState>();
  state->id = nextTaskId_++;
  state->owner = owner;
  state->root = handle;
  state->leaf = handle;
  handle.promise().state = state.get();
  TaskState& s = *state;
  tasks_.push_back(std::move(state));
  const TaskId id = s.id;
  Resume(s);
  return id;
}

// running keeps ReapTasks from destroying a coroutine that is still on the call stack, and
// ResumeWaiting from entering it twice. The wait is cleared first, so the task is resumed again
// only if it sets a new one.
void Engine::Resume(TaskState& s) {
  s.running = true;
  s.wait = WaitKind::None;
  s.leaf.resume();
  s.running = false;
}

void Engine::StopTask(Component* owner, TaskId id) {
  // Only marks the task, so one that stops itself runs on to its next wait; ReapTasks frees it
  // later. The owner must match, so a component cannot stop another's task by id.
  for (auto& t : tasks_)
    if (t->owner == owner && t->id == id) t->cancelled = true;
}

void Engine::StopTasksOf(Component* owner) {
  for (auto& t : tasks_)
    if (t->owner == owner) t->cancelled = true;
}

void Engine::ResumeWaiting(bool endOfFramePass) {
  // Tasks started during the pass have already run to their first wait and lie past n, so they are
  // left for a later pass.
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    TaskState& s = *tasks_[i];
    if (s.done || s.cancelled || s.running) continue;
    bool ready = false;
    if (endOfFramePass) {
      ready = s.wait == WaitKind::EndOfFrame && s.endSerial < endSerial_;
    } else if (frame_ > s.frame) {
      switch (s.wait) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::Seconds: ready = time_ + TimeSlack >= s.until; break;
        case WaitKind::Until: ready = !s.condition || s.condition(); break;
        default: break;
      }
    }
    if (ready) Resume(s);
  }
  ReapTasks();
}

void Engine::ReapTasks() {
  auto finished = [](const std::unique_ptr<TaskState>& t) { return (t->done || t->cancelled) && !t->running; };
  for (auto& t : tasks_)
    if (finished(t) && t->root) {
      t->root.destroy();
      t->root = {};
    }
  std::erase_if(tasks_, finished);
}

void Engine::RunInvokes() {
  for (size_t i = 0, n = invocations_.size(); i < n; ++i) {
    Invocation& inv = *invocations_[i];
    if (inv.cancelled || frame_ <= inv.frame || time_ + TimeSlack < inv.due) continue;
    // A negative rate marks a single call.
    if (inv.rate < 0) {
      inv.cancelled = true;
    } else {
      // Counts from the due time, not from now, so lateness does not add up: due at 1.0 with rate
      // 0.5 and run at 1.02, the next is due at 1.5. A rate shorter than the frame still gives at
      // most one call a frame.
      inv.due += inv.rate;
      inv.frame = frame_;
    }
    auto call = inv.call;  // the call may add invocations
    Component* owner = inv.owner;
    Call(owner, [&](Component*) { call(); }, "Invoke");
  }
  std::erase_if(invocations_, [](const auto& inv) { return inv->cancelled; });
}

// Marks only, since a call made by RunInvokes may lead here while it loops; that loop erases the
// entries afterwards.
void Engine::CancelInvokesOf(Component* owner) {
  for (auto& inv : invocations_)
    if (inv->owner == owner) inv->cancelled = true;
}

// ---------------------------------------------------------------- objects

void Engine::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // destroyPending_ stays clear while the delay runs, so an undelayed Destroy can still take the
    // object sooner.
    delayedDestroys_.push_back({Ref<GameObject>(object), time_ + delay});
    return;
  }
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  // Other code uses an object's transform without a null check, so it must last as long as the
  // object.
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  component->destroyPending_ = true;
  componentDestroyQueue_.emplace_back(component);
}

// OnDestroy hooks may queue more, so both queues are drained until empty. A child queued along
// with its parent reads as null by its turn and is not destroyed twice.
void Engine::ProcessDestroys() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects)
      if (GameObject* go = ref.Get()) DestroyNow(go);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : comps)
      if (Component* c = ref.Get()) DestroyComponentNow(c);
  }
  if (!pendingRemoval_) return;
  pendingRemoval_ = false;
  // The dead are still allocated here, so their handles can be read. The lists are edited without
  // mending the cursor, so no walk may be under way.
  for (HookList* list : {&fixedUpdating_, &updating_, &lateUpdating_})
    std::erase_if(list->items, [](Component* c) { return c->Handle()->target == nullptr; });
  active_->RemoveDead(deadObjects_);
  persistent_->RemoveDead(deadObjects_);
  // Coroutines go before the components that own them, as their locals may still use those when
  // destroyed.
  ReapTasks();
  deadComponents_.clear();
  deadObjects_.clear();
}

void Engine::DestroyNow(GameObject* object) {
  std::vector<GameObject*> subtree;
  object->ForEachInHierarchy([&](GameObject* go) { subtree.push_back(go); });
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      Disable(c);
      StopTasksOf(c);
      CancelInvokesOf(c);
    }
  }
  // A second pass, so the components found above have all been disabled before the first OnDestroy
  // runs, and references within the subtree still work in it.
  for (GameObject* go : subtree)
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->woken_) Call(c, [](Component* x) { x->OnDestroy(); }, "OnDestroy");
    }
  object->GetTransform()->LeaveParent();
  // From here references to the subtree read null. The memory stays until ProcessDestroys, because
  // the hook lists still hold plain pointers to the components.
  for (GameObject* go : subtree) {
    go->activeInHierarchy_ = false;
    for (auto& c : go->components_) {
      index_.Remove(c.get());
      c->Handle()->target = nullptr;
    }
    go->Handle()->target = nullptr;
  }
  pendingRemoval_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
  Disable(c);
  StopTasksOf(c);
  CancelInvokesOf(c);
  if (c->woken_) Call(c, [](Component* x) { x->OnDestroy(); }, "OnDestroy");
  GameObject* go = c->gameObject_;
  // Looked up only after the hooks, which may have changed the list.
  auto it = std::find_if(go->components_.begin(), go->components_.end(), [&](auto& p) { return p.get() == c; });
  if (it == go->components_.end()) return;
  index_.Remove(c);
  c->Handle()->target = nullptr;
  deadComponents_.push_back(std::move(*it));
  go->components_.erase(it);
  pendingRemoval_ = true;
}

// Moves ownership of the object and everything below it, while the objects stay where they are in
// memory. The root lists are the caller's job.
void Engine::MoveToScene(GameObject* object, Scene* target) {
  std::vector<GameObject*> subtree;
  object->ForEachInHierarchy([&](GameObject* go) { subtree.push_back(go); });
  for (GameObject* go : subtree) {
    Scene* from = go->scene_;
    if (from == target) continue;
    auto owned = from->Release(go);
    if (owned) target->Adopt(std::move(owned));
  }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* t = object->GetTransform();
  if (t->Parent()) {
    Log::Warning("only root objects survive scene loads; \"" + object->name + "\" has a parent");
    return;
  }
  if (object->scene_ == persistent_.get()) return;
  std::erase(object->scene_->roots_, object);
  MoveToScene(object, persistent_.get());
  persistent_->roots_.push_back(object);
  object->PlacedLast();
  // The scene is the first part of the sort path, so cached answers that hold these components may
  // now be in the wrong order.
  index_.TouchHierarchy(object);
}

GameObject* Engine::CloneHierarchy(const GameObject* original, Scene* scene) {
  CloneContext context;
  // The copy's handle blocks in one allocation (a box of goods is some fifty
  // objects and a hundred components); each handle keeps the whole run alive.
  size_t count = 0;
  // One block for each object and one for each component: 3 objects with 2 components each need 9.
  original->ForEachInHierarchy([&](GameObject* go) { count += 1 + go->components_.size(); });
  const auto blocks = std::make_shared<HandleBlock[]>(count);
  size_t next = 0;
  original->ForEachInHierarchy([&](GameObject* go) {
    // Every pair is mapped before the first copy is made, so the block of an object copied late is
    // already known when an earlier one is copied.
    context.Map(go->Handle().get(), std::shared_ptr<HandleBlock>(blocks, &blocks[next++]));
    for (auto& c : go->components_) context.Map(c->Handle().get(), std::shared_ptr<HandleBlock>(blocks, &blocks[next++]));
  });

  std::vector<GameObject*> created;
  auto copyOne = [&](auto& self, const GameObject* from, Transform* parent) -> GameObject* {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*from, scene));
    GameObject* copy = owned.get();
    scene->objects_.push_back(std::move(owned));
    created.push_back(copy);
    for (auto& c : from->components_) {
      auto cc = c->Clone();
      cc->gameObject_ = copy;
      // Every original needs a transform, as the lines below use the copy's without a check.
      if (auto* t = dynamic_cast<Transform*>(cc.get())) copy->transform_ = t;
      copy->components_.push_back(std::move(cc));
    }
    copy->transform_->parent_ = parent;
    if (parent) {
      parent->children_.push_back(copy->transform_);
      copy->PlacedLast();
    }
    for (Transform* child : from->transform_->children_) self(self, child->GetGameObject(), copy->transform_);
    return copy;
  };
  GameObject* top = copyOne(copyOne, original, nullptr);
  scene->roots_.push_back(top);
  top->PlacedLast();
  // Active-in-hierarchy of the copy as a root; fixed up when it is parented.
  top->ForEachInHierarchy([](GameObject* go) {
    // Reads the parent's finished flag, so parents must be visited before their children.
    GameObject* p = go->ParentObject();
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->activeInHierarchy_);
  });
  // Registered only once the tree is linked and its active flags are set, parents before children.
  // Nothing is woken here; WakeCopy does that.
  for (GameObject* go : created)
    for (auto& c : go->components_) Register(c.get());
  return top;
}

bool Engine::SendMessageTo(std::string_view objectName, std::string_view method, std::string_view argument) {
  GameObject* found = FindObject(objectName);
  if (!found) return false;
  try {
    return found->SendMessage(method, argument);
  } catch (const std::exception& e) {
    ++hookErrors_;
    Log::Error("message " + std::string(method) + " to \"" + std::string(objectName) + "\" failed: " + e.what());
    return false;
  }
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildOrder(std::vector<SceneEntry> scenes) { buildOrder_ = std::move(scenes); }

int Engine::FindScene(std::string_view name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Only notes the request, which Frame carries out at its end. A later valid request replaces it,
// while a bad index leaves it standing.
void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    Log::Error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  pendingLoad_ = buildIndex;
}

void Engine::LoadScene(std::string_view name) {
  int index = FindScene(name);
  if (index < 0) {
    Log::Error("no scene named \"" + std::string(name) + "\" in the build order");
    return;
  }
  pendingLoad_ = index;
}

void Engine::LoadSceneNow(std::string_view name) {
  int index = FindScene(name);
  if (index < 0) throw std::runtime_error("no scene named \"" + std::string(name) + "\" in the build order");
  LoadSceneNow(index);
}

void Engine::UnloadActiveScene() {
  for (GameObject* root : std::vector<GameObject*>(active_->Roots())) DestroyNow(root);
  ProcessDestroys();
  // Subsystems are told last, when the scene's objects are already gone.
  for (size_t i = 0; i < subsystemOrder_.size(); ++i) subsystemOrder_[i]->SceneUnloaded();
}

void Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size()))
    throw std::out_of_range("no scene at build index " + std::to_string(buildIndex));
  // Cleared first, so a load requested while building or waking stays pending for the end of a
  // frame.
  pendingLoad_ = -1;
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(buildOrder_[static_cast<size_t>(buildIndex)].name, buildIndex);
  // While this is set, enabling and copying wake nothing, so the first Wake finds the whole scene
  // built.
  active_->building_ = true;
  try {
    buildOrder_[static_cast<size_t>(buildIndex)].build(*active_);
  } catch (...) {
    active_->building_ = false;
    throw;
  }
  active_->building_ = false;
  WakeScene(*active_);
}

void Engine::DoPendingSceneLoad() {
  if (pendingLoad_ < 0) return;
  int index = pendingLoad_;
  LoadSceneNow(index);
}

// ---------------------------------------------------------------- shorthands

void Engine::WakeCopy(GameObject* copy) {
  // Below an inactive object everything is inactive: a box made shut wakes later.
  if (copy->GetScene()->IsBuilding() || !copy->ActiveInHierarchy()) return;
  // A Wake may destroy or deactivate other parts of the copy, so each is checked again at its
  // turn.
  std::vector<Ref<GameObject>> objects;
  copy->ForEachInHierarchy([&](GameObject* go) { objects.emplace_back(go); });
  for (auto& r : objects)
    if (GameObject* go = r.Get(); go && go->ActiveInHierarchy()) ObjectBecameActive(go);
}

GameObject* Instantiate(const GameObject* original) {
  if (!original) return nullptr;
  return Instantiate(original, original->GetTransform()->Position(), original->GetTransform()->Rotation());
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  Engine& e = Engine::Current();
  GameObject* copy = e.CloneHierarchy(original, &e.ActiveScene());
  Transform* t = copy->GetTransform();
  // The copy carries the original's local pose but has no parent yet, so it is given the world
  // pose first, and SetParent then keeps it. Without worldPositionStays the local pose applies
  // under the new parent.
  if (worldPositionStays) t->SetPositionAndRotation(original->GetTransform()->Position(), original->GetTransform()->Rotation());
  if (parent) t->SetParent(parent, worldPositionStays);
  e.WakeCopy(copy);
  return copy;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  if (!original) return nullptr;
  Engine& e = Engine::Current();
  GameObject* copy = e.CloneHierarchy(original, &e.ActiveScene());
  Transform* t = copy->GetTransform();
  if (parent) t->SetParent(parent, false);
  // Set after parenting because the pose is in world space. With a plain parent at x = 10 and
  // position x = 12, the copy ends at 12; set before, 12 would become its local x and put it at
  // 22.
  t->SetPositionAndRotation(position, rotation);
  e.WakeCopy(copy);
  return copy;
}

void Destroy(GameObject* object, float delay) { Engine::Current().Destroy(object, delay); }
void Destroy(Component* component) { Engine::Current().Destroy(component); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }

GameObject* FindObject(std::string_view name) {
  GameObject* found = nullptr;
  // Stops at the first active match; inactive objects are passed over, and null means none was
  // found.
  Engine::Current().AnyObject([&](GameObject* go) {
    if (go->ActiveInHierarchy() && go->name == name) found = go;
    return found != nullptr;
  });
  return found;
}

}  // namespace engine
