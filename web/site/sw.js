// Offline: the whole site is cached at installation, under a cache named
// after the build. sw-files.js, written by the build, holds that name (a hash
// of every file of the site) and the list of files; a new build changes it,
// the browser then installs this worker anew, and the old cache is dropped
// once the new one is complete.

importScripts('sw-files.js'); // self.VELMORA_BUILD, self.VELMORA_FILES

const CACHE = `velmora-${self.VELMORA_BUILD}`;

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        // Fresh from the network, not from the HTTP cache of an older build.
        await cache.addAll(self.VELMORA_FILES.map((f) => new Request(f, { cache: 'reload' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith('velmora-') && name !== CACHE) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        // The fragment never reaches the server; the page is the same file.
        const hit = await cache.match(request, { ignoreSearch: true });
        return hit || fetch(request);
    })());
});
