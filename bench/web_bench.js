// The page's figures in headless chromium, beside the desktop build's in the same run:
//   - bytes transferred (as served, compressed where the browser takes it) until the first frame
//     was drawn and until the whole pack had arrived, on a cold cache;
//   - the first frame's time after navigation (performance.now() when the game first drew),
//     over fresh browsers;
//   - an autoplayed battle (a touch throw at the lowest enemy every 0.25 s, heroine 1): the game
//     steps per second of wall time and the longest gap between two steps, and each frame's
//     step time in the page beside the native battle_frames' (release tree) over the same kind
//     of battle;
//   - the game's server call as the page makes it (a synchronous request on the engine's thread):
//     how long the day endpoint blocks a frame, over loopback;
//   - the runner's autoplayed six-minute battle (bench/scripts/autoplay360.sim) played in the page
//     (?script=) and by the native release zelvoria-sim, each less its empty script: the game's
//     frame step without drawing, over 21,600 steps, which the page's coarse clock cannot time
//     one by one.
// Usage: node bench/web_bench.js [--runs N] [--battle-seconds S] [--native-tree DIR]
// Needs scripts/web's build/web, the debug tree's zelvoria-server (ZELVORIA_NATIVE_DIR) and
// tests/web's node modules (npm ci there).
"use strict";

const {execFileSync} = require("node:child_process");
const path = require("node:path");
const h = require(path.join(__dirname, "..", "tests", "web", "harness.js"));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const runs = parseInt(option("--runs", "5"), 10);
const battleSeconds = parseFloat(option("--battle-seconds", "30"));
const nativeTree = option("--native-tree", path.join(h.ROOT, "build", "release"));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// One cold load: bytes until the first frame and until the pack is all there, and the first
// frame's time.
async function coldLoad(site) {
  const browser = await h.launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 640, height: 1280});
    // Counted where they leave: the files' bytes as served (compressed where the browser took
    // .br or .gz), the service worker's own fetches included.
    const served = async () => parseInt(await (await fetch(site.url + "/.serve/bytes")).text(), 10);
    const before = await served();
    await page.goto(site.url + "/");
    await page.waitForFunction(() => document.documentElement.dataset.firstFrame !== undefined,
                               {timeout: 60000, polling: "raf"});
    const firstScreenBytes = (await served()) - before;
    const firstFrameMs = parseFloat(await page.evaluate(() => document.documentElement.dataset.firstFrame));
    await page.waitForFunction(() => document.documentElement.dataset.packLoaded !== undefined,
                               {timeout: 120000, polling: 100});
    const pageBytes = (await served()) - before;
    // The service worker's cache is filled from the browser's HTTP cache where it can.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const bytes = (await served()) - before;
    return {firstScreenBytes, pageBytes, wholeBytes: bytes, firstFrameMs};
  } finally {
    await browser.close();
  }
}

async function battle(site) {
  const browser = await h.launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 640, height: 1280, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    const item = h.storeItem([["b", "initKey", "false"], ["b", "tutorialFlag", "true"], ["s", "saveDay", h.serverDay()]]);
    await page.evaluateOnNewDocument((stored) => localStorage.setItem("zelvoria.settings", stored), item);
    await page.goto(site.url + "/");
    await h.waitForLayer(page, "Splash", 30000);
    await h.frames(page, 120);
    await h.tap(page, 0.88 * 640, 0.14 * 1280);
    await h.waitForLayer(page, "Title", 10000);
    await h.frames(page, 80);
    await h.tap(page, 0.66 * 640, 0.275 * 1280);
    await h.frames(page, 30);
    await h.tap(page, 320, 891.2);
    await h.waitForLayer(page, "CharaSelectLayer", 10000);
    await h.frames(page, 40);
    await h.tap(page, 0.255 * 640, 0.5 * 1280);
    await h.waitForLayer(page, "GameScene", 10000);
    await page.waitForFunction(() => window.zelvoriaProbe("layer").fields.playing === true, {timeout: 10000});
    // The page records each animation frame's steps and step time from here on.
    await page.evaluate(() => {
      window.benchFrames = [];
      const record = (now) => {
        window.benchFrames.push([now, window.zelvoriaFrames, window.Module._zelvoria_last_step_ms()]);
        if (window.benchFrames.length < 100000) {
          requestAnimationFrame(record);
        }
      };
      requestAnimationFrame(record);
    });
    const end = Date.now() + battleSeconds * 1000;
    while (Date.now() < end) {
      const girl = (await h.probe(page, "placed girl")).at;
      const enemies = (await h.probe(page, "placed enemyLayer")).children.filter((e) => e[2] && e[1] < 1200);
      if (girl && enemies.length > 0 && (await h.probe(page, "layer")).fields.playing) {
        const lowest = enemies.reduce((a, b) => (b[1] < a[1] ? b : a));
        await page.touchscreen.touchStart(girl[0], 1280 - girl[1]);
        await page.touchscreen.touchMove(lowest[0], 1280 - lowest[1]);
        await page.touchscreen.touchEnd();
      }
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const frames = await page.evaluate(() => window.benchFrames);
    const first = frames[0];
    const last = frames[frames.length - 1];
    const wall = (last[0] - first[0]) / 1000;
    const steps = last[1] - first[1];
    const stepTimes = [];
    let longestGap = 0;
    let lastStepAt = first[0];
    for (let i = 1; i < frames.length; ++i) {
      if (frames[i][1] > frames[i - 1][1]) {
        longestGap = Math.max(longestGap, frames[i][0] - lastStepAt);
        lastStepAt = frames[i][0];
        // Several steps in one animation frame share one time: each gets its share.
        const n = frames[i][1] - frames[i - 1][1];
        for (let k = 0; k < n; ++k) {
          stepTimes.push(frames[i][2] / n);
        }
      }
    }
    const score = (await h.probe(page, "layer")).fields.score;
    return {wall, steps, stepsPerSecond: steps / wall, longestGapMs: longestGap, stepTimes, score};
  } finally {
    await browser.close();
  }
}

// Milliseconds the page's runner took for `script` (bench/scripts/...), the best of `tries`.
async function pageScript(site, script, tries) {
  const browser = await h.launchBrowser();
  try {
    const page = await browser.newPage();
    let best = Infinity;
    for (let i = 0; i < tries; ++i) {
      await page.goto(site.url + "/?script=" + encodeURIComponent("bench/" + script));
      await page.waitForFunction(() => document.title === "sim done", {timeout: 300000});
      best = Math.min(best, parseFloat(await page.$eval("#sim-output", (e) => e.dataset.runMs)));
    }
    return best;
  } finally {
    await browser.close();
  }
}

// Milliseconds the native runner took for `script`, the best of `tries` whole processes.
function nativeScript(script, tries) {
  const program = path.join(nativeTree, "host", "sim", "zelvoria-sim");
  let best = Infinity;
  for (let i = 0; i < tries; ++i) {
    const start = process.hrtime.bigint();
    execFileSync(program, ["--quiet", path.join(__dirname, "scripts", script)]);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return best;
}

function nativeBattle() {
  const program = path.join(nativeTree, "bench", "battle_frames");
  try {
    return execFileSync(program, ["--seconds", String(battleSeconds)], {encoding: "utf8"});
  } catch (e) {
    return "(native battle_frames not run: " + e.message.split("\n")[0] + ")";
  }
}

async function main() {
  const site = await h.startSite({mounts: {"/bench/": path.join(__dirname, "scripts")}});
  try {
    const loads = [];
    for (let i = 0; i < runs; ++i) {
      loads.push(await coldLoad(site));
    }
    const mb = (n) => (n / 1e6).toFixed(2) + " MB";
    console.log("cold loads: " + runs + " fresh headless chromium profiles, 640 x 1280");
    console.log("  transferred to the first frame: median " + mb(median(loads.map((l) => l.firstScreenBytes))));
    console.log("  transferred for the whole game: median " + mb(median(loads.map((l) => l.pageBytes))) +
                "; with the service worker's copy: " + mb(median(loads.map((l) => l.wholeBytes))));
    const firsts = loads.map((l) => l.firstFrameMs);
    console.log("  first frame after navigation: median " + median(firsts).toFixed(0) + " ms (min " +
                Math.min(...firsts).toFixed(0) + ", max " + Math.max(...firsts).toFixed(0) + ")");

    // Served with the cross-origin isolation headers, the page's clock counts in 5 us steps.
    const isolatedSite = await h.startSite({isolated: true});
    let played;
    try {
      played = await battle(isolatedSite);
    } finally {
      isolatedSite.stop();
    }
    console.log("battle in the page: " + played.wall.toFixed(1) + " s of wall time, " + played.steps +
                " steps (" + played.stepsPerSecond.toFixed(1) + " per second), longest gap between steps " +
                played.longestGapMs.toFixed(1) + " ms, score " + played.score);
    const us = (ms) => (ms * 1000).toFixed(1);
    console.log("  frame step us in the page: median " + us(median(played.stepTimes)) + "  p99 " +
                us(percentile(played.stepTimes, 0.99)) + "  mean " +
                us(played.stepTimes.reduce((a, b) => a + b, 0) / played.stepTimes.length) + "  max " +
                us(Math.max(...played.stepTimes)) + " (cross-origin isolated: the clock counts in 5 us steps)");
    const calls = await (async () => {
      const browser = await h.launchBrowser();
      try {
        const page = await h.openGame(browser, site.url + "/");
        await h.frames(page, 10);
        return await page.evaluate(() => {
          const times = [];
          for (let i = 0; i < 50; ++i) {
            const start = performance.now();
            window.Module.zelvoria.network.get(location.origin + "/zelvo/date.php", 65536);
            times.push(performance.now() - start);
          }
          return times;
        });
      } finally {
        await browser.close();
      }
    })();
    console.log("the day endpoint as a synchronous request in the page, 50 calls: median " +
                median(calls).toFixed(2) + " ms, max " + Math.max(...calls).toFixed(2) + " ms");
    const tries = 3;
    const pageBattle = (await pageScript(site, "autoplay360.sim", tries)) - (await pageScript(site, "empty.sim", tries));
    let nativeRun = NaN;
    try {
      nativeRun = nativeScript("autoplay360.sim", tries) - nativeScript("empty.sim", tries);
    } catch (e) {
      console.log("(native zelvoria-sim not run: " + e.message.split("\n")[0] + ")");
    }
    console.log("autoplay360.sim less empty.sim, best of " + tries + ": page " + pageBattle.toFixed(1) + " ms, native " +
                nativeRun.toFixed(1) + " ms; per frame step " + us(pageBattle / 21600) + " us against " +
                us(nativeRun / 21600) + " us (" + (pageBattle / nativeRun).toFixed(2) + "x)");
    console.log("native battle_frames --seconds " + battleSeconds + " (" + nativeTree + "):");
    console.log(nativeBattle().trimEnd().split("\n").map((line) => "  " + line).join("\n"));
  } finally {
    site.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
