/*
 * Checks how sprite atlases in property-list form become frames in the shared SpriteFrameCache,
 * and how PlistValue reads the XML beneath them. The cache tests write a plist and usually a
 * header-only PNG into the fixture's temporary folder, load the plist through the Director's
 * cache, then compare the frames found and the platform's list of missing or faulty files. That
 * list grows through a test, so its contents, order and length are all checked. The later tests
 * hand XML text straight to the parser and need neither files nor a platform.
 */
#include <gtest/gtest.h>

#include "assets_fixture.h"
#include "engine/assets/PlistValue.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

using engine::Director;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::Vec2;

namespace {

// Both arguments go in verbatim as the inside of their dict, so a caller must escape names itself
// and can pass broken entries on purpose. The frames come before the metadata, so the texture's
// name is met only after the frames that use it.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n" +
           frames + "  </dict>\n  <key>metadata</key>\n  <dict>\n" + metadata +
           "  </dict>\n</dict>\n</plist>\n";
}

// The keys here hold rects, points and sizes as brace text. bomb.png is rotated: its 30 x 20 rect
// covers 20 pixels across and 30 down the picture, so from y = 4 it ends at row 34. The second
// name carries an escaped ampersand to test how keys are decoded.
const std::string kCurrentFrames =
    "    <key>bomb.png</key>\n    <dict>\n"
    "      <key>frame</key><string>{{2,4},{30,20}}</string>\n"
    "      <key>offset</key><string>{-1.5, 2}</string>\n"
    "      <key>rotated</key><true/>\n"
    "      <key>sourceColorRect</key><string>{{0,0},{30,20}}</string>\n"
    "      <key>sourceSize</key><string>{34,26}</string>\n"
    "    </dict>\n"
    "    <!-- trimmed nothing -->\n"
    "    <key>fish &amp; chips.png</key>\n    <dict>\n"
    "      <key>frame</key><string>{{40,0},{16,16}}</string>\n"
    "      <key>offset</key><string>{0,0}</string>\n"
    "      <key>rotated</key><false/>\n"
    "      <key>sourceSize</key><string>{16,16}</string>\n"
    "    </dict>\n";

// The same bomb.png as above with one number per key, so both styles can be held to the same
// expectations. Two things differ: there is no rotated key, which must read as not rotated, and
// the original height is negative, which must come out as 26.
const std::string kOlderFrames =
    "    <key>bomb.png</key>\n    <dict>\n"
    "      <key>x</key><integer>2</integer><key>y</key><integer>4</integer>\n"
    "      <key>width</key><integer>30</integer><key>height</key><integer>20</integer>\n"
    "      <key>offsetX</key><real>-1.5</real><key>offsetY</key><real>2</real>\n"
    "      <key>originalWidth</key><integer>34</integer><key>originalHeight</key><integer>-26</integer>\n"
    "    </dict>\n";

// The texture is named without a folder; the cache has to look for it beside the plist that names
// it.
const std::string kMetadata =
    "    <key>format</key><integer>2</integer>\n"
    "    <key>textureFileName</key><string>items.png</string>\n";

using SpriteFrameCacheTest = AssetsTest;

TEST_F(SpriteFrameCacheTest, ReadsBothKeyStylesWithTheTextureBesideThePlist) {
    struct Case {
        const char* name;
        std::string frames;
        bool rotated;
    };
    const Case cases[] = {{"current", kCurrentFrames, true}, {"older", kOlderFrames, false}};
    // Tall enough for the rotated frame, which runs 30 pixels down from y = 4.
    write("atlas/items.png", pngHeader(64, 40));
    for (const Case& c : cases) {
        // Names the key style in each failure message, since both cases run the same checks.
        SCOPED_TRACE(c.name);
        const std::string file = std::string("atlas/") + c.name + ".plist";
        write(file, plist(c.frames, kMetadata));
        auto& cache = Director::instance()->spriteFrameCache();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(file));

        SpriteFrame* bomb = cache.spriteFrameByName("bomb.png");
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->name(), "bomb.png");
        EXPECT_EQ(bomb->rect(), Rect(2, 4, 30, 20));
        // The older entry has no such key, so this also checks the default of false.
        EXPECT_EQ(bomb->rotated(), c.rotated);
        EXPECT_EQ(bomb->offset(), Vec2(-1.5f, 2));
        // For the older style this shows the sign being dropped: -26 in the file, 26 in the frame.
        EXPECT_EQ(bomb->originalSize(), Size(34, 26));
        ASSERT_NE(bomb->texture(), nullptr);
        // The metadata says only items.png; the atlas/ in front comes from the plist's own path.
        EXPECT_EQ(bomb->texture()->name(), "atlas/items.png");
        // Both cases define bomb.png, so the cache is emptied to keep the first case's frame from
        // answering for the second.
        cache.removeAll();
    }
    // Nothing was reported in either case: the texture was found, and the rotated frame's last
    // row, 34, fits the height of 40.
    EXPECT_TRUE(platform_->missing().empty());
}

TEST_F(SpriteFrameCacheTest, NamesKeepTheirEntitiesAndPointsFollowTheScaleFactor) {
    // At 32 high this picture is too short for the rotated bomb.png, which reaches row 34, so only
    // the fish frame's geometry is compared here.
    write("items.png", pngHeader(64, 32));
    write("items.plist", plist(kCurrentFrames, kMetadata));
    auto& cache = Director::instance()->spriteFrameCache();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("items.plist"));
    EXPECT_EQ(cache.count(), 2u);
    SpriteFrame* fish = cache.spriteFrameByName("fish & chips.png");
    ASSERT_NE(fish, nullptr);
    // Set after the load on purpose: points are worked out from the pixel rect when asked for.
    // With factor 2, {{40,0},{16,16}} gives (20, 0, 8, 8).
    Director::instance()->setContentScaleFactor(2);
    EXPECT_EQ(fish->rectInPoints(), Rect(20, 0, 8, 8));
    EXPECT_EQ(fish->originalSizeInPoints(), Size(8, 8));
    // The key is the decoded name; the spelling used in the XML finds nothing.
    EXPECT_EQ(cache.spriteFrameByName("fish &amp; chips.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MalformedAtlasesAreReportedAndLoadNothing) {
    write("items.png", pngHeader(64, 32));
    // Put in front of most bad entries, so that a count of zero proves the load is all or nothing:
    // a sound frame read before the bad one must not stay behind. The text cut at 300 characters
    // also still holds this whole entry.
    const std::string good =
        "    <key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>\n";
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "frames: ok.png"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"unclosed dict", plist(good, kMetadata).substr(0, 300)},
        {"short rect",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>",
               kMetadata)},
        {"word in rect",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4,x}}</string></dict>",
               kMetadata)},
        {"rotated not bool",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                      "<key>rotated</key><string>yes</string></dict>",
               kMetadata)},
        {"not a number in rect",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{nan,0},{4,inf}}</string></dict>",
               kMetadata)},
        {"older with an endless width",
         plist(good +
                   "<key>bad.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>1</integer>"
                   "<key>width</key><real>1e300</real><key>height</key><integer>1</integer></dict>",
               kMetadata)},
        {"older without width",
         plist(good + "<key>bad.png</key><dict><key>x</key><integer>1</integer></dict>", kMetadata)},
        {"unknown entity", plist("<key>a &bogus; b</key><dict/>", kMetadata)},
    };
    auto& cache = Director::instance()->spriteFrameCache();
    int index = 0;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A name of its own for each case lets the report be matched to the file that caused it.
        const std::string file = "bad" + std::to_string(index++) + ".plist";
        write(file, text);
        EXPECT_FALSE(cache.addSpriteFramesWithFile(file));
        EXPECT_EQ(cache.count(), 0u);
        ASSERT_FALSE(platform_->missing().empty());
        // rfind with position 0 can match only at the start, so this asks whether the report
        // begins with the file's name.
        EXPECT_EQ(platform_->missing().back().rfind(file + ": ", 0), 0u) << platform_->missing().back();
    }
    // One report for each case and no more; the loop looks only at the last one.
    EXPECT_EQ(platform_->missing().size(), std::size(cases));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheirPictureAreClippedAndTheAtlasReportedOnce) {
    write("items.png", pngHeader(64, 32));
    // Against a 64 x 32 picture, wide.png would end at 50 + 20 = 70 and keeps 14 of its width.
    // turned.png is rotated, so its width of 40 runs down the picture and is cut to 32, while its
    // height of 10 runs across and fits. beyond.png starts past both edges, so its corner moves to
    // (64, 32) and no size is left.
    const std::string frames =
        "<key>inside.png</key><dict><key>frame</key><string>{{0,0},{64,32}}</string></dict>\n"
        "<key>wide.png</key><dict><key>frame</key><string>{{50,0},{20,10}}</string></dict>\n"
        // Rotated: 10 across and 40 down the picture, which is 32 high.
        "<key>turned.png</key><dict><key>frame</key><string>{{0,0},{40,10}}</string>"
        "<key>rotated</key><true/></dict>\n"
        "<key>beyond.png</key><dict><key>frame</key><string>{{100,40},{8,8}}</string></dict>\n";
    write("items.plist", plist(frames, kMetadata));
    auto& cache = Director::instance()->spriteFrameCache();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("items.plist"));
    EXPECT_EQ(cache.spriteFrameByName("inside.png")->rect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(cache.spriteFrameByName("wide.png")->rect(), Rect(50, 0, 14, 10));
    EXPECT_EQ(cache.spriteFrameByName("turned.png")->rect(), Rect(0, 0, 32, 10));
    EXPECT_EQ(cache.spriteFrameByName("beyond.png")->rect(), Rect(64, 32, 0, 0));
    // Three frames were clipped but there is a single report: it names the first and counts the
    // others.
    EXPECT_EQ(
        platform_->missing(),
        (std::vector<std::string>{
            "items.plist: frame \"wide.png\" and 2 more lie outside the picture (64x32); clipped to it"}));
    // Loading the same atlas again clips again but must not add a second report.
    cache.removeSpriteFramesFromFile("items.plist");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("items.plist"));
    EXPECT_EQ(platform_->missing().size(), 1u);
}

// A frame of no size that starts beyond an edge was once kept where it was, outside its picture.
TEST_F(SpriteFrameCacheTest, EmptyFramesBeyondAnEdgeAreClippedAndReported) {
    write("items.png", pngHeader(256, 128));
    // The picture is 256 x 128, and a corner past an edge moves onto that edge. The second case
    // keeps its height, as 2 + 4 stays within 128. In the rotated case the width runs down the
    // picture; from row 128 nothing remains, so 4 becomes 0.
    const struct {
        const char* rect;
        bool rotated;
        Rect kept;
    } cases[] = {
        {"{{2,430},{0,0}}", false, Rect(2, 128, 0, 0)},
        {"{{300,2},{0,4}}", false, Rect(256, 2, 0, 4)},
        {"{{300,200},{0,0}}", false, Rect(256, 128, 0, 0)},
        {"{{2,130},{4,0}}", true, Rect(2, 128, 0, 0)},
    };
    auto& cache = Director::instance()->spriteFrameCache();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        // An atlas is reported once, so each case needs a new file to get a report of its own. The
        // frame name stays the same, and each load replaces the frame before it.
        const std::string file = "empty" + std::to_string(index++) + ".plist";
        write(file,
              plist(std::string("<key>empty.png</key><dict><key>frame</key><string>") + c.rect +
                        "</string><key>rotated</key>" + (c.rotated ? "<true/>" : "<false/>") + "</dict>\n",
                    kMetadata));
        // Taken before the load, so the check below counts just what this case adds.
        const std::size_t reported = platform_->missing().size();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(file));
        ASSERT_NE(cache.spriteFrameByName("empty.png"), nullptr);
        EXPECT_EQ(cache.spriteFrameByName("empty.png")->rect(), c.kept);
        ASSERT_EQ(platform_->missing().size(), reported + 1);
        EXPECT_EQ(platform_->missing().back(),
                  file + ": frame \"empty.png\" lie outside the picture (256x128); clipped to it");
    }
    // An empty frame inside the picture is left alone and says nothing.
    write("inside.plist",
          plist("<key>dot.png</key><dict><key>frame</key><string>{{10,10},{0,0}}</string></dict>\n",
                kMetadata));
    const std::size_t reported = platform_->missing().size();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("inside.plist"));
    EXPECT_EQ(cache.spriteFrameByName("dot.png")->rect(), Rect(10, 10, 0, 0));
    EXPECT_EQ(platform_->missing().size(), reported);
}

TEST_F(SpriteFrameCacheTest, AMissingTextureOrPlistLoadsNothing) {
    write("items.plist", plist(kCurrentFrames, kMetadata));
    auto& cache = Director::instance()->spriteFrameCache();
    // The plist itself is sound; the load fails because its picture is not there.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("items.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(cache.count(), 0u);
    // A missing file is listed by its bare name, without the "file: reason" form of a malformed
    // atlas, and the texture is listed rather than the plist that wanted it.
    EXPECT_EQ(platform_->missing(), (std::vector<std::string>{"items.png", "absent.plist"}));

    // Once the picture is there the same atlas loads.
    write("items.png", pngHeader(64, 32));
    // The earlier failure must not be remembered against the file.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("items.plist"));
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(SpriteFrameCacheTest, RemovingAFileDropsItsFramesButNotTheOnesInUse) {
    write("items.png", pngHeader(64, 32));
    write("items.plist", plist(kCurrentFrames, kMetadata));
    write("other.png", pngHeader(8, 8));
    write("other.plist",
          plist("<key>bomb.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
                "<key>star.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
                "<key>textureFileName</key><string>other.png</string>"));
    auto& cache = Director::instance()->spriteFrameCache();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("items.plist"));
    // Stands for a sprite that is showing the frame: a reference held outside the cache.
    RefPtr<SpriteFrame> shown(cache.spriteFrameByName("fish & chips.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("other.plist"));  // replaces bomb.png
    // Takes away the texture cache's own references, so the textures checked below are alive only
    // through the frames that hold them.
    Director::instance()->textureCache().removeAll();

    // bomb.png now belongs to other.plist, which replaced it, so removing the first file must
    // leave it. Only the fish frame goes.
    cache.removeSpriteFramesFromFile("items.plist");
    EXPECT_EQ(cache.spriteFrameByName("fish & chips.png"), nullptr);
    ASSERT_NE(cache.spriteFrameByName("bomb.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("bomb.png")->texture()->name(), "other.png");
    EXPECT_NE(cache.spriteFrameByName("star.png"), nullptr);
    // The frame a sprite still shows keeps itself and its texture.
    EXPECT_EQ(shown->name(), "fish & chips.png");
    EXPECT_EQ(shown->texture()->pixelsWide(), 64);

    // Takes the replaced bomb.png along with star.png. The held fish frame still exists but no
    // longer counts as cached.
    cache.removeSpriteFramesFromFile("other.plist");
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace

// The atlases' XML is read by the engine's own reader: what XML allows around a property list
// is taken, and what would read a name wrongly is refused.
TEST(PlistXml, ReadsTheXmlAroundAPropertyList) {
    // Each text spells the same dict, k to v, so one pair of checks serves them all. In the
    // numeric case, 107 is k in decimal and 76 is v in hexadecimal.
    const std::pair<const char*, std::string> cases[] = {
        {"prolog, doctype and comments",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
         "<!-- a --><plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>\n"},
        {"CDATA and entities", "<plist><dict><key>k</key><string><![CDATA[v]]></string></dict></plist>"},
        {"numeric references", "<plist><dict><key>&#107;</key><string>&#x76;</string></dict></plist>"},
        {"attributes in single quotes",
         "<plist version='1.0'><dict><key>k</key><string>v</string></dict></plist>"},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        engine::PlistValue root;
        std::string error;
        ASSERT_TRUE(engine::PlistValue::parse(xml, root, error)) << error;
        const engine::PlistValue* value = root.find("k");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, "v");
    }
    engine::PlistValue root;
    std::string error;
    // The root value may be a plain string as well as a dict. The reference above the ASCII range
    // must become the character itself.
    ASSERT_TRUE(
        engine::PlistValue::parse("<plist><string>a &lt;&amp;&gt; &#x3042;</string></plist>", root, error));
    EXPECT_EQ(root.text, "a <&> \u3042");
}

// A value takes its text over from the reader's tree: a text in pieces (around a comment, beside
// a CDATA section) comes whole, and every key and string of a dict or an array keeps its own,
// longer than a string holds in itself.
TEST(PlistXml, TextsComeWholeAndEachValueKeepsItsOwn) {
    // Comments split one string and one key, and a CDATA section is followed by plain text. The
    // pieces must join with nothing between them, giving {{7,8},{90,100}} for the second value.
    const std::string xml =
        "<plist><dict>"
        "<key>a_rather_long_frame_name_01.png</key><string>{{1,2},{30,40}}<!-- c -->{{5,6}}</string>"
        "<key>a_rather_long_<!-- c -->frame_name_02.png</key><string><![CDATA[{{7,8},]]>{90,100}}</string>"
        "<key>list</key><array><string>the first long string of the list</string>"
        "<string>the second long string of the list</string></array>"
        "</dict></plist>";
    engine::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::PlistValue::parse(xml, root, error)) << error;
    // The dict is a sequence of key and value pairs in document order, which is why entries can be
    // checked by index.
    ASSERT_EQ(root.dict.size(), 3u);
    EXPECT_EQ(root.dict[0].first, "a_rather_long_frame_name_01.png");
    EXPECT_EQ(root.dict[0].second.text, "{{1,2},{30,40}}{{5,6}}");
    EXPECT_EQ(root.dict[1].first, "a_rather_long_frame_name_02.png");
    EXPECT_EQ(root.dict[1].second.text, "{{7,8},{90,100}}");
    const engine::PlistValue* list = root.find("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->array.size(), 2u);
    EXPECT_EQ(list->array[0].text, "the first long string of the list");
    EXPECT_EQ(list->array[1].text, "the second long string of the list");
}

TEST(PlistXml, RefusesBrokenXmlWithAReason) {
    // Three hundred arrays opened inside one another and none of them closed.
    std::string deeplyNested = "<plist>";
    for (int i = 0; i < 300; ++i) {
        deeplyNested += "<array>";
    }
    // An external DOCTYPE is accepted in the test above, but one with an internal subset is
    // refused, as it could declare entities the text relies on. &nbsp; is refused because XML
    // itself predefines only amp, lt, gt, quot and apos.
    const std::pair<const char*, std::string> cases[] = {
        {"end tag of another element", "<plist><dict></array></plist>"},
        {"element never closed", "<plist><dict>"},
        {"comment never closed", "<plist><!-- <dict/></plist>"},
        {"a DOCTYPE's internal subset",
         "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>"},
        {"an attribute without quotes", "<plist version=1><string/></plist>"},
        {"an unknown entity", "<plist><string>&nbsp;</string></plist>"},
        {"two roots", "<plist><string/></plist><plist><string/></plist>"},
        {"nested past any atlas", deeplyNested},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        // Made anew for each case, so a reason left by an earlier one cannot satisfy the check for
        // a non-empty error.
        engine::PlistValue root;
        std::string error;
        EXPECT_FALSE(engine::PlistValue::parse(xml, root, error));
        EXPECT_FALSE(error.empty());
    }
}
