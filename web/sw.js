// The offline copy of the game. The build writes the version and the file list in (web/tools/
// finish_site.py): a build that changes any file changes this script, the browser installs it
// as a new worker, which fills a cache of its own and drops the old one. The game reads all
// its files at start, so a page still running the old build loses nothing.
"use strict";

const VERSION = "@KESTRA_VERSION@";
const FILES = @KESTRA_FILES@;
const PREFIX = "kestra-farm-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // "no-cache" asks the server whether the browser's copy is current: the files the page
    // has just loaded come back as "not modified" instead of being downloaded twice.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The cache's name for a request of the game's own files, or null for anything else.
function cachedName(request) {
  if (request.method !== "GET") return null;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  return FILES.includes(name) ? name : null;
}

self.addEventListener("fetch", (event) => {
  const name = cachedName(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(event.request);
  })());
});
