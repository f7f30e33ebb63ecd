// A first start in the page: the story plays and looks as the native runner draws it (the page's
// canvas held at the runner's frame and compared pixel by pixel with the runner's `shot` of the
// same moment), then the title comes with its login bonus, and a tap on the bonus's button
// reaches the game.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const h = require("./harness.js");

// The runner's picture of frame `frame` of a first start on a 640 x `high` device.
function runnerShot(frame, high, folder) {
  const file = path.join(folder, "runner.png");
  execFileSync(path.join(h.nativeDir, "host", "sim", "zelvoria-sim"), ["--quiet", "-"],
               {input: "window 640 " + high + "\nlaunch\nframes " + frame + "\nshot " + file + "\n"});
  return file;
}

// Compares the page's canvas with a PNG served at `url`: the mean difference per channel and the
// share of pixels that differ by more than `far` in any channel.
function compareCanvas(page, url, far) {
  return page.evaluate(async (pictureUrl, farOff) => {
    const picture = await createImageBitmap(await (await fetch(pictureUrl)).blob());
    const game = document.getElementById("game");
    const read = (source) => {
      const surface = new OffscreenCanvas(picture.width, picture.height);
      const context = surface.getContext("2d");
      context.drawImage(source, 0, 0, picture.width, picture.height);
      return context.getImageData(0, 0, picture.width, picture.height).data;
    };
    const a = read(picture);
    const b = read(game);
    let sum = 0;
    let farPixels = 0;
    for (let i = 0; i < a.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(a[i + c] - b[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > farOff) {
        ++farPixels;
      }
    }
    const pixels = a.length / 4;
    return {mean: sum / (pixels * 3), far: farPixels / pixels, size: [picture.width, picture.height]};
  }, url, far);
}

test("a first start", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "zelvoria-story-"));
  const site = await h.startSite({mounts: {"/shots/": folder}});
  const browser = await h.launchBrowser();
  t.after(async () => {
    await browser.close();
    site.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  });

  // Picture 1 has faded in and holds; picture 2 is on its way in at 7 s. A 640 x 960 screen lays
  // the story out on its own frame, as the runner's `window 640 960` does.
  for (const [frame, high] of [[240, 1280], [420, 1280], [240, 960]]) {
    await t.test("the story at frame " + frame + " on 640 x " + high + " looks as the runner draws it", async (shot) => {
      const name = "story-" + frame + "-" + high + ".png";
      runnerShot(frame, high, folder);
      fs.renameSync(path.join(folder, "runner.png"), path.join(folder, name));
      const page = await h.openGame(browser, site.url + "/?hold-at=" + frame, {high});
      await page.waitForFunction(() => document.documentElement.dataset.held !== undefined, {timeout: 60000});
      const difference = await compareCanvas(page, site.url + "/shots/" + name, 48);
      assert.deepStrictEqual(difference.size, [640, high]);
      shot.diagnostic("mean difference " + difference.mean.toFixed(3) + ", far off " + difference.far.toFixed(5));
      // Both scale the same pictures with the same filter; the GPU's and SDL's rounding differ by
      // a step here and there, never by a missing or misplaced picture.
      assert.ok(difference.mean < 2.5, "mean difference " + difference.mean);
      assert.ok(difference.far < 0.01, "pixels far off: " + difference.far);
      await page.close();
    });
  }

  await t.test("the title follows the story, and a tap on the login bonus takes it", async () => {
    const page = await h.openGame(browser, site.url + "/", {touch: true});
    await h.waitForLayer(page, "Title", 120000);
    await h.frames(page, 90);
    const before = await h.probe(page, "layer");
    assert.strictEqual(before.fields.dialogLayer !== false, true, JSON.stringify(before.fields));
    assert.deepStrictEqual(await h.probe(page, "setting saveDay"), {value: null});
    await h.tap(page, 320, 460);
    await h.frames(page, 30);
    assert.deepStrictEqual(await h.probe(page, "setting saveDay"), {value: h.serverDay()});
    assert.deepStrictEqual(page.zelvoriaErrors, []);
  });
});
