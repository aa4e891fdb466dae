// Keeps one build of the game for offline play. A new build is a new
// worker (its build id differs): it fetches the whole build, then takes over
// and drops the old one.
const BUILD = "@BUILD_ID@";
const CACHE = "shooter-" + BUILD;
const FILES = ["./", "index.html", "app.js", "manifest.webmanifest", "shooter.js", "shooter.worker.js",
               "shooter.wasm", "shooter.data", @ICON_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Every file of the build or none: a half-cached build never serves.
    // (Revalidated against the server, so files the page just downloaded
    // are not sent twice.)
    await cache.addAll(FILES.map((f) => new Request(f, {cache: "no-cache"})));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith("shooter-") && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries the command line: any query is the same page.
    const hit = await cache.match(request, {ignoreSearch: true});
    if (hit) return hit;
    return fetch(request);
  })());
});
