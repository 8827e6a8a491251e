/*
 * Sets up the camera and canvas that the publisher's screens draw on, and wires buttons to switch
 * a node on or off.
 */
#include "content/publisher/ScreenBasics.h"

#include "content/builder/Ui.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

namespace content {

Node ScreenBasics::Screen(const std::string& canvasName, int32_t sortingOrder) {
  Node camera = Node::Root("Main Camera");
  camera->tag = "MainCamera";
  camera.Add<engine::Camera>()->backgroundColor = Backdrop;
  Node canvas = Ui::Canvas(canvasName, sortingOrder);
  // Added first, so what callers put on the canvas later draws over it.
  Ui::FullPanel(canvas, "Background", Backdrop);
  return canvas;
}

void ScreenBasics::HidesOnClick(engine::Button* button, const Node& target) {
  // The target must already be built: its object is taken now, not at the click.
  button->onClick.AddAuthoredListener(engine::Ref<engine::GameObject>(target.Get()),
                                      [](engine::GameObject& go) { go.SetActive(false); });
}

void ScreenBasics::ShowsOnClick(engine::Button* button, const Node& target) {
  button->onClick.AddAuthoredListener(engine::Ref<engine::GameObject>(target.Get()),
                                      [](engine::GameObject& go) { go.SetActive(true); });
}

}  // namespace content
