// The installed game's cache: every built file is kept once it has been loaded, so that a game
// loaded once starts without a network. Files with a content hash in their name never change;
// the page itself is asked for first and taken from the cache only when the network fails. The
// game server's answers (the clock, the board) are never cached: offline they fail, and the game
// takes its own no-network paths. @FILES@ is the build's file list, written by scripts/web.
"use strict";
const CACHE = "zelvoria-@VERSION@";
const FILES = @FILES@;
const SERVER_PATHS = [/^\/zelvo\//, /^\/ranking/];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name.startsWith("zelvoria-") && name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin ||
      SERVER_PATHS.some((path) => path.test(url.pathname))) {
    return;
  }
  const page = url.pathname.endsWith("/") || url.pathname.endsWith("/index.html");
  if (page) {
    event.respondWith(fetch(event.request).then((answer) => {
      const copy = answer.clone();
      caches.open(CACHE).then((cache) => cache.put(event.request, copy));
      return answer;
    }).catch(() => caches.match(event.request, {ignoreSearch: true})));
    return;
  }
  event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request)));
});
