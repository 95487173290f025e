// Keeps the page's files so that the game plays offline once it has loaded. The game's
// files are named by their content (assets/web/Site.cmake), so a cached one is always
// right and never asked for again; the rest (the page, the manifest, the ranking) come
// from the network when it answers, so a release shows at the next load, and from the
// cache when it does not: gone, or silent for longer than `patienceMs`. One cache a
// release; an older release's is removed once this one is in.
const CACHE = 'volley-@VOLLEY_RELEASE@';
const GAME = ['@VOLLEY_volley_js@', '@VOLLEY_volley_wasm@', '@VOLLEY_volley_data@', '@VOLLEY_volley_later_js@',
              '@VOLLEY_volley_later_data@'];
const FILES = ['./', 'index.html', 'manifest.webmanifest', 'icons/64/volley.png', 'icons/256/volley.png',
               'icons/512/volley.png', 'icons/512/volley-maskable.png', 'streaming/SampleRankingData.json', ...GAME];
const patienceMs = 2000;
// The pages whose load the network has kept waiting once: their other requests do not
// wait for it again, or a hung network would cost the wait once per file. A new load
// is a new page and asks the network afresh.
const silentPages = new Set();

self.addEventListener('install', (event) => {
  // The page registers this worker once its own downloads are over, so these come
  // from the browser's cache, not a second time over the network.
  // settings.txt is the deployer's and may be missing: whatever the server says is
  // kept, or a silent network would leave the game waiting for it.
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all([
    cache.addAll(FILES),
    fetch('settings.txt', { cache: 'no-cache' })
      .then((r) => (r.ok || r.status === 404) && cache.put('settings.txt', r)).catch(() => {}),
  ])).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Into this release's cache while it is there: once a newer release's worker has
// removed it, a late copy would bring it back for good.
function keep(cache, request, response) {
  caches.has(CACHE).then((there) => there && cache.put(request, response)).catch(() => {});
}
function fromNetwork(request, cache) {
  return fetch(request, { cache: 'no-cache' }).then((response) => {
    // A missing file is an answer too (settings.txt is optional): kept, it is what
    // a silent network gives at once.
    if (response.ok || response.status === 404) keep(cache, request, response.clone());
    return response;
  });
}
async function answer(request, page) {
  const cache = await caches.open(CACHE);
  const url = new URL(request.url);
  if (GAME.some((name) => url.pathname.endsWith('/' + name))) {
    const hit = await cache.match(request);
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok) keep(cache, request, response.clone());
    return response;
  }
  const cached = () => cache.match(request, { ignoreSearch: true });
  const network = fromNetwork(request, cache);
  if (silentPages.has(page) && await cached()) {
    network.catch(() => {});
    return cached();
  }
  let late;
  const wait = new Promise((ok) => { late = setTimeout(ok, patienceMs); });
  const first = await Promise.race([network.then((r) => ({ r }), () => ({ failed: true })), wait.then(() => null)]);
  clearTimeout(late);
  if (first && first.r) return first.r;
  if (!first && page) {
    if (silentPages.size > 20) silentPages.clear();
    silentPages.add(page);
  }
  const hit = await cached();
  if (hit) { network.catch(() => {}); return hit; }
  return network;  // nothing kept: only the network can answer
}
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A load's own request belongs to the page it makes.
  const page = request.mode === 'navigate' ? event.resultingClientId : event.clientId;
  event.respondWith(answer(request, page).catch(() => Response.error()));
});
