/*
 * Turns asset names into textures. addImage looks in textures_, then refused_, then takes a
 * background result from decoding_, and only then goes to the file, reading just its header when
 * decoding waits for the first draw. Failed loads go through reportFailure, which remembers those
 * that have a reason and lets absent files be tried again. preloadInBackground fills decoding_,
 * and prepareDecoded or a later addImage moves the results into textures_. The raw pointers handed
 * out own nothing: a holder that must outlast the cache entry needs its own reference.
 */
#include "engine/assets/TextureCache.h"

#include <algorithm>
#include <chrono>

#include "engine/assets/ImageDecoder.h"
#include "engine/assets/ImageHeader.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// A side may equal the limit: with 8192, a header of 8192x8192 passes and one of 8193x1 is
// refused.
bool checkSize(const ImageHeader& header, int maxSize, std::string& why) {
    if (header.width > maxSize || header.height > maxSize) {
        why = std::to_string(header.width) + "x" + std::to_string(header.height) +
              " pixels is larger than the largest texture (" + std::to_string(maxSize) + " on a side)";
        return false;
    }
    return true;
}

}  // namespace

bool TextureCache::loadImage(const std::string& name, Image& out, int maxSize, std::string& why) {
    Director* director = Director::instance();
    const FileSystem& files = director->fileSystem();
    if (files.leadsOutside(name)) {
        why = "leads outside the asset folder";
        return false;
    }
    std::string bytes;
    if (!files.readFile(name, bytes)) {
        return false;  // simply missing: the name alone says it
    }
    ImageHeader header;
    if (!ImageHeader::read(bytes, header)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (!checkSize(header, maxSize, why)) {
        return false;
    }
    Image image;
    if (ImageDecoder* decoder = director->imageDecoder()) {
        std::string failure;
        if (!decoder->decode(bytes, image, failure)) {
            why = "cannot be decoded (" + failure + ")";
            return false;
        }
        // The limit was checked against the header, and layout may already use the header's size,
        // so pixels of another size cannot be accepted.
        if (image.width != header.width || image.height != header.height) {
            why = "decodes to another size than its header gives";
            return false;
        }
    } else {
        // Sizes (and with them layout and hit boxes) are right even where no decoder is installed.
        image.width = header.width;
        image.height = header.height;
    }
    // Written only on success, so a refusal leaves the caller's image as it was.
    out = std::move(image);
    return true;
}

bool TextureCache::loadImageSize(const std::string& name, int& width, int& height, int maxSize,
                                 std::string& why) {
    const FileSystem& files = Director::instance()->fileSystem();
    if (files.leadsOutside(name)) {
        why = "leads outside the asset folder";
        return false;
    }
    if (!files.exists(name)) {
        return false;
    }
    ImageHeader header;
    if (!ImageHeader::readFile(files.fullPath(name), header)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (!checkSize(header, maxSize, why)) {
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

// An empty `why` stands for an absent file: its name is reported but not put in refused_, so the
// next addImage looks for it again.
void TextureCache::reportFailure(const std::string& name, const std::string& why) {
    if (!why.empty()) {
        refused_.insert(name);
    }
    Director::instance()->diagnostics().reportMissing(why.empty() ? name : name + ": " + why);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    if (refused_.count(name)) {
        // Said once already; a scene that asks again gets the same answer without another decode.
        return nullptr;
    }
    Director* director = Director::instance();
    Image image;
    std::string why;
    bool loaded = false;
    if (const auto pending = decoding_.find(name); pending != decoding_.end()) {
        // get() blocks until the worker is done and leaves the future without a result, so the
        // entry is erased at once. The future carries only an image, hence the general reason
        // below.
        image = pending->second.get();
        decoding_.erase(pending);
        loaded = image.hasPixels();
        if (!loaded) {
            why = "cannot be decoded";
        }
    } else if (decodeOnFirstDraw_ && director->imageDecoder() && !name.empty()) {
        int width = 0;
        int height = 0;
        if (loadImageSize(name, width, height, maxTextureSize_, why)) {
            // Cached with a size and no pixels. Returning here skips setFromFile, which
            // createDeferred has already taken care of.
            auto& slot = textures_[name];
            slot = Texture::createDeferred(name, width, height);
            return slot.get();
        }
    } else {
        // Pixels are not demanded here, unlike for a background result: without a decoder, a
        // picture with only a size counts as loaded.
        loaded = !name.empty() && loadImage(name, image, maxTextureSize_, why);
    }
    if (!loaded) {
        reportFailure(name, why);
        return nullptr;
    }
    Texture* texture = addImage(name, std::move(image));
    // Lets releasePixels drop the pixels later, since the file can supply them again.
    texture->setFromFile(true);
    return texture;
}

void TextureCache::setMaxTextureSize(int pixels) {
    // 4096 stays 4096, 16384 is cut to 8192, and 0 or less gives 8192. Textures already cached are
    // not checked again.
    maxTextureSize_ = pixels > 0 ? std::min(pixels, kDefaultMaxTextureSize) : kDefaultMaxTextureSize;
}

void TextureCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        addImage(name);
    }
}

void TextureCache::preloadInBackground(const std::vector<std::string>& names) {
    Director* director = Director::instance();
    if (!director->imageDecoder() || decodeOnFirstDraw_) {
        preload(names);
        return;
    }
    for (const std::string& name : names) {
        // A name still in decoding_ is skipped too, since assigning over its entry would throw
        // away the decode already queued.
        if (textures_.count(name) != 0 || decoding_.count(name) != 0 || refused_.count(name) != 0) {
            continue;
        }
        // The header is checked here, before any worker asks for memory for the pixels.
        int width = 0;
        int height = 0;
        std::string why;
        if (name.empty() || !loadImageSize(name, width, height, maxTextureSize_, why)) {
            reportFailure(name, why);
            continue;
        }
        // The decoder waits for the worker before it goes (waitForBackgroundDecodes); a failed
        // decode gives an empty picture, reported when it is taken.
        decoding_[name] = worker_.decode(name, maxTextureSize_);
    }
}

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the cache's own reference, so nobody else holds the texture. erase
        // gives the next position because the old iterator is no longer valid.
        if (it->second->referenceCount() == 1) {
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

bool TextureCache::prepareDecoded(Renderer& renderer) {
    for (auto it = decoding_.begin(); it != decoding_.end(); ++it) {
        // A zero wait only polls, so a decode still running does not hold up the caller.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            continue;
        }
        // addImage may erase this entry, so the name is copied first and the loop ends after it
        // instead of advancing the iterator.
        const std::string name = it->first;
        // addImage takes the decoded pixels (and reports a failed decode) as a draw would.
        if (Texture* texture = addImage(name)) {
            renderer.prepare(*texture);
        }
        return true;
    }
    return false;
}

// Finished results that no addImage has taken yet remain in decoding_ but are not counted.
std::size_t TextureCache::decodingInBackground() const {
    std::size_t running = 0;
    for (const auto& [name, result] : decoding_) {
        if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++running;
        }
    }
    return running;
}

void TextureCache::waitForBackgroundDecodes() const {
    worker_.waitUntilIdle();
}

std::size_t TextureCache::pixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, texture] : textures_) {
        // Uses image() and not decodedImage(), so counting starts no decode; textures whose pixels
        // are pending add 0.
        bytes += texture->image().pixels.size();
    }
    return bytes;
}

Texture* TextureCache::addImage(const std::string& name, Image image) {
    auto& slot = textures_[name];
    // Makes a new object, so whoever still holds a replaced texture of this name keeps the old
    // picture.
    slot = Texture::create(name, std::move(image));
    return slot.get();
}

Texture* TextureCache::textureForName(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        // Compares pointers, not names: a texture already replaced under its name leaves the newer
        // one in place.
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForName(const std::string& name) {
    textures_.erase(name);
    // Lifts a refusal as well, so the next addImage reads the file again.
    refused_.erase(name);
}

void TextureCache::removeAll() {
    textures_.clear();
    refused_.clear();
    // What the worker has not started is no longer wanted; what it is decoding ends unclaimed.
    worker_.cancelQueued();
    decoding_.clear();
}

void TextureCache::reloadAll() {
    for (auto& [name, texture] : textures_) {
        // Covers released pixels as well as a first draw still to come; both are fetched on
        // demand, so a new generation is enough.
        if (texture->decodePending()) {
            texture->invalidate();  // decoded again when it is next drawn
            continue;
        }
        Image image;
        // Pictures that were made in memory have no file; they keep their pixels and only get a new
        // generation, which is all a renderer needs to upload them again.
        std::string why;
        if (!loadImage(name, image, maxTextureSize_, why)) {
            // A file that no longer loads also ends here and keeps the picture it had.
            image = texture->image();
        }
        texture->setImage(std::move(image));
    }
}

}  // namespace engine
