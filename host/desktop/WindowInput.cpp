/*
 * Turns SDL events into touches and keys for the engine's dispatchers, with the left mouse button
 * as a single finger. A press inside the picture sets fingerDown_, and moves and releases count
 * only while it is set. They pass through touch(), which tells the recorder and the frame report
 * before the game. Minimizing or losing focus cancels a held finger, then tells the lifecycle,
 * which keeps out new presses and game keys until the window is back.
 */
#include "WindowInput.h"

#include <string>

#include "FrameReport.h"
#include "GameFrame.h"
#include "PointerMapping.h"
#include "SessionRecorder.h"
#include "WindowLifecycle.h"
#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"

void toggleFullscreen(SDL_Window* window) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so either kind of full
    // screen counts as full here.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowInput::touch(const char* verb, engine::Vec2 p) {
    engine::TouchDispatcher& touches = engine::Director::instance()->touchDispatcher();
    if (recorder_) {
        recorder_->touch(verb, p.x, p.y);
    }
    if (report_) {
        // A finger lifted in a battle is a throw: the report shows what the frames after it did.
        const int64_t frame = *framesPassed_;
        // Game time follows from the frame count: at 1/60 s a frame, frame 120 is reported at 2 s.
        report_->event(frame, static_cast<double>(frame) * kGameFrameSeconds, std::string("touch ") + verb);
    }
    // Only the first letter counts: "down" begins, "move" moves, and any other verb ends the
    // touch.
    if (verb[0] == 'd') {
        touches.touchesBegan(p.x, p.y);
    } else if (verb[0] == 'm') {
        touches.touchesMoved(p.x, p.y);
    } else {
        touches.touchesEnded(p.x, p.y);
    }
}

bool WindowInput::handle(const SDL_Event& event, SDL_Window* window, const PointerMapping& pointer,
                         WindowLifecycle& lifecycle) {
    engine::Director* director = engine::Director::instance();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_ && !lifecycle.inBackground() &&
                pointer.inside(event.button.x, event.button.y)) {
                fingerDown_ = true;
                touch("down", pointer.toPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // There is no inside() test here or on release: a drag that leaves the picture goes
            // on, and its end must still reach the game.
            if (fingerDown_) {
                touch("move", pointer.toPoints(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                touch("up", pointer.toPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats, which would flip the mode over and over. F11 works in the
            // background too, unlike the game's keys below.
            if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
                toggleFullscreen(window);
            } else if (event.key.repeat == 0 && !lifecycle.inBackground()) {
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    if (recorder_) {
                        recorder_->command("key back");
                    }
                    director->keypadDispatcher().dispatchBack();
                } else if (event.key.keysym.sym == SDLK_F2) {
                    if (recorder_) {
                        recorder_->command("key menu");
                    }
                    director->keypadDispatcher().dispatchMenu();
                }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (fingerDown_) {
                        // A finger that leaves with the app is a cancelled touch, as on a phone;
                        // the runner knows it as the touch's end where it began to leave.
                        fingerDown_ = false;
                        if (recorder_) {
                            recorder_->touch("up", 0, 0);
                        }
                        director->touchDispatcher().touchesCancelled(0, 0);
                    }
                    // Comes after the cancel, so that both the game and the recording see the
                    // touch end before the background begins.
                    lifecycle.background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    lifecycle.foreground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}
