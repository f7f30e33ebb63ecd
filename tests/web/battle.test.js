// A battle played with the finger: from the title through the game menu and the character
// select by taps, bombs thrown by touch events that hit enemies, a hidden page as the game's
// background, the battle lost and its results shown while the server is away, its score with
// its replay kept in the browser and sent at the next start, verified by the board under the
// browser's player id, and the save still there after the reload.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

// The story seen, the tutorial offered and today's bonus taken: the title leads straight on.
function returningPlayer() {
  return h.storeItem([["b", "initKey", "false"], ["b", "tutorialFlag", "true"], ["s", "saveDay", h.serverDay()]]);
}

// One throw as a finger makes it: down on the heroine, a move, up at the target.
async function throwAt(page, from, to) {
  await page.touchscreen.touchStart(from[0], 1280 - from[1]);
  await page.touchscreen.touchMove((from[0] + to[0]) / 2, 1280 - (from[1] + to[1]) / 2);
  await page.touchscreen.touchMove(to[0], 1280 - to[1]);
  await page.touchscreen.touchEnd();
}

test("a battle in the page", async (t) => {
  const site = await h.startSite();
  const browser = await h.launchBrowser();
  t.after(async () => {
    await browser.close();
    site.stop();
  });
  const page = await browser.newPage();
  await page.setViewport({width: 640, height: 1280, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  // Only the first load starts from the prepared save; the reload must find the game's own.
  await page.evaluateOnNewDocument((item) => {
    if (!sessionStorage.getItem("zelvoria.test.seeded")) {
      sessionStorage.setItem("zelvoria.test.seeded", "1");
      localStorage.setItem("zelvoria.settings", item);
    }
  }, returningPlayer());
  await page.goto(site.url + "/");

  await t.test("taps lead from the title to a battle", async () => {
    await h.waitForLayer(page, "Splash", 30000);
    await h.frames(page, 120);
    await h.tap(page, 0.88 * 640, 0.14 * 1280);  // the story's skip button
    await h.waitForLayer(page, "Title", 10000);
    await h.frames(page, 80);
    await h.tap(page, 0.66 * 640, 0.275 * 1280);  // start: the game menu
    await h.frames(page, 30);
    await h.tap(page, 320, 891.2);  // play
    await h.waitForLayer(page, "CharaSelectLayer", 10000);
    await h.frames(page, 40);
    await h.tap(page, 0.255 * 640, 0.5 * 1280);  // the first heroine
    await h.waitForLayer(page, "GameScene", 10000);
    assert.strictEqual((await h.probe(page, "setting playCount_01")).value, 1);
  });

  await t.test("touch events throw bombs that hit enemies", async () => {
    await page.waitForFunction(() => window.zelvoriaProbe("layer").fields.playing === true, {timeout: 10000});
    let score = 0;
    for (let tries = 0; tries < 60 && score === 0; ++tries) {
      const girl = (await h.probe(page, "placed girl")).at;
      const enemies = (await h.probe(page, "placed enemyLayer")).children.filter((e) => e[2] && e[1] < 1200);
      if (girl && enemies.length > 0) {
        const lowest = enemies.reduce((a, b) => (b[1] < a[1] ? b : a));
        await throwAt(page, girl, [lowest[0], lowest[1]]);
      }
      await h.frames(page, 15);
      score = (await h.probe(page, "layer")).fields.score;
    }
    assert.ok(score > 0, "no bomb hit an enemy");
    t.diagnostic("score " + score);
  });

  await t.test("a hidden page is the game's background: no frames, the save written", async () => {
    const setHidden = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, "hidden", {configurable: true, get: () => value});
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    const stopped = await page.evaluate(() => window.zelvoriaFrames);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.strictEqual(await page.evaluate(() => window.zelvoriaFrames), stopped);
    const saved = await page.evaluate(() => localStorage.getItem("zelvoria.settings"));
    assert.match(saved, /saveTime/);
    assert.match(saved, /playCount_01[0-9]+:1/);
    await setHidden(false);
    await h.frames(page, 30);
    assert.strictEqual((await h.probe(page, "layer")).layer, "GameScene");
  });

  let finalScore = 0;
  await t.test("a battle left alone is lost, its results show, and its score waits while the server is away", async () => {
    await fetch(site.url + "/.serve/offline", {method: "POST"});
    await page.waitForFunction(() => window.zelvoriaProbe("layer").fields.resultFrame === true,
                               {timeout: 120000, polling: 250});
    const fields = (await h.probe(page, "layer")).fields;
    assert.strictEqual(fields.playing, false);
    finalScore = fields.score;
    assert.ok(finalScore > 0);
    await h.frames(page, 60);
    const outbox = JSON.parse(await page.evaluate(() => localStorage.getItem("zelvoria.ranking.outbox")));
    assert.strictEqual(outbox.length, 1);
    assert.strictEqual(outbox[0].score, finalScore);
    assert.ok(outbox[0].replay.length > 100 && outbox[0].replay.includes("scene battle 0 "), outbox[0].replay.slice(0, 200));
  });

  await t.test("at the next start the waiting score reaches the board, verified, under the browser's player id", async () => {
    await fetch(site.url + "/.serve/online", {method: "POST"});
    const player = await page.evaluate(() => localStorage.getItem("zelvoria.ranking.player"));
    assert.match(player || "", /^[0-9a-f]{32}$/);
    await page.reload();
    await h.waitForLayer(page, "Splash", 30000);
    // The board plays the battle's replay again before it keeps the score.
    let entries = [];
    for (let tries = 0; tries < 100 && !entries.some((e) => e.score === finalScore); ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      entries = (await (await fetch(site.url + "/ranking?chara=0")).json()).entries;
    }
    assert.ok(entries.some((e) => e.score === finalScore && e.name === "player" && e.replay && e.verified),
              "the board holds " + JSON.stringify(entries) + ", not " + finalScore + " verified");
    assert.strictEqual((await fetch(site.url + "/ranking.html")).status, 200);
    await page.waitForFunction(() => localStorage.getItem("zelvoria.ranking.outbox") === "[]", {timeout: 10000});
  });

  await t.test("a reload keeps the save", async () => {
    await h.frames(page, 10);
    assert.strictEqual((await h.probe(page, "setting playCount_01")).value, 1);
    assert.strictEqual((await h.probe(page, "setting tutorialFlag")).value, true);
    assert.deepStrictEqual(errors, []);
  });
});
