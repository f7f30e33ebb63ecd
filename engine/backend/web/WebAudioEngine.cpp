/*
 * Passes music and effect calls on to the page through small EM_JS functions and keeps no list of
 * sounds on this side. Stopping, pausing and resuming travel as verb strings, so one function
 * serves several methods. The number playEffect returns is the page's own handle, which stopEffect
 * sends back to name that sound. The volumes are the only state kept here.
 */
#include "engine/backend/web/WebAudioEngine.h"

#include <emscripten/emscripten.h>

#include <algorithm>

// Every call goes to the page's sound object (host/web), which owns the AudioContext.
EM_JS(void, zelvoria_sound_preload, (const char* file),
      { Module.zelvoria.sound.preload(UTF8ToString(file)); });
EM_JS(void, zelvoria_music_play, (const char* file, int loop),
      { Module.zelvoria.sound.playMusic(UTF8ToString(file), loop != 0); });
EM_JS(void, zelvoria_music_command, (const char* verb), { Module.zelvoria.sound.music(UTF8ToString(verb)); });
// Reduces whatever the page answers to 1 or 0, which crosses into C++ as a plain int.
EM_JS(int, zelvoria_music_playing, (), { return Module.zelvoria.sound.musicPlaying() ? 1 : 0; });
// `music` picks the volume to change: nonzero for the music, 0 for the effects.
EM_JS(void, zelvoria_sound_volume, (int music, float volume),
      { Module.zelvoria.sound.volume(music != 0, volume); });
EM_JS(unsigned, zelvoria_effect_play, (const char* file, int loop),
      { return Module.zelvoria.sound.playEffect(UTF8ToString(file), loop != 0); });
EM_JS(void, zelvoria_effect_command, (const char* verb, unsigned id),
      { Module.zelvoria.sound.effects(UTF8ToString(verb), id); });

namespace engine {

void WebAudioEngine::preloadBackgroundMusic(const std::string& file) {
    zelvoria_sound_preload(file.c_str());
}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    zelvoria_music_play(file.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::stopBackgroundMusic() {
    zelvoria_music_command("stop");
}

void WebAudioEngine::pauseBackgroundMusic() {
    zelvoria_music_command("pause");
}

void WebAudioEngine::resumeBackgroundMusic() {
    zelvoria_music_command("resume");
}

void WebAudioEngine::rewindBackgroundMusic() {
    zelvoria_music_command("rewind");
}

bool WebAudioEngine::isBackgroundMusicPlaying() const {
    return zelvoria_music_playing() != 0;
}

void WebAudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is both stored and sent, so the member agrees with what the page was told:
    // 1.5 becomes 1 and -0.2 becomes 0.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    zelvoria_sound_volume(1, musicVolume_);
}

void WebAudioEngine::preloadEffect(const std::string& file) {
    // Goes through the same function as the music's preload; the page is not told which of the two
    // the file is for.
    zelvoria_sound_preload(file.c_str());
}

unsigned WebAudioEngine::playEffect(const std::string& file, bool loop) {
    return zelvoria_effect_play(file.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::stopEffect(unsigned id) {
    zelvoria_effect_command("stop", id);
}

void WebAudioEngine::stopAllEffects() {
    // The verb concerns all effects, so the 0 only fills the id parameter that "stop" needs.
    zelvoria_effect_command("stopAll", 0);
}

void WebAudioEngine::pauseAllEffects() {
    zelvoria_effect_command("pauseAll", 0);
}

void WebAudioEngine::resumeAllEffects() {
    zelvoria_effect_command("resumeAll", 0);
}

void WebAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    zelvoria_sound_volume(0, effectsVolume_);
}

void WebAudioEngine::unloadEffect(const std::string& file) {
    (void)file;  // decoded sounds are small and shared with the music; the page keeps them
}

}  // namespace engine
