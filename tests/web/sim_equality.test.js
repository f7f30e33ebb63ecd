// A runner script played in the page (?script=URL) answers exactly as the native runner does:
// every end-to-end script of tests/e2e that runs on the runner's own stand-ins (no command-line
// arguments, no `shot`, which a page does not take) is played in chromium and its answers are
// compared with its .expected, line for line.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const h = require("./harness.js");

const E2E = path.join(h.ROOT, "tests", "e2e");

// Label sizes come from the font rasterizer, and a page's Canvas text is not SDL_ttf's. The page
// lays glyphs on whole pixels as FreeType does and matches it on nearly every label, but the
// face's hinting gives a few glyph runs (Latin, half-width digits beside kana, 45 px) a pixel or
// two more or less: the scripts in text_measured.json print such a label's size.
const TEXT_MEASURED = new Set(JSON.parse(fs.readFileSync(path.join(__dirname, "text_measured.json"), "utf8")));

function pageScripts() {
  return fs.readdirSync(E2E).filter((name) => name.endsWith(".sim")).sort().filter((name) => {
    const text = fs.readFileSync(path.join(E2E, name), "utf8");
    return !text.startsWith("#!") && !/^\s*shot\s/m.test(text) && !TEXT_MEASURED.has(name);
  });
}

test("runner scripts give the native runner's answers in the page", async (t) => {
  const site = await h.startSite({withServer: false, mounts: {"/e2e/": E2E}});
  const browser = await h.launchBrowser();
  t.after(async () => {
    await browser.close();
    site.stop();
  });
  const scripts = pageScripts();
  assert.ok(scripts.length >= 40, "only " + scripts.length + " scripts to compare");
  const page = await browser.newPage();
  for (const name of scripts) {
    await t.test(name, async () => {
      await page.goto(site.url + "/?script=" + encodeURIComponent("e2e/" + name), {waitUntil: "load"});
      await page.waitForFunction(() => document.title === "sim done", {timeout: 120000});
      const answers = await page.$eval("#sim-output", (e) => e.textContent);
      const expected = fs.readFileSync(path.join(E2E, name.replace(/\.sim$/, ".expected")), "utf8");
      assert.strictEqual(answers, expected);
    });
  }
});
