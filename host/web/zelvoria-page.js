// The page's side of the game: fetches the pack and the font, decodes the pictures (a page
// cannot decode them synchronously when the engine asks), starts the WebAssembly module, runs
// its frames on requestAnimationFrame and hands it the finger, the back key and the page's
// visibility. The engine reaches the browser's services through Module.zelvoria (sound, text,
// pictures, storage, network, ranking, dialogs). window.ZELVORIA_BUILD, written into index.html
// by scripts/web, names the built files (their names carry their contents' hashes).
"use strict";

(function () {
  const build = window.ZELVORIA_BUILD;
  const query = new URLSearchParams(window.location.search);
  const canvas = document.getElementById("game");
  const FONT_FAMILY = "ZelvoriaGothic";
  const started = performance.now();

  function say(id, text) {
    const box = document.getElementById(id);
    box.textContent = text;
    box.hidden = false;
  }

  // A page the game cannot run on says why instead of showing a blank canvas.
  function fatal(text) {
    canvas.hidden = true;
    say("fatal", text);
    document.title = "Zelvoria: " + text;
  }

  function webglAvailable() {
    try {
      const probe = document.createElement("canvas");
      return !!(probe.getContext("webgl") || probe.getContext("experimental-webgl"));
    } catch (e) {
      return false;
    }
  }

  // Pictures are found again by their bytes: the engine hands the decoder bytes, not names.
  function bytesKey(bytes) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < bytes.length; ++i) {
      hash ^= bytes[i];
      hash = Math.imul(hash, 0x01000193);
    }
    return (hash >>> 0).toString(16) + ":" + bytes.length;
  }

  // Each picture waits as a decoded <img> of its bytes: drawing one that has loaded is
  // synchronous, so the engine's decoder gets its pixels at once, and the browser keeps (or drops
  // and decodes again) what it decoded as memory allows, instead of the page holding every
  // picture's pixels (160 MB for the pack) for the whole session.
  const pictureSurface = new OffscreenCanvas(16, 16);
  const pictureContext = pictureSurface.getContext("2d", {willReadFrequently: true});
  const pictures = {
    decoded: new Map(),
    find(bytes) {
      return this.decoded.get(bytesKey(bytes)) || null;
    },
    pixels(picture) {
      pictureSurface.width = picture.width;
      pictureSurface.height = picture.height;
      pictureContext.clearRect(0, 0, picture.width, picture.height);
      pictureContext.drawImage(picture.image, 0, 0);
      return pictureContext.getImageData(0, 0, picture.width, picture.height).data;
    },
    async add(bytes, type) {
      const image = new Image();
      image.src = URL.createObjectURL(new Blob([bytes], {type}));
      await image.decode();
      this.decoded.set(bytesKey(bytes), {width: image.naturalWidth, height: image.naturalHeight, image});
    },
  };

  // One canvas for all text; sizes are pixels.
  const textSurface = new OffscreenCanvas(16, 16);
  const textContext = textSurface.getContext("2d", {willReadFrequently: true});
  const text = {
    font(size) {
      return size + "px " + FONT_FAMILY + ", sans-serif";
    },
    // A line is as wide as its glyphs' advances, each on whole pixels, which is how the
    // desktop's FreeType lays the same face out: labels then take the desktop's sizes.
    advances: new Map(),  // "size glyph" → whole pixels, measured once
    width(line, size) {
      let width = 0;
      let fontSet = false;
      for (const glyph of line) {
        const key = size + " " + glyph;
        let advance = this.advances.get(key);
        if (advance === undefined) {
          if (!fontSet) {
            textContext.font = this.font(size);
            fontSet = true;
          }
          advance = Math.round(textContext.measureText(glyph).width);
          this.advances.set(key, advance);
        }
        width += advance;
      }
      return width;
    },
    metrics(size) {
      textContext.font = this.font(size);
      const m = textContext.measureText("国Ag");
      const ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.88;
      const descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.12;
      return {ascent, descent};
    },
    lineHeight(size) {
      const m = this.metrics(size);
      return m.ascent + m.descent;
    },
    draw(lines, lefts, top, lineHeight, size, wide, high) {
      if (textSurface.width < wide || textSurface.height < high) {
        textSurface.width = Math.max(textSurface.width, wide);
        textSurface.height = Math.max(textSurface.height, high);
      }
      const ascent = this.metrics(size).ascent;
      textContext.clearRect(0, 0, textSurface.width, textSurface.height);
      textContext.font = this.font(size);
      textContext.fillStyle = "#fff";
      textContext.textBaseline = "alphabetic";
      for (let i = 0; i < lines.length; ++i) {
        textContext.fillText(lines[i], lefts[i], top + lineHeight * i + ascent);
      }
      const drawn = textContext.getImageData(0, 0, wide, high).data;
      const out = new Uint8Array(wide * high * 4);
      for (let i = 0; i < out.length; i += 4) {
        out[i] = out[i + 1] = out[i + 2] = 255;
        out[i + 3] = drawn[i + 3];
      }
      return out;
    },
  };

  // Web Audio: the context starts suspended until the player's first touch.
  const sound = {
    context: null,
    buffers: new Map(),
    decoding: new Map(),
    musicGain: null,
    effectsGain: null,
    track: null,  // {file, loop, source, startedAt, offset, paused}
    effectsPlaying: new Map(),
    nextId: 1,
    ensure() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) {
          return false;
        }
        this.context = new Context();
        this.musicGain = this.context.createGain();
        this.effectsGain = this.context.createGain();
        this.musicGain.connect(this.context.destination);
        this.effectsGain.connect(this.context.destination);
      }
      return true;
    },
    unlock() {
      if (this.ensure() && this.context.state === "suspended") {
        this.context.resume();
      }
    },
    load(file) {
      if (this.buffers.has(file) || this.decoding.has(file) || !this.ensure()) {
        return this.decoding.get(file) || Promise.resolve(this.buffers.get(file));
      }
      let bytes;
      try {
        bytes = Module.FS.readFile("/pack/" + file);
      } catch (e) {
        return Promise.resolve(null);
      }
      const job = this.context.decodeAudioData(bytes.slice().buffer).then(
        (buffer) => {
          this.buffers.set(file, buffer);
          this.decoding.delete(file);
          return buffer;
        },
        () => {
          this.decoding.delete(file);
          return null;
        });
      this.decoding.set(file, job);
      return job;
    },
    preload(file) {
      this.load(file);
    },
    startMusic() {
      const m = this.track;
      const buffer = m && this.buffers.get(m.file);
      if (!m || m.paused || m.source || !buffer) {
        return;
      }
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(this.musicGain);
      source.onended = () => {
        if (this.track === m && m.source === source && !m.loop) {
          m.source = null;
          m.ended = true;
        }
      };
      source.start(0, m.offset % buffer.duration);
      m.source = source;
      m.startedAt = this.context.currentTime - m.offset;
    },
    playMusic(file, loop) {
      this.track && this.track.source && this.track.source.stop();
      this.track = {file, loop, source: null, startedAt: 0, offset: 0, paused: false, ended: false};
      const m = this.track;
      this.load(file).then(() => this.track === m && this.startMusic());
    },
    music(verb) {
      const m = this.track;
      if (!m) {
        return;
      }
      if (verb === "stop") {
        m.source && m.source.stop();
        this.track = null;
      } else if (verb === "pause" && !m.paused) {
        m.paused = true;
        if (m.source) {
          m.offset = this.context.currentTime - m.startedAt;
          m.source.onended = null;
          m.source.stop();
          m.source = null;
        }
      } else if (verb === "resume" && m.paused) {
        m.paused = false;
        this.startMusic();
      } else if (verb === "rewind") {
        m.source && m.source.stop();
        m.source = null;
        m.offset = 0;
        m.ended = false;
        this.startMusic();
      }
    },
    musicPlaying() {
      return !!this.track && !this.track.paused && !this.track.ended;
    },
    volume(music, value) {
      if (this.ensure()) {
        (music ? this.musicGain : this.effectsGain).gain.value = value;
      }
    },
    playEffect(file, loop) {
      const buffer = this.buffers.get(file);
      if (!this.ensure()) {
        return 0;
      }
      if (!buffer) {
        this.load(file);  // its moment has passed by the time it is decoded
        return 0;
      }
      const id = this.nextId++;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(this.effectsGain);
      source.onended = () => this.effectsPlaying.delete(id);
      source.start();
      this.effectsPlaying.set(id, source);
      return id;
    },
    effects(verb, id) {
      if (verb === "stop") {
        const source = this.effectsPlaying.get(id);
        source && source.stop();
        this.effectsPlaying.delete(id);
      } else if (verb === "stopAll") {
        this.effectsPlaying.forEach((source) => source.stop());
        this.effectsPlaying.clear();
      } else if (this.context && verb === "pauseAll" && document.hidden) {
        this.context.suspend();
      } else if (this.context && verb === "resumeAll") {
        this.context.resume();
      }
    },
  };

  // The game server's answers: one synchronous request on the engine's thread, as the desktop's
  // libcurl call. Bytes come through unchanged with the x-user-defined character set.
  const network = {
    get(url, limit) {
      // A browser that knows it is offline fails at once, as a refused connection does.
      if (navigator.onLine === false) {
        return null;
      }
      const request = new XMLHttpRequest();
      try {
        request.open("GET", url, false);
        request.overrideMimeType("text/plain; charset=x-user-defined");
        request.send();
      } catch (e) {
        return null;
      }
      if (request.status === 0) {
        return null;
      }
      const body = request.responseText;
      if (body.length > limit) {
        return null;
      }
      const bytes = new Uint8Array(body.length);
      for (let i = 0; i < body.length; ++i) {
        bytes[i] = body.charCodeAt(i) & 0xff;
      }
      return bytes;
    },
  };

  function storageGet(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  function storageSet(key, value) {
    try {
      window.localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  // The desktop's ranking rule in the page: a score is kept in the outbox before it is sent,
  // sent oldest first, and stays while the server cannot be reached or is busy (no answer, 429,
  // 5xx); what the server refuses outright is dropped. The player's id is made once and kept.
  const ranking = {
    OUTBOX: "zelvoria.ranking.outbox",
    PLAYER: "zelvoria.ranking.player",
    sending: false,
    server: "",
    player() {
      let id = storageGet(this.PLAYER);
      if (!id || !/^[0-9A-Za-z_-]{1,64}$/.test(id)) {
        const random = new Uint8Array(16);
        crypto.getRandomValues(random);
        id = Array.from(random, (b) => b.toString(16).padStart(2, "0")).join("");
        storageSet(this.PLAYER, id);
      }
      return id;
    },
    outbox() {
      try {
        const list = JSON.parse(storageGet(this.OUTBOX) || "[]");
        return Array.isArray(list) ? list.filter((s) => s && (s.chara === 0 || s.chara === 1) && s.score >= 0) : [];
      } catch (e) {
        return [];
      }
    },
    // `combo` -1 and `replay` "" when the battle gave none, as the desktop sends them.
    submit(chara, score, combo = -1, replay = "") {
      const list = this.outbox();
      const submission = {chara, score};
      if (combo >= 0) {
        submission.combo = combo;
      }
      if (replay) {
        submission.replay = replay;
      }
      list.push(submission);
      storageSet(this.OUTBOX, JSON.stringify(list));
      this.send();
    },
    async send() {
      if (this.sending || !this.server) {
        return;
      }
      this.sending = true;
      try {
        for (let list = this.outbox(); list.length > 0; list = this.outbox()) {
          const next = list[0];
          const abort = new AbortController();
          const timer = setTimeout(() => abort.abort(), 5000);
          let status = 0;
          try {
            const answer = await fetch(this.server + "/ranking", {
              method: "POST",
              headers: {"Content-Type": "application/json"},
              body: JSON.stringify(Object.assign({player: this.player(), name: storageGet("zelvoria.name") || "player"},
                                                 next)),
              signal: abort.signal,
            });
            status = answer.status;
          } catch (e) {
            status = 0;
          } finally {
            clearTimeout(timer);
          }
          if (status === 0 || status === 429 || status >= 500) {
            break;  // offline or busy: everything stays for the next score or start
          }
          const rest = this.outbox();
          rest.shift();
          storageSet(this.OUTBOX, JSON.stringify(rest));
        }
      } finally {
        this.sending = false;
      }
    },
    present() {
      if (this.server) {
        window.open(this.server + "/ranking.html", "_blank", "noopener");
      }
    },
  };

  function messageBox(body, title) {
    const box = document.getElementById("message");
    box.querySelector("h2").textContent = title;
    box.querySelector("p").textContent = body;
    box.hidden = false;
  }

  function share(where, body) {
    const done = () => messageBox(where + " に投稿する文をクリップボードにコピーしました。\n\n" + body, where);
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(body).then(done, () => messageBox(body, where));
    } else {
      messageBox(body, where);
    }
  }

  // The frame the game lays itself out on, in pixels: the screen's own in portrait (a phone),
  // else the tallest 1:2 portrait frame the window holds. ?frame=WxH sets it (tests, benches).
  function frameSize() {
    const asked = /^(\d+)x(\d+)$/.exec(query.get("frame") || "");
    if (asked) {
      return [parseInt(asked[1], 10), parseInt(asked[2], 10)];
    }
    const ratio = window.devicePixelRatio || 1;
    const wide = window.innerWidth;
    const high = window.innerHeight;
    if (high >= wide * 1.5) {
      return [Math.round(wide * ratio), Math.round(high * ratio)];
    }
    return [Math.round((high / 2) * ratio), Math.round(high * ratio)];
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  }

  async function fetchBytes(url) {
    const answer = await fetch(url);
    if (!answer.ok) {
      throw new Error(url + ": HTTP " + answer.status);
    }
    return new Uint8Array(await answer.arrayBuffer());
  }

  const PICTURE_TYPES = {png: "image/png", jpg: "image/jpeg", jpeg: "image/jpeg"};

  // Fetches one pack file, decodes it when it is a picture, and hands it on to `store`.
  async function loadFile(file, store) {
    const bytes = await fetchBytes(build.packFolder + file.url);
    const type = PICTURE_TYPES[file.name.split(".").pop().toLowerCase()];
    if (type) {
      try {
        await pictures.add(bytes, type);
      } catch (e) {
        console.warn("zelvoria: the browser cannot decode " + file.name);
      }
    }
    store(file.name, bytes);
  }

  window.Module = {
    zelvoria: {pictures, text, sound, network, ranking, messageBox, share,
               notice: (body) => say("notice", body)},
    locateFile: (path) => (path.endsWith(".wasm") ? (query.has("script") ? build.simWasm : build.wasm) : path),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  };

  const runtimeReady = new Promise((resolve) => {
    window.Module.onRuntimeInitialized = resolve;
  });

  function startEngineScript() {
    const script = document.createElement("script");
    script.src = query.has("script") ? build.simEngine : build.engine;
    script.async = true;
    document.body.appendChild(script);
  }

  function installInput() {
    let finger = null;
    const at = (event) => {
      const box = canvas.getBoundingClientRect();
      const ratio = canvas.width / Math.max(1, box.width);
      return [(event.clientX - box.left) * ratio, (event.clientY - box.top) * (canvas.height / Math.max(1, box.height))];
    };
    const send = (phase, event) => {
      const [x, y] = at(event);
      Module._zelvoria_touch(phase, x, y, canvas.width, canvas.height);
    };
    canvas.addEventListener("pointerdown", (event) => {
      sound.unlock();
      if (finger !== null || !event.isPrimary || (event.pointerType === "mouse" && event.button !== 0)) {
        return;
      }
      finger = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      send(0, event);
      event.preventDefault();
    });
    canvas.addEventListener("pointermove", (event) => {
      if (event.pointerId === finger) {
        send(1, event);
      }
    });
    canvas.addEventListener("pointerup", (event) => {
      if (event.pointerId === finger) {
        finger = null;
        send(2, event);
      }
    });
    canvas.addEventListener("pointercancel", (event) => {
      if (event.pointerId === finger) {
        finger = null;
        send(3, event);
      }
    });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener("keydown", (event) => {
      if (event.key === "Escape" && !event.repeat) {
        const box = document.getElementById("message");
        if (!box.hidden) {
          box.hidden = true;
        } else {
          Module._zelvoria_back_key();
        }
        event.preventDefault();
      }
    });
    // The browser's back is the game's back key: one history entry of our own stands in front
    // of the page, put back each time it is used.
    history.pushState({zelvoria: true}, "");
    window.addEventListener("popstate", () => {
      Module._zelvoria_back_key();
      history.pushState({zelvoria: true}, "");
    });
    document.addEventListener("visibilitychange", () => Module._zelvoria_visibility(document.hidden ? 1 : 0, performance.now()));
    window.addEventListener("pagehide", () => Module._zelvoria_page_closing());
    window.addEventListener("resize", fitCanvas);
    document.getElementById("message").querySelector("button").addEventListener("click", () => {
      document.getElementById("message").hidden = true;
    });
  }

  // ?hold-at=N stops the game after its Nth frame (a test's picture of that moment).
  const holdAt = parseInt(query.get("hold-at") || "0", 10) || 0;
  // What the tests and benches read of the game (host/web/PageProbe.h).
  window.zelvoriaProbe = (what) => JSON.parse(Module.ccall("zelvoria_probe", "string", ["string"], [what || "layer"]));

  function runFrames() {
    window.zelvoriaFrames = 0;  // the game's steps so far (the tests wait on it)
    const frame = (now) => {
      const most = holdAt > 0 ? holdAt - window.zelvoriaFrames : 1 << 30;
      const steps = Module._zelvoria_frame(now, canvas.width, canvas.height, most);
      window.zelvoriaFrames += steps;
      if (holdAt > 0 && window.zelvoriaFrames >= holdAt) {
        document.documentElement.dataset.held = String(window.zelvoriaFrames);
      }
      if (steps > 0 && !window.zelvoriaFirstFrame) {
        window.zelvoriaFirstFrame = performance.now();
        document.documentElement.dataset.firstFrame = String(Math.round(window.zelvoriaFirstFrame));
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  // ?script=URL: the runner's script played by the runner's own session in the module, its
  // answers one JSON line each in <pre id="sim-output">, then the title "sim done". Pictures are
  // not decoded: the runner decodes them only for shots, which a page does not take.
  async function runScript(pack, fontReady) {
    const output = document.getElementById("sim-output");
    let script;
    try {
      script = new TextDecoder().decode(await fetchBytes(new URL(query.get("script"), window.location.href)));
    } catch (e) {
      output.textContent = JSON.stringify({error: "cannot fetch the script: " + e.message, line: 0}) + "\n";
      output.hidden = false;
      document.title = "sim done";
      return;
    }
    const files = await Promise.all(pack.files.map(async (f) => [f.name, await fetchBytes(build.packFolder + f.url)]));
    await runtimeReady;
    await fontReady;
    Module.FS.mkdir("/pack");
    files.forEach(([name, bytes]) => Module.FS.writeFile("/pack/" + name, bytes));
    const status = Module._malloc(4);
    const scriptText = Module._malloc(new TextEncoder().encode(script).length + 1);
    Module.stringToUTF8(script, scriptText, new TextEncoder().encode(script).length + 1);
    const runStart = performance.now();
    const answers = Module._zelvoria_sim_run(scriptText, status);
    output.dataset.runMs = String(performance.now() - runStart);
    output.textContent = Module.UTF8ToString(answers);
    output.dataset.status = String(Module.getValue(status, "i32"));
    Module._free(answers);
    Module._free(scriptText);
    Module._free(status);
    output.hidden = false;
    document.title = "sim done";
  }

  async function main() {
    if (!webglAvailable()) {
      fatal("このブラウザでは WebGL が使えないため、ゲームを表示できません。(Zelvoria needs WebGL, which this browser does not offer.)");
      return;
    }
    if (!("serviceWorker" in navigator) || query.has("script")) {
      // A scripted run loads everything fresh.
    } else {
      navigator.serviceWorker.register(build.worker).catch(() => {});
    }
    startEngineScript();
    const font = new FontFace(FONT_FAMILY, "url(" + build.font + ")");
    const fontReady = font.load().then((face) => document.fonts.add(face), () => {
      console.warn("zelvoria: the game's font did not load; text uses the browser's own");
    });
    const pack = JSON.parse(new TextDecoder().decode(await fetchBytes(build.pack)));
    if (query.has("script")) {
      await runScript(pack, fontReady);
      return;
    }
    const waiting = [];  // files that arrived before the module's file system
    let fsReady = false;
    const store = (name, bytes) => {
      if (fsReady) {
        Module.FS.writeFile("/pack/" + name, bytes);
      } else {
        waiting.push([name, bytes]);
      }
    };
    // The first screens' files first, the rest right after them, a few at a time.
    const first = pack.files.filter((f) => f.first);
    const rest = pack.files.filter((f) => !f.first);
    const firstLoaded = Promise.all(first.map((f) => loadFile(f, store)));
    await runtimeReady;
    Module.FS.mkdir("/pack");
    fsReady = true;
    waiting.forEach(([name, bytes]) => Module.FS.writeFile("/pack/" + name, bytes));
    waiting.length = 0;
    try {
      await firstLoaded;
    } catch (e) {
      fatal("ゲームのデータを読み込めませんでした。(" + e.message + ")");
      return;
    }
    const restLoaded = (async () => {
      for (let i = 0; i < rest.length; i += 6) {
        await Promise.all(rest.slice(i, i + 6).map((f) => loadFile(f, store)));
      }
    })();
    await fontReady;
    fitCanvas();
    const [wide, high] = frameSize();
    ranking.server = window.location.origin;
    if (Module.ccall("zelvoria_start", "number", ["number", "number", "string"], [wide, high, ranking.server]) !== 0) {
      fatal("このブラウザでは WebGL が使えないため、ゲームを表示できません。(Zelvoria needs WebGL, which this browser does not offer.)");
      return;
    }
    installInput();
    runFrames();
    ranking.send();
    restLoaded.then(() => {
      document.documentElement.dataset.packLoaded = String(Math.round(performance.now() - started));
    }, (e) => console.warn("zelvoria: " + e.message));
  }

  main();
})();
