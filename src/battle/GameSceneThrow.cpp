#include <cmath>

#include "app/Animation.h"
#include "battle/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Touch.h"

using engine::Director;

namespace {

constexpr int kTagGirl = 5;
constexpr int kTagHandBomb = 6;
constexpr int kTraySlots = 6;

// Fever bombs fly this much faster, in points per second.
constexpr float kFeverSpeedBonus = 500;

// Whether `node` has a child of each tag from `first` to `first + kTraySlots - 1`: one walk over
// its children instead of a lookup a tag (the scene has dozens of children, and every touch asks).
bool hasEveryTraySlot(const engine::Node& node, int first) {
    unsigned found = 0;
    for (const engine::Node* child : node.children()) {
        const long long slot = static_cast<long long>(child->tag()) - first;
        if (slot >= 0 && slot < kTraySlots) {
            found |= 1u << slot;
        }
    }
    return found == (1u << kTraySlots) - 1;
}

}  // namespace

void GameScene::createBomb() {
    int kind = kBomb00;
    if (fever) {
        kind = kBomb09;
    } else {
        // An item kind whose stock ran out falls back to the normal bomb.
        const auto stocked = [this](int count, int item) {
            if (count > 0) {
                return item;
            }
            selectedBomb = kBomb00;
            showSelectionFrame(0);
            return static_cast<int>(kBomb00);
        };
        switch (selectedBomb) {
            case kBomb01:
                kind = stocked(goldCount, kBomb01);
                break;
            case kBomb02:
                kind = stocked(bigCount, kBomb02);
                break;
            case kBomb03:
                kind = stocked(sweepCount, kBomb03);
                break;
            case kBomb04:
                kind = stocked(remoteCount, kBomb04);
                break;
            case kBomb05:
                // Heroine 2's skill is placing bombs: the hand stays as it is.
                return;
            default:
                kind = kBomb00;
                break;
        }
    }
    if (BombSprite* waiting = currentBomb.get(); waiting != nullptr && !waiting->getIsMoving()) {
        deleteBomb(waiting);
    }
    if (bombLayer == nullptr) {
        return;
    }
    auto bomb = BombSprite::create(kind);
    if (!bomb) {
        return;
    }
    if (fever) {
        // Shown once it is thrown.
        bomb->setVisible(false);
    }
    if (girl != nullptr) {
        bomb->setPosition(girl->position());
    }
    bombLayer->addChild(bomb.get(), 5, kTagHandBomb);
    currentBomb = bomb.get();
}

void GameScene::deleteBomb(BombSprite* bomb) {
    if (bomb != nullptr && bomb->parent() != nullptr) {
        bomb->removeFromParentAndCleanup(true);
    }
}

bool GameScene::onTouchBegan(engine::Touch* touch) {
    if (!playing) {
        return false;
    }
    const engine::Vec2 location = convertToNodeSpace(touch->location());
    engine::Node* heroine = getChildByTag(kTagGirl);
    if (heroine == nullptr) {
        return false;
    }
    if (!hasEveryTraySlot(*this, tags().firstTrayIcon.tag)) {
        return false;
    }
    if (!fever && trayTouch(location) == TrayTouch::Consumed) {
        return false;
    }
    if (selectedBomb == kBomb05) {
        placeSkillBomb(location);
        return false;
    }
    return location.y < heroine->positionY() || heroine->boundingBox().containsPoint(location);
}

void GameScene::onTouchMoved(engine::Touch* /*touch*/) {}

void GameScene::onTouchEnded(engine::Touch* touch) {
    const engine::Vec2 release = convertToNodeSpace(touch->location());
    // The band's top: a release inside the band keeps the bomb in the hand.
    if (!(release.y > throwLineY())) {
        return;
    }
    BombSprite* bomb = currentBomb.get();
    if (bomb == nullptr) {
        return;
    }
    if (girl != nullptr) {
        girl->runAction(Animation::girlThrow(chara));
    }
    bomb->setIsMoving(true);
    useItemOnThrow();

    if (selectedBomb == kBomb03) {
        bomb->setBombDx(0);
        bomb->setBombDy(0);
        // Once it has gone off, the faded Sweep bomb has no part left to play: it goes too, so that
        // it is not carried through every later frame scan.
        engine::RefPtr<GameScene> self(this);
        bomb->runAction(Animation::sweepBombAction(this, [self, bomb] {
            self->sweepEnemy();
            self->deleteBomb(bomb);
        }));
    } else if (bomb->getBombDx() == 0 && bomb->getBombDy() == 0) {
        // The hand is below the band, so dy is positive and the length never 0.
        const float dx = release.x - bomb->positionX();
        const float dy = release.y - bomb->positionY();
        const float length =
            static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        bomb->setBombDx(dx / length);
        bomb->setBombDy(dy / length);
    }

    if (soundOn && combo % 10 == 2) {
        const bool second = (Director::instance()->random().next() & 1) != 0;
        const char* voice = chara == 1 ? (second ? "voice_throw_02_02.mp3" : "voice_throw_02_01.mp3")
                                       : (second ? "voice_throw_01_02.mp3" : "voice_throw_01_01.mp3");
        Director::instance()->audio().playEffect(voice);
    }
    if (refillsHandOnThrow()) {
        createBomb();
    }
}

float GameScene::throwLineY() const {
    return 0.25f * winSize.height;
}

bool GameScene::refillsHandOnThrow() const {
    return true;
}

bool GameScene::flyBomb(BombSprite* bomb, float dt) {
    float speed = bombSpeed;
    if (fever) {
        bomb->setVisible(true);
        speed = bombSpeed + kFeverSpeedBonus;
    }
    const float x = bomb->positionX() + bomb->getBombDx() * speed * dt;
    const float y = bomb->positionY() + bomb->getBombDy() * speed * dt;
    bomb->setPosition(x, y);

    const float w = winSize.width;
    const float h = winSize.height;
    if (bomb->getType() == kBomb01) {
        // Gold bounces off the side edges only; it leaves through the top.
        const float half = 0.5f * bomb->contentSize().width;
        if (x > w - half || x < half) {
            bomb->setBombDx(-bomb->getBombDx());
        }
    }
    if (x > 1.2f * w || x < -0.2f * w || y > 1.2f * h || y < 0) {
        if (bomb->getType() != kBomb01) {
            comboAlive = false;
        }
        bomb->setIsMoving(false);
        deleteBomb(bomb);
        createBomb();
        return false;
    }
    return true;
}
