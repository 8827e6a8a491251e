/*
 * Holds the program's single output; SetOutput swaps the new one in and passes ownership of the
 * old one to the caller.
 */
#include "engine/audio/Output.h"

namespace engine::audio {

namespace {
std::unique_ptr<Output>& Installed() {
  static std::unique_ptr<Output> output;
  return output;
}
}  // namespace

std::unique_ptr<Output> SetOutput(std::unique_ptr<Output> output) {
  std::swap(Installed(), output);
  return output;
}

Output* GetOutput() { return Installed().get(); }

}  // namespace engine::audio
