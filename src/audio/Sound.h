#pragma once

struct Mix_Chunk;

// The game's music and sound effects, through SDL_mixer on SDL's audio subsystem alone. The
// music loops on a channel of its own; the effects have 32 further channels, so however many
// overlap, an effect can never take the music's place. The clash, started on every frame F is
// held, keeps to 24 of them, so it never takes the pick-up's place either. SDL_mixer mixes on
// its own thread; the calls here only queue a sound and return.
//
// Nothing here is reported or fatal: without an output device the game runs silent, and a
// file that cannot be loaded leaves its handle null, after which every use of it is skipped.
class Sound {
public:
    // Opens the output, loads the five sounds from "Verdaxis/music/" and starts the music.
    Sound();
    // Frees the jump sound, then the music, closes the output, then frees the other effects.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // On a free clash channel, or in place of the oldest clash when all 24 are busy.
    void playClash();
    void playEnergy();

    // Brings the output in line with the game's pause and mute switches; called once a frame,
    // it reaches the mixer only when a switch has changed. Paused, every sound holds where it
    // is and goes on from there; muted, music and effects all play on, unheard.
    void follow(bool paused, bool muted);

    // Channel numbers; -1 until something plays there.
    int musicChannel = -1;
    int effectChannel = -1;
    // True while the output device is open.
    bool soundSystem = false;
    // Decoded whole at load, as the output plays them.
    Mix_Chunk* backgroundSound = nullptr;
    Mix_Chunk* jumpSound = nullptr;
    Mix_Chunk* energySound = nullptr;
    Mix_Chunk* clashSound = nullptr;
    Mix_Chunk* turnOnSound = nullptr;

private:
    void playEffect(Mix_Chunk* effect);

    // What the mixer was last told.
    bool pausedOutput = false;
    bool mutedOutput = false;
};
