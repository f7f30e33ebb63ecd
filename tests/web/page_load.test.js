// The page as a browser first meets it: it loads and draws, it can be installed (manifest,
// service worker), it says so plainly when the browser has no WebGL, and it plays on, saying
// once that nothing will be kept, when the browser refuses it storage.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

test("the page", async (t) => {
  const site = await h.startSite();
  t.after(() => site.stop());

  await t.test("loads, draws its first frame and registers its service worker", async () => {
    const browser = await h.launchBrowser();
    try {
      const page = await h.openGame(browser, site.url + "/");
      await h.frames(page, 30);
      assert.deepStrictEqual(page.zelvoriaErrors, []);
      const worker = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        return registration.active ? registration.active.scriptURL : "";
      });
      assert.match(worker, /\/sw\.js$/);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        return (await fetch(link.href)).json();
      });
      assert.strictEqual(manifest.orientation, "portrait");
      assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512"));
      const viewport = await page.$eval('meta[name="viewport"]', (m) => m.content);
      assert.match(viewport, /user-scalable=no/);
      assert.strictEqual((await h.probe(page, "layer")).layer, "Splash");
    } finally {
      await browser.close();
    }
  });

  await t.test("once loaded, starts again without a network, and the clock fails the game's way", async () => {
    const browser = await h.launchBrowser();
    try {
      const page = await h.openGame(browser, site.url + "/");
      await h.frames(page, 10);
      // Everything the worker keeps is in its cache before the network goes.
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        if (names.length === 0) {
          return false;
        }
        const cache = await caches.open(names[0]);
        return (await cache.keys()).length > 100;
      }, {timeout: 60000, polling: 250});
      await page.setOfflineMode(true);
      await page.reload({waitUntil: "load"});
      await h.frames(page, 30);
      assert.strictEqual((await h.probe(page, "layer")).layer, "Splash");
      const answer = await page.evaluate(() => window.Module.zelvoria.network.get(location.origin + "/zelvo/date.php", 64));
      assert.strictEqual(answer, null);
      assert.deepStrictEqual(page.zelvoriaErrors, []);
    } finally {
      await browser.close();
    }
  });

  await t.test("served by zelvoria-server --web, plays with the server's clock on the same origin", async () => {
    const server = await h.startGameServer(["--web", h.webDir]);
    const browser = await h.launchBrowser();
    try {
      const page = await h.openGame(browser, server.url + "/");
      await h.frames(page, 30);
      assert.deepStrictEqual(page.zelvoriaErrors, []);
      assert.strictEqual(await page.evaluate(() => self.crossOriginIsolated), true);
      const day = await page.evaluate(() => {
        const bytes = window.Module.zelvoria.network.get(location.origin + "/zelvo/date.php", 64);
        return bytes ? new TextDecoder().decode(bytes) : null;
      });
      assert.strictEqual(day, h.serverDay());
    } finally {
      await browser.close();
      server.stop();
    }
  });

  await t.test("without WebGL says why instead of showing a blank canvas", async () => {
    const browser = await h.launchBrowser({webgl: false});
    try {
      const page = await h.openGame(browser, site.url + "/");
      await page.waitForSelector("#fatal:not([hidden])", {timeout: 30000});
      assert.match(await page.$eval("#fatal", (e) => e.textContent), /WebGL/);
      assert.strictEqual(await page.$eval("#game", (e) => e.hidden), true);
    } finally {
      await browser.close();
    }
  });

  await t.test("with a damaged save starts afresh and says so", async () => {
    const browser = await h.launchBrowser();
    try {
      const page = await browser.newPage();
      await page.setViewport({width: 640, height: 1280});
      await page.evaluateOnNewDocument(() => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("zelvoria.settings", "b7:initKey5:false" + "x99:broken");
        }
      });
      await page.goto(site.url + "/");
      await h.frames(page, 30);
      assert.match(await page.$eval("#notice", (e) => e.textContent), /読めませんでした/);
      // Nothing of the damaged item is taken: the story plays as on a first start.
      assert.deepStrictEqual(await h.probe(page, "setting initKey"), {value: null});
      assert.strictEqual((await h.probe(page, "layer")).layer, "Splash");
    } finally {
      await browser.close();
    }
  });

  await t.test("with storage blocked plays on and says once that progress is not kept", async () => {
    const browser = await h.launchBrowser();
    try {
      const page = await browser.newPage();
      await page.setViewport({width: 640, height: 1280});
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, "localStorage", {
          get() {
            throw new DOMException("The page may not use storage", "SecurityError");
          },
        });
      });
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(site.url + "/");
      await h.frames(page, 120);
      assert.deepStrictEqual(errors, []);
      const notices = await page.$$eval("#notice:not([hidden])", (list) => list.map((e) => e.textContent));
      assert.strictEqual(notices.length, 1);
      assert.match(notices[0], /保存できません/);
      assert.strictEqual((await h.probe(page, "layer")).layer, "Splash");
    } finally {
      await browser.close();
    }
  });
});
