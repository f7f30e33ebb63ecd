// What every browser test shares: a zelvoria-server on a free loopback port, the page's folder
// served beside it on one origin (serve.py), and Debian's chromium driven over the DevTools
// protocol by puppeteer-core. Chromium is the one on PATH, or ZELVORIA_CHROMIUM; nothing is
// downloaded. --no-sandbox is passed only to a browser run as root, which refuses to start without.
"use strict";

const {spawn, execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const ROOT = path.resolve(__dirname, "..", "..");

function findChromium() {
  if (process.env.ZELVORIA_CHROMIUM) {
    return process.env.ZELVORIA_CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + name], {encoding: "utf8"}).trim();
    } catch (e) {
      // try the next name
    }
  }
  throw new Error("no chromium on PATH; install Debian's chromium or set ZELVORIA_CHROMIUM");
}

// Starts `command` and resolves with the first line of its output that matches `ready`.
function startProcess(command, args, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {stdio: ["ignore", "pipe", "pipe"]});
    let seen = "";
    const timer = setTimeout(() => reject(new Error(command + " did not start: " + seen)), 20000);
    const look = (chunk) => {
      seen += chunk.toString();
      const match = ready.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve({child, match});
      }
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("error", reject);
  });
}

// The build to test: ZELVORIA_WEB_DIR, else build/web; the native tree for the server and runner:
// ZELVORIA_NATIVE_DIR, else build/test.
const webDir = process.env.ZELVORIA_WEB_DIR || path.join(ROOT, "build", "web");
const nativeDir = process.env.ZELVORIA_NATIVE_DIR || path.join(ROOT, "build", "test");

// A zelvoria-server of the native tree on a free loopback port, with `args` besides.
async function startGameServer(args = []) {
  const server = await startProcess(path.join(nativeDir, "server", "zelvoria-server"),
                                    ["--port", "0", "--db", ":memory:", "--rate-limit", "0"].concat(args),
                                    /answering on (http:\/\/[0-9.:]+)/);
  return {url: server.match[1], stop: () => server.child.kill()};
}

// `mounts`: {"/e2e/": folder} serves other folders beside the page (the runner's scripts).
async function startSite({withServer = true, mounts = {}, isolated = false} = {}) {
  const processes = [];
  let serverUrl = "";
  if (withServer) {
    const server = await startGameServer();
    processes.push({kill: server.stop});
    serverUrl = server.url;
  }
  const args = [path.join(__dirname, "serve.py"), webDir, "--port", "0"];
  if (serverUrl) {
    args.push("--server", serverUrl);
  }
  if (isolated) {
    args.push("--isolated");
  }
  for (const [prefix, folder] of Object.entries(mounts)) {
    args.push("--mount", prefix + "=" + folder);
  }
  const site = await startProcess("python3", args, /serving (http:\/\/[0-9.:]+)/);
  processes.push(site.child);
  return {
    url: site.match[1],
    serverUrl,
    stop() {
      processes.forEach((p) => p.kill());
    },
  };
}

async function launchBrowser({webgl = true, extraArgs = []} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zelvoria-chromium-"));
  const args = ["--headless=new", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic",
                "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + profile];
  if (webgl) {
    args.push("--use-angle=swiftshader", "--enable-unsafe-swiftshader");
  } else {
    args.push("--disable-gpu", "--disable-webgl", "--disable-3d-apis");
  }
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true,
                                          args: args.concat(extraArgs), ignoreDefaultArgs: ["--headless"]});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

async function openGame(browser, url, {wide = 640, high = 1280, touch = false} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: wide, height: high, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch});
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url, {waitUntil: "load"});
  page.zelvoriaErrors = errors;
  return page;
}

// Waits until the game has stepped `frames` more frames of 1/60 s.
async function frames(page, count) {
  await page.waitForFunction(() => window.zelvoriaFirstFrame !== undefined, {timeout: 60000});
  const start = await page.evaluate(() => window.zelvoriaFrames);
  await page.waitForFunction((until) => window.zelvoriaFrames >= until, {timeout: 120000, polling: 50},
                             start + count);
}

module.exports = {ROOT, webDir, nativeDir, startSite, startGameServer, launchBrowser, openGame, frames, findChromium};

// The settings store's item as BrowserStore writes it, for a test that starts from a given save.
function storeItem(entries) {
  const bytes = (text) => Buffer.byteLength(text, "utf8");
  return entries.map(([type, key, value]) => {
    const text = String(value);
    return type + bytes(key) + ":" + key + bytes(text) + ":" + text;
  }).join("");
}

// Today in the game server's zone, as its day endpoint answers it.
function serverDay() {
  return new Intl.DateTimeFormat("en-CA", {timeZone: "Asia/Tokyo"}).format(new Date()).replace(/-/g, "");
}

// A tap at a point of the game's frame (points, origin bottom left) on a page whose canvas shows
// the frame one pixel a point (the tests' 640 x 1280 window).
async function tap(page, x, y, high = 1280) {
  await page.touchscreen.tap(x, high - y);
}

async function probe(page, what) {
  return page.evaluate((asked) => window.zelvoriaProbe(asked), what);
}

// Waits until the running layer is `name` (Title, GameScene, ...).
async function waitForLayer(page, name, timeout = 60000) {
  await page.waitForFunction((wanted) => {
    try {
      return window.zelvoriaProbe("layer").layer === wanted;
    } catch (e) {
      return false;
    }
  }, {timeout, polling: 100}, name);
}

Object.assign(module.exports, {storeItem, serverDay, tap, probe, waitForLayer});
