// Offline: the site's own files, as the build lists them below (written in
// by the build: so every build changes this file's bytes, and the browser,
// which compares them at every start, installs the new worker). A cache per
// copy of the site, named by its scope and the build: two copies on one host
// keep their own. An update fetches only the files whose hash changed and
// takes the others from the previous cache; once complete, the new worker
// takes over at once and the old cache goes: the next start of the page,
// or the next reload, shows the new build.

const BUILD = '';
const FILES = {};

const PREFIX = `velmora ${self.registration.scope} `;
const CACHE = PREFIX + BUILD;
const LIST = 'velmora-files.json'; // the cached build's FILES, kept in its cache

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        const previous = [];
        for (const name of await caches.keys()) {
            if (name.startsWith(PREFIX) && name !== CACHE) {
                const old = await caches.open(name);
                const list = await old.match(LIST);
                if (list) previous.push([old, await list.json()]);
            }
        }
        await Promise.all(Object.entries(FILES).map(async ([file, hash]) => {
            for (const [old, list] of previous) {
                const kept = list[file] === hash && await old.match(file);
                if (kept) return cache.put(file, kept);
            }
            // Fresh from the network, not from the HTTP cache of an older build.
            const response = await fetch(new Request(file, { cache: 'reload' }));
            if (!response.ok) throw new Error(`${file}: ${response.status}`);
            return cache.put(file, response);
        }));
        await cache.put(LIST, new Response(JSON.stringify(FILES), { headers: { 'Content-Type': 'application/json' } }));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

const scope = new URL(self.registration.scope);
self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    let file = url.pathname.slice(scope.pathname.length);
    // The page itself, by its folder's address or its name; the fragment never reaches here.
    if (file === '') file = 'index.html';
    if (!(file in FILES)) return;
    event.respondWith((async () => {
        // Caches that fail (storage full or denied): the network, as without a worker.
        const hit = await caches.open(CACHE).then((cache) => cache.match(file)).catch(() => undefined);
        return hit || fetch(request);
    })());
});
