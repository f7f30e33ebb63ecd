// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"

#ifndef ENGINE_ACTIONS_SCALETO_H
#define ENGINE_ACTIONS_SCALETO_H

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_;
    float endY_;
    float startX_ = 1;
    float startY_ = 1;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_SCALETO_H
