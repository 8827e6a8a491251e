#include "engine/platform/SdlAudioOutput.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL2/SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::platform {

namespace {

void Callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

// No sound cards and no sound server to talk to (a container, a CI
// machine): trying them only fills the terminal with ALSA's complaints.
bool NoSoundSystem() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(runtime) + socket, ec)) return false;
  return true;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
  if (!NoSoundSystem() && OpenDevice()) return;
  // No sound card (a server, a container): a silent driver keeps timing real.
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  forcedDummy_ = true;
  if (!OpenDevice()) Log::Warning(std::string("no sound: ") + SDL_GetError());
}

bool SdlAudioOutput::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = AudioClip::SampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (forcedDummy_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (subsystem_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace engine::platform
