/*
 * Turns a list of words, a scene name followed by its arguments, into a new scene, or into null
 * and a message. One table holds the known names and what each argument is called; the lookup, the
 * usage text, the count check and the list of names all read it. Creation runs in a fixed order:
 * find the name, check the count, parse the arguments as integers, check ranges, then pick the
 * factory by name. The table and the chain of name tests have to agree: a name found only in the
 * table ends in the "not built yet" message.
 */
#include "app/SceneCatalog.h"

#include <charconv>

#include "battle/GameScene.h"
#include "gallery/ComicLayer.h"
#include "gallery/GalleryBgmLayer.h"
#include "gallery/GalleryIllustLayer.h"
#include "gallery/GalleryVoiceDuetLayer.h"
#include "gallery/GalleryVoiceLayer.h"
#include "scenes/CharaSelectLayer.h"
#include "scenes/Splash.h"
#include "scenes/Title.h"
#include "shop/ShopStage.h"
#include "tutorial/TutorialLayer.h"

namespace {

struct Entry {
    // Compared exactly, so upper and lower case differ.
    std::string name;
    std::vector<std::string> arguments;  // what each argument is, for messages
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list{
        {"splash", {}},
        {"title", {}},
        {"chara-select", {"MODE"}},
        {"battle", {"CHARA", "MODE"}},
        {"tutorial", {}},
        {"gallery-illust", {}},
        {"gallery-voice", {}},
        {"voice-set", {"N"}},
        {"gallery-bgm", {}},
        {"comic", {"N"}},
        {"soul-shop", {}},
        {"bomb-shop", {}},
    };
    return list;
}

// True only when from_chars used the whole text: "12x" fails because ptr stops at the x, and "+1"
// or " 1" fails because from_chars takes neither a plus sign nor leading space. A number too big
// for an int fails through ec.
bool parseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Lets create report and leave in one statement. The error pointer may be null; the message is
// then dropped.
engine::RefPtr<engine::Scene> fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return nullptr;
}

}  // namespace

namespace SceneCatalog {

engine::RefPtr<engine::Scene> create(const std::vector<std::string>& words, std::string* error) {
    if (words.empty()) {
        return fail(error, "no scene name given");
    }
    const std::string& name = words.front();
    const Entry* entry = nullptr;
    for (const Entry& candidate : entries()) {
        if (candidate.name == name) {
            entry = &candidate;
        }
    }
    if (entry == nullptr) {
        return fail(error, "unknown scene \"" + name + "\"");
    }
    std::string usage = name;
    for (const std::string& argument : entry->arguments) {
        usage += " " + argument;
    }
    // The extra 1 is the name itself: "battle 0 2" is three words for two arguments. Past this
    // check numbers[0] and numbers[1] exist for the names that read them.
    if (words.size() != entry->arguments.size() + 1) {
        return fail(error, "usage: " + usage);
    }
    std::vector<int> numbers;
    for (size_t i = 1; i < words.size(); ++i) {
        int value = 0;
        if (!parseInt(words[i], &value)) {
            return fail(error, usage + ": " + entry->arguments[i - 1] + " must be an integer, not \"" +
                                   words[i] + "\"");
        }
        numbers.push_back(value);
    }
    // Only CHARA has a range here; MODE is handed on as parsed.
    if (name == "battle" && numbers[0] != 0 && numbers[0] != 1) {
        return fail(error, "battle: CHARA must be 0 or 1, not " + words[1]);
    }
    if (name == "battle") {
        return GameScene::sceneWithParam(numbers[0], numbers[1]);
    }
    if (name == "splash") {
        return Splash::scene();
    }
    if (name == "title") {
        return Title::scene();
    }
    if (name == "tutorial") {
        // As the title opens it.
        return TutorialLayer::sceneWithParam(0, 0);
    }
    if (name == "chara-select") {
        return CharaSelectLayer::sceneWithParam(0, numbers[0]);
    }
    // The shops are popups: for scripts and screenshots they open over an empty screen.
    if (name == "soul-shop") {
        return ShopStage::sceneWithShop(ShopStage::Shop::Soul);
    }
    if (name == "bomb-shop") {
        return ShopStage::sceneWithShop(ShopStage::Shop::Bomb);
    }
    // Tested ahead of both factories, so 0 or 6 ends here with a message that quotes the word as
    // it was typed.
    if ((name == "voice-set" || name == "comic") && (numbers[0] < 1 || numbers[0] > 5)) {
        return fail(error, name + ": N must be 1 to 5, not " + words[1]);
    }
    if (name == "gallery-illust") {
        return GalleryIllustLayer::scene();
    }
    if (name == "gallery-voice") {
        return GalleryVoiceLayer::scene();
    }
    if (name == "voice-set") {
        return GalleryVoiceDuetLayer::sceneWithParam(numbers[0]);
    }
    if (name == "gallery-bgm") {
        return GalleryBgmLayer::scene();
    }
    if (name == "comic") {
        return ComicLayer::sceneWithParam(numbers[0]);
    }
    // The other scenes are wired in here as their classes are built.
    return fail(error, "scene not built yet: " + name);
}

// Built once from the table, in table order; the reference stays good until the program ends.
const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> result;
        for (const Entry& entry : entries()) {
            result.push_back(entry.name);
        }
        return result;
    }();
    return list;
}

}  // namespace SceneCatalog
