#pragma once

#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

class EnemySprite;

// Static factories of the shared timed actions: popups, numerals, pick-up labels, the heroine's
// poses, the blast frames, and the enemies' movement patterns. No instances, no state: each call
// builds a new action that the caller runs on a node it owns.
class Animation {
public:
    Animation() = delete;

    using Callback = std::function<void()>;
    using NodeCallback = std::function<void(engine::Node*)>;

    // Shared actions (src/app/Animation.cpp). Times are seconds, w and h the window size in
    // points. A `target` is retained by the action until it has called back. Frames are looked up
    // in the sprite-frame cache, else loaded as an image file of the same name; a name that is
    // neither leaves its frame out.
    // Scale to 1 over 0.4 s, back-out eased; callers set the node's scale to 0 first.
    static engine::RefPtr<engine::FiniteTimeAction> popUpAnimation();
    // Scale to 0 over 0.4 s, back-in eased, then `callback` with the node that shrank.
    static engine::RefPtr<engine::FiniteTimeAction> popCloseAnimation(engine::Ref* target,
                                                                      NodeCallback callback);
    // Fade in 2.5 s, hold 2.0 s, fade out 2.5 s, then `callback`.
    static engine::RefPtr<engine::FiniteTimeAction> storyAnimation(engine::Ref* target, Callback callback);
    // Grow in and fade in 0.25 s, hold 0.5 s, shrink and fade out 0.25 s, then `callback` with
    // the label; the label itself is the callback's target.
    static engine::RefPtr<engine::FiniteTimeAction> combo1Animation(engine::Node* label,
                                                                    NodeCallback callback);
    static engine::RefPtr<engine::FiniteTimeAction> combo2Animation(engine::Node* sprite,
                                                                    NodeCallback callback);
    // As combo1Animation with a 1.0 s hold, then the sprite removes itself.
    static engine::RefPtr<engine::FiniteTimeAction> bombGetAnimation(engine::Node* sprite);
    // The heart flies on a curve from where it is to the middle (side 0: (0.5w, 0.5h), otherwise
    // (0.55w, 0.47h)) in 1.0 s, then pulses to scale 2 and back in 0.5 s each. `second` is not read.
    static engine::RefPtr<engine::FiniteTimeAction> heartAnimation(int side, engine::Node* heart,
                                                                   engine::Node* second);
    // The heroine's throw (frames 4, 3; 0.2 s each) and success (frames 1, 2; 1.0 s each) poses;
    // `chara` 1 is the second heroine, any other value the first.
    static engine::RefPtr<engine::FiniteTimeAction> girlThrow(int chara);
    static engine::RefPtr<engine::FiniteTimeAction> girlSuccess(int chara);
    // Countdown numerals, run on sprites added at scale 0 at the same moment: "3" shows from 0.5 s
    // to 1.0 s, "2" from 1.5 s to 2.0 s, "1" from 2.5 s to 3.0 s; each removes itself at its end,
    // and the forms with a callback call it in the frame of that removal.
    static engine::RefPtr<engine::FiniteTimeAction> num3Animation();
    static engine::RefPtr<engine::FiniteTimeAction> num2Animation();
    static engine::RefPtr<engine::FiniteTimeAction> num2Animation(engine::Ref* target, Callback callback);
    static engine::RefPtr<engine::FiniteTimeAction> num1Animation(engine::Ref* target, Callback callback);
    // Blast frames "blast_normal_01..03.png" and "blast_big_01..04.png".
    static std::vector<engine::RefPtr<engine::SpriteFrame>> explosionAction();
    static std::vector<engine::RefPtr<engine::SpriteFrame>> bigbangAction();
    // Move to (0.5w, 0.6h) while fading out over 0.5 s, then `callback`.
    static engine::RefPtr<engine::FiniteTimeAction> sweepBombAction(engine::Ref* target, Callback callback);

    // Enemy movement patterns (src/enemies/RobotAnimations.cpp).
    // Each builds a new action for one enemy, reading the window size and drawing its random
    // numbers when it is built. `p` is the enemy's start position in points, `f` the speed factor
    // of kinds 1001..1005 (it multiplies their durations), `side` 0 top, 1 left, 2 right. The
    // `object` argument is never read. An `EnemySprite*` argument is only read while building
    // (its position and content size); it may be null.
    // Tag of boss 1077's path, stopped when it turns angry.
    static constexpr int kRobot77Tag = 10077;
    // Tag of the angry boss's hop, replaced on every further hit.
    static constexpr int kRobot33Tag = 10033;
    // Straight down to 0.24h at 6 * p.y / h seconds, bobbing (kind 1011 and the tutorial robots).
    static engine::RefPtr<engine::FiniteTimeAction> robot00Animation(engine::Ref* object, engine::Vec2 p);
    static engine::RefPtr<engine::FiniteTimeAction> robot01Animation(engine::Ref* object, engine::Vec2 p,
                                                                     float f);
    // Zig-zag of width twice the enemy's content width, from the enemy's own position.
    static engine::RefPtr<engine::FiniteTimeAction> robot02Animation(EnemySprite* enemy, engine::Vec2 p,
                                                                     float f);
    static engine::RefPtr<engine::FiniteTimeAction> robot03Animation(engine::Ref* object, engine::Vec2 p,
                                                                     int side, float f);
    static engine::RefPtr<engine::FiniteTimeAction> robot04Animation(engine::Ref* object, engine::Vec2 p,
                                                                     float f);
    // Blinking warp: invisible at 3f, when it jumps down to 0.45h.
    static engine::RefPtr<engine::FiniteTimeAction> robot05Animation(engine::Ref* object, engine::Vec2 p,
                                                                     int side, float f);
    // Minion 1031's five swings down from its boss 1072; removes the minion after 10 s.
    static engine::RefPtr<engine::FiniteTimeAction> robot31Animation(EnemySprite* boss);
    // Angry boss 1077: jumps to a random spot and bobs there; tagged kRobot33Tag.
    static engine::RefPtr<engine::FiniteTimeAction> robot33Animation(EnemySprite* boss);
    // Minions 1034 and 1035: fall one screen height in 10 s after 0.1 s, bobbing.
    static engine::RefPtr<engine::FiniteTimeAction> robot34Animation();
    // Minions 1036 and 1037: the same fall without bobbing; removes the minion at its end.
    static engine::RefPtr<engine::FiniteTimeAction> robot36Animation();
    // Tutorial boss 1061: down to 0.4h and back up.
    static engine::RefPtr<engine::FiniteTimeAction> robot61Animation();
    // Boss 1071: drops in at a random spot for 1 s and leaves above the screen.
    static engine::RefPtr<engine::FiniteTimeAction> robot71Animation();
    static engine::RefPtr<engine::FiniteTimeAction> robot72Animation(engine::Ref* object, engine::Vec2 p);
    // Boss 1073: one of three five-stop routes, at 0.24h after 12 s.
    static engine::RefPtr<engine::FiniteTimeAction> robot73Animation(engine::Ref* object, engine::Vec2 p);
    // Boss 1074 and its decoys: show for 0.7 s where they were put, then park at (5w, 2h).
    static engine::RefPtr<engine::FiniteTimeAction> robot74Animation();
    static engine::RefPtr<engine::FiniteTimeAction> robot75Animation(engine::Ref* object, engine::Vec2 p);
    static engine::RefPtr<engine::FiniteTimeAction> robot76Animation(engine::Ref* object, engine::Vec2 p);
    // Boss 1077's four-point loop, chosen on the side away from its start; tagged kRobot77Tag.
    static engine::RefPtr<engine::FiniteTimeAction> robot77Animation(EnemySprite* boss);
    static engine::RefPtr<engine::FiniteTimeAction> robot78Animation(engine::Ref* object, engine::Vec2 p);
    static engine::RefPtr<engine::FiniteTimeAction> robot79Animation(engine::Ref* object, engine::Vec2 p);
    // The UFO's crossing at 0.95h; removes it once it has left the screen.
    static engine::RefPtr<engine::FiniteTimeAction> robot99Animation(engine::Ref* object, engine::Vec2 p);
};
