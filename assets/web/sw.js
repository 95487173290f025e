// Keeps the page's files so that the game plays offline once it has loaded: each is
// fetched from the network when there is one (an update shows at the next load) and
// from this cache when there is none.
const CACHE = 'volley';
const FILES = ['./', 'index.html', 'volley.js', 'volley.wasm', 'volley.data', 'manifest.webmanifest',
               'icons/64/volley.png', 'icons/256/volley.png', 'icons/512/volley.png',
               'streaming/SampleRankingData.json'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
  self.skipWaiting();
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
