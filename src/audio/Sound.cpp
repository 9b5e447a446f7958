#include "audio/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

namespace {

constexpr int effectChannels = 32;
// Reserved, so that a free-channel search for an effect never lands on it.
constexpr int musicReservedChannel = 0;
// Held F starts a clash on every frame. The clashes get channels of their own, 1 to 24, and
// reuse their oldest one when all are busy, so at any frame rate every other effect still
// finds one of the eight channels left. A clash lasts about 0.2 s: up to 120 frames a second
// no clash is cut short.
constexpr int clashChannels = 24;
constexpr int firstClashChannel = musicReservedChannel + 1;
constexpr int clashGroup = 1;
// 0.2 of full volume on SDL_mixer's scale of 0 to 128.
constexpr int musicVolume = 26;
// About 23 ms of latency at 44.1 kHz: short enough for the clash to meet the key press.
constexpr int mixBufferFrames = 1024;

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card libasound writes its own error lines to standard error
// while SDL probes it; running silent means saying nothing, so they are dropped. SDL loads the
// same library itself, and it stays loaded until the process ends. Without libasound there is
// nothing to quieten.
void quietenAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaError);
}

bool openOutput()
{
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, mixBufferFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(1 + effectChannels);
    // The master volume outlives an output closed and opened again: sound starts unmuted.
    Mix_MasterVolume(MIX_MAX_VOLUME);
    // The free-channel search of the other effects starts after the clashes' channels.
    Mix_ReserveChannels(1 + clashChannels);
    Mix_GroupChannels(firstClashChannel, firstClashChannel + clashChannels - 1, clashGroup);
    return true;
}

} // namespace

Sound::Sound()
{
    soundSystem = openOutput();
    if (!soundSystem)
        return;
    backgroundSound = Mix_LoadWAV("Verdaxis/music/Background.mp3");
    jumpSound = Mix_LoadWAV("Verdaxis/music/Jump.mp3");
    clashSound = Mix_LoadWAV("Verdaxis/music/LSClash.mp3");
    energySound = Mix_LoadWAV("Verdaxis/music/Energy.mp3");
    turnOnSound = Mix_LoadWAV("Verdaxis/music/LSTurnOn.mp3");
    if (!backgroundSound)
        return;
    // The volume goes on before the music starts, so not even the first mixed block is loud.
    Mix_Volume(musicReservedChannel, musicVolume);
    musicChannel = Mix_PlayChannel(musicReservedChannel, backgroundSound, -1);
}

Sound::~Sound()
{
    if (!soundSystem)
        return;
    // Freeing a chunk first stops every channel that plays it.
    Mix_FreeChunk(jumpSound);
    Mix_FreeChunk(backgroundSound);
    Mix_CloseAudio();
    Mix_FreeChunk(energySound);
    Mix_FreeChunk(clashSound);
    Mix_FreeChunk(turnOnSound);
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::playClash()
{
    if (!clashSound)
        return;
    int channel = Mix_GroupAvailable(clashGroup);
    if (channel < 0)
        channel = Mix_GroupOldest(clashGroup);
    // Every clash may have ended between the two questions: then the first channel is free.
    if (channel < 0)
        channel = firstClashChannel;
    channel = Mix_PlayChannel(channel, clashSound, 0);
    if (channel >= 0)
        effectChannel = channel;
}

void Sound::playEnergy()
{
    playEffect(energySound);
}

void Sound::follow(bool paused, bool muted)
{
    if (!soundSystem)
        return;
    if (paused != pausedOutput) {
        pausedOutput = paused;
        paused ? Mix_Pause(-1) : Mix_Resume(-1);
    }
    if (muted != mutedOutput) {
        mutedOutput = muted;
        // Over the channels' own volumes, so the music keeps its fifth when the sound returns.
        Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    }
}

void Sound::playEffect(Mix_Chunk* effect)
{
    if (!effect)
        return;
    // With all eight channels busy SDL_mixer drops the new sound and the playing ones go on.
    const int channel = Mix_PlayChannel(-1, effect, 0);
    if (channel >= 0)
        effectChannel = channel;
}
