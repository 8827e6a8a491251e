/*
 * Compares two booleans, so Keys shows exactly when TouchControls() is false.
 */
#include "engine/ui/ForControls.h"

#include "engine/input/Input.h"

namespace engine {

bool ForControls::ShownNow() const { return (scheme == Scheme::Touch) == Input::TouchControls(); }

}  // namespace engine
