// Loads every entry of the asset catalogue through the engine's own loaders and the SDL decoders, the
// way the game will, so a name the game asks for can never be missing from or unreadable in the pack.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/BitmapFont.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace {

// For a font entry, width is the width of each digit and height is the line height, as the font
// test compares them.
struct CatalogueEntry {
    std::string name;
    std::string kind;
    std::string atlas;
    int width = 0;  // pixels; 0 where the catalogue gives none (atlases, sounds)
    int height = 0;
};

// A row has seven tab-separated columns, of which the first five are used. A malformed row fails
// the test but reading goes on, so one run reports all such rows.
std::vector<CatalogueEntry> readCatalogue() {
    std::ifstream in(std::string(ZELVORIA_SOURCE_DIR) + "/assets/catalogue.tsv");
    std::vector<CatalogueEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t'))
            fields.push_back(field);
        // getline yields no field after a final tab, so a row whose seventh column is empty counts
        // as six fields and is reported here.
        if (fields.size() != 7) {
            ADD_FAILURE() << "malformed catalogue line: " << line;
            continue;
        }
        // Width and height keep their default 0 unless a number follows; a dash in the column
        // leaves them alone. Any other text that does not begin with a number makes stoi throw.
        CatalogueEntry e{fields[0], fields[1], fields[2]};
        if (fields[3] != "-")
            e.width = std::stoi(fields[3]);
        if (fields[4] != "-")
            e.height = std::stoi(fields[4]);
        entries.push_back(e);
    }
    return entries;
}

class PackThroughEngine : public ::testing::Test {
protected:
    // The director is one shared instance, so whatever an earlier test left in it is purged before
    // this one loads. The asset root must be set before the first file is looked up, and the SDL
    // services must be installed before the first picture is decoded.
    void SetUp() override {
        director_ = engine::Director::instance();
        director_->purgeForTests();
        director_->diagnostics().reset();
        director_->diagnostics().setSink([this](const std::string& message) { reports_.push_back(message); });
        director_->fileSystem().setAssetRoot(ZELVORIA_ASSET_DIR);
        services_ = engine::installSdlServices();
        entries_ = readCatalogue();
        ASSERT_FALSE(entries_.empty()) << "no catalogue under " << ZELVORIA_SOURCE_DIR;
    }

    void TearDown() override {
        // The missing list has to be read before the purge below. The streamed text is evaluated
        // just when the check fails, so begin() is not dereferenced on an empty list.
        EXPECT_TRUE(director_->diagnostics().missing().empty())
            << "the engine reported " << director_->diagnostics().missing().size()
            << " missing assets, first " << *director_->diagnostics().missing().begin();
        director_->purgeForTests();
        // The sink captures this fixture and the director outlives it, so the sink must be unset
        // before the fixture is destroyed.
        director_->diagnostics().setSink(nullptr);
        services_.reset();
    }

    // The pointers refer into entries_, so they stay valid as long as that vector is not changed.
    // SetUp fills it once and the tests leave it alone.
    std::vector<const CatalogueEntry*> ofKind(const std::string& kind) const {
        std::vector<const CatalogueEntry*> found;
        for (const auto& e : entries_)
            if (e.kind == kind)
                found.push_back(&e);
        return found;
    }

    engine::Director* director_ = nullptr;
    std::unique_ptr<engine::SdlServices> services_;
    std::vector<CatalogueEntry> entries_;
    std::vector<std::string> reports_;
};

TEST_F(PackThroughEngine, EveryPictureFileDecodesAtItsCatalogueSize) {
    for (const auto* e : ofKind("image")) {
        engine::Texture* texture = director_->textureCache().addImage(e->name);
        // A null texture ends the test here because the next lines use it; the size checks below
        // let the loop go on and list more mismatches.
        ASSERT_NE(texture, nullptr) << e->name;
        // Checked apart from the size, since a texture can know its width and height without
        // having decoded pixels.
        EXPECT_TRUE(texture->image().hasPixels()) << e->name << " has no decoded pixels";
        EXPECT_EQ(texture->pixelsWide(), e->width) << e->name;
        EXPECT_EQ(texture->pixelsHigh(), e->height) << e->name;
        director_->textureCache().removeTexture(texture);  // keeps the test's memory small
    }
}

TEST_F(PackThroughEngine, EveryFrameIsInItsAtlasAtItsCatalogueSize) {
    std::map<std::string, std::vector<const CatalogueEntry*>> byAtlas;
    for (const auto* e : ofKind("frame"))
        byAtlas[e->atlas].push_back(e);
    // Grouping the frames gives one map entry for each atlas named by a frame, so this count must
    // match the number of atlas entries.
    ASSERT_EQ(byAtlas.size(), ofKind("atlas").size())
        << "an atlas without frames, or a frame of an unlisted atlas";
    auto& frames = director_->spriteFrameCache();
    for (const auto& [atlas, members] : byAtlas) {
        // One atlas at a time: a name shared by two atlases must be found in each of them.
        ASSERT_TRUE(frames.addSpriteFramesWithFile(atlas)) << atlas;
        for (const auto* e : members) {
            engine::SpriteFrame* frame = frames.spriteFrameByName(e->name);
            ASSERT_NE(frame, nullptr) << e->name << " is not a frame of " << atlas;
            // The comparison of floats can be exact because whole numbers of this size are
            // represented exactly in a float.
            EXPECT_EQ(frame->rect().size.width, static_cast<float>(e->width)) << e->name << " in " << atlas;
            EXPECT_EQ(frame->rect().size.height, static_cast<float>(e->height)) << e->name << " in " << atlas;
            ASSERT_NE(frame->texture(), nullptr) << atlas;
            EXPECT_TRUE(frame->texture()->image().hasPixels()) << atlas << " sheet has no decoded pixels";
        }
        // Dropping the frames here keeps a name left over from this atlas from answering a lookup
        // meant for the next one. The textures go too, so the sheets do not pile up in memory.
        frames.removeSpriteFramesFromFile(atlas);
        director_->textureCache().removeAll();
    }
}

TEST_F(PackThroughEngine, EveryBitmapFontParsesWithItsDigitsAndSheet) {
    for (const auto* e : ofKind("font")) {
        engine::BitmapFont* font = director_->fontCache().fontForFile(e->name);
        ASSERT_NE(font, nullptr) << e->name;
        EXPECT_EQ(font->lineHeight(), e->height) << e->name;
        // The ten digits must share one width, so a counter keeps its width when its digits
        // change.
        for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
            const engine::BitmapGlyph* glyph = font->glyph(digit);
            ASSERT_NE(glyph, nullptr) << e->name << " lacks a digit";
            EXPECT_EQ(glyph->rect.size.width, static_cast<float>(e->width)) << e->name;
        }
        engine::Texture* page = font->pageTexture(0);
        ASSERT_NE(page, nullptr) << e->name << " glyph sheet";
        // Glyph rectangles are given in pixels of the sheet, so a sheet of another size than the
        // font file states would cut out the wrong areas.
        EXPECT_EQ(page->pixelsWide(), font->scaleW()) << e->name;
        EXPECT_EQ(page->pixelsHigh(), font->scaleH()) << e->name;
        EXPECT_GT(font->lineWidth("1234567890"), 0) << e->name;
    }
}

TEST_F(PackThroughEngine, EverySoundDecodes) {
    // Decoding needs an opened mixer but no loudspeaker: the silent driver does on every machine.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The device must be open before any sound is loaded, because Mix_LoadWAV converts the samples
    // to the opened format. When it cannot be opened the test is skipped, not failed, since that
    // says nothing about the pack.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        GTEST_SKIP() << "no audio output to decode into: " << SDL_GetError();
    }
    Mix_Init(MIX_INIT_MP3);
    for (const auto* e : ofKind("sound")) {
        ASSERT_TRUE(director_->fileSystem().exists(e->name)) << e->name;
        // Despite its name, Mix_LoadWAV reads other formats too, MP3 among them once the mixer has
        // support for it.
        Mix_Chunk* chunk = Mix_LoadWAV(director_->fileSystem().fullPath(e->name).c_str());
        EXPECT_NE(chunk, nullptr) << e->name << ": " << Mix_GetError();
        if (chunk) {
            // alen is the length of the decoded samples in bytes, so a file that opens but holds
            // no sound fails here.
            EXPECT_GT(chunk->alen, 0u) << e->name << " decodes to silence of no length";
            Mix_FreeChunk(chunk);
        }
    }
    // Closed in the reverse order of opening, after each chunk has been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
