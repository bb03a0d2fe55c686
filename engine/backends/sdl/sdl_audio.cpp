#include "engine/backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr int kEffectChannel = 0;
constexpr int kAccentChannel = 1;
constexpr int kChannelCount = 16;  // one for effects, the rest for loops

#if defined(__linux__)
// ALSA prints its own lines on stderr (eight of them) when there is no sound card, before SDL
// can say anything. Its error printer is swapped for a silent one, through the same library SDL
// loads at run time, so our one line is all the player sees; SDL's own message keeps the reason.
extern "C" void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // kept loaded: SDL uses it
  using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetPrinter = int (*)(Printer);
  if (auto set = reinterpret_cast<SetPrinter>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&silentAlsaError);
}
#else
void silenceAlsa() {}
#endif
}  // namespace

SdlAudio::SdlAudio(bool enabled) {
  if (!enabled) return;
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn(std::string("audio: no sound device (") + SDL_GetError() + "); running silently");
    return;
  }
  ownsAudioSubsystem_ = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warn(std::string("audio: no sound device (") + Mix_GetError() + "); running silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannelCount);
  // Keep the effect and accent channels out of Mix_PlayChannel(-1), so loops never land on them.
  Mix_ReserveChannels(2);
  channels_.resize(kChannelCount);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  const std::string file = assets::soundPath(name);
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!rw) {
    log::warn("audio: sound " + file + " not found; it stays silent");
  } else if (!chunk) {
    log::warn("audio: sound " + file + " cannot be read (" + Mix_GetError() + "); it stays silent");
  }
  clips_[name] = chunk;
  return chunk;
}

int SdlAudio::play(const std::string& name, float volume, bool loop) {
  return playOn(name, volume, loop ? -1 : kEffectChannel, loop);
}

int SdlAudio::playAccent(const std::string& name, float volume) { return playOn(name, volume, kAccentChannel, false); }

int SdlAudio::playOn(const std::string& name, float volume, int channelWanted, bool loop) {
  if (!open_) return 0;
  Mix_Chunk* chunk = clip(name);
  if (!chunk) return 0;
  int channel = Mix_PlayChannel(channelWanted, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;
  int voice = nextVoice_++;
  channels_[channel] = Channel{voice, volume};
  applyVolume(channel);
  return voice;
}

int SdlAudio::channelOf(int voice) const {
  if (voice <= 0) return -1;
  for (size_t c = 0; c < channels_.size(); ++c)
    if (channels_[c].voice == voice) return static_cast<int>(c);
  return -1;
}

void SdlAudio::stop(int voice) {
  int c = channelOf(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);
  channels_[c].voice = 0;
}

bool SdlAudio::isPlaying(int voice) {
  int c = channelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudio::setVoiceVolume(int voice, float volume) {
  int c = channelOf(voice);
  if (c < 0) return;
  channels_[c].volume = volume;
  applyVolume(c);
}

void SdlAudio::setListenerVolume(float volume) {
  listenerVolume_ = clamp01(volume);
  for (size_t c = 0; c < channels_.size(); ++c) applyVolume(static_cast<int>(c));
}

// The listener volume is folded into each channel's volume, which works with every
// SDL_mixer version (a master volume exists only in newer ones).
void SdlAudio::applyVolume(int channel) {
  float v = clamp01(channels_[channel].volume) * listenerVolume_;
  Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace engine
