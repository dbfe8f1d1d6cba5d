// Offline: the site's own files, as the build lists them below (written in
// by the build: so every build changes this file's bytes, and the browser,
// which compares them at every start, installs the new worker). A cache per
// copy of the site, named by its scope and the build: two copies on one host
// keep their own. An update fetches only the files whose hash changed and
// takes the others from the previous cache; once complete, the new worker
// takes over at once: the next start of the page, or the next reload, shows
// the new build. A page that started under an older build goes on getting
// that build's files (by their hashed names) from its cache, which stays
// while such a page is open.

const BUILD = '';
const FILES = {};

const PREFIX = `velmora ${self.registration.scope} `;
const CACHE = PREFIX + BUILD;
const LIST = 'velmora-files.json'; // the cached build's FILES, kept in its cache
const OLDER = 'velmora-older.json'; // the older builds' caches and the pages open when this build took over
const OWN_PAGES = 'velmora-own-pages.json'; // the pages this build started
const HASHED = /-[0-9a-f]{12}\.[a-z]+$/; // app-0123456789ab.js: a name that only one build has
const scope = new URL(self.registration.scope);

const json = (value) => new Response(JSON.stringify(value), { headers: { 'Content-Type': 'application/json' } });
// A response with these bytes (as decoded by fetch) and the other's status and headers.
function copy(response, body) {
    const headers = new Headers(response.headers);
    headers.delete('Content-Encoding');
    headers.delete('Content-Length');
    return new Response(body, { status: response.status, statusText: response.statusText, headers });
}
const digest = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
    .map((b) => b.toString(16).padStart(2, '0')).join('').slice(0, 16);
const otherCaches = async () => (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
const pagesInScope = async () => (await self.clients.matchAll({ includeUncontrolled: true, type: 'window' }))
    .filter((client) => client.url.startsWith(scope.href));

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        const previous = [];
        for (const name of await otherCaches()) {
            const list = await caches.match(LIST, { cacheName: name });
            if (list) previous.push([name, await list.json()]);
        }
        await Promise.all(Object.entries(FILES).map(async ([file, hash]) => {
            for (const [old, list] of previous) {
                const kept = list[file] === hash && await caches.match(file, { cacheName: old });
                // A worker before this one kept the page as a host redirected
                // it (/index.html to its folder): a navigation refuses an
                // answer marked redirected, so only its bytes are kept.
                if (kept) return cache.put(file, kept.redirected ? copy(kept, await kept.blob()) : kept);
            }
            // Fresh from the network, not from the HTTP cache of an older
            // build; and this build's bytes, not an older page that a host's
            // edge still serves: else this worker fails, the old one stays,
            // and the next start tries again.
            const response = await fetch(new Request(file, { cache: 'reload' }));
            if (!response.ok) throw new Error(`${file}: ${response.status}`);
            const bytes = await response.arrayBuffer();
            if (await digest(bytes) !== hash) throw new Error(`${file}: not the bytes of this build`);
            return cache.put(file, copy(response, bytes));
        }));
        await cache.put(LIST, json(FILES));
        await self.skipWaiting();
    })());
});

// The older builds' caches go once every page open is one that this build
// started (checked at the requests that follow). Where the browser does not
// say which page a navigation starts: once none of the pages open when this
// build took over is left.
const TRACKED = 'resultingClientId' in FetchEvent.prototype;
let ownPages = null; // ids of the pages this build started, kept in its cache
async function startedHere(id) {
    const cache = await caches.open(CACHE);
    if (!ownPages) {
        const listed = await cache.match(OWN_PAGES);
        ownPages = new Set(listed ? await listed.json() : []);
    }
    const open = new Set((await pagesInScope()).map((page) => page.id));
    for (const known of ownPages) if (!open.has(known)) ownPages.delete(known);
    ownPages.add(id);
    await cache.put(OWN_PAGES, json([...ownPages]));
}
let tidy = null; // the check under way
function forgetOlderBuilds() {
    tidy ??= (async () => {
        const cache = await caches.open(CACHE);
        const recorded = await cache.match(OLDER); // written once this build takes over
        if (!recorded) return;
        const older = await recorded.json();
        const present = new Set(await otherCaches());
        if (!older.caches.some((name) => present.has(name))) return;
        const fromBefore = new Set(older.pages);
        const olderPageOpen = async () => {
            const listed = await cache.match(OWN_PAGES); // a page may have started meanwhile
            const own = new Set(listed ? await listed.json() : []);
            return (await pagesInScope()).some(TRACKED ? (page) => !own.has(page.id) : (page) => fromBefore.has(page.id));
        };
        // A page just left is listed a moment longer.
        for (let check = 0; await olderPageOpen(); ++check) {
            if (check === 5) return;
            await new Promise((resolve) => { setTimeout(resolve, 1000); });
        }
        await Promise.all(older.caches.map((name) => caches.delete(name)));
    })().finally(() => { tidy = null; });
    return tidy;
}

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        // Every page open now started under an older build, or came from the
        // network. A newer build that installs later keeps its cache.
        const older = { caches: await otherCaches(), pages: (await pagesInScope()).map((page) => page.id) };
        await (await caches.open(CACHE)).put(OLDER, json(older));
        await forgetOlderBuilds();
        await self.clients.claim();
    })());
});

// By a hashed name, one build's file is every build's.
async function fromOlderBuild(file) {
    for (const name of await otherCaches()) {
        // Not caches.open(), which would make anew a cache deleted meanwhile.
        const hit = await caches.match(file, { cacheName: name });
        if (hit) return hit;
    }
    return null;
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    let file = url.pathname.slice(scope.pathname.length);
    // The page itself, by its folder's address or its name; the fragment never reaches here.
    if (file === '') file = 'index.html';
    const ours = file in FILES;
    // A file of another build: asked for by a page that started under it.
    if (!ours && !HASHED.test(file)) return;
    const started = request.mode === 'navigate' && event.resultingClientId;
    event.waitUntil((started ? startedHere(started) : Promise.resolve()).then(forgetOlderBuilds));
    event.respondWith((async () => {
        // Caches that fail (storage full or denied): the network, as without a worker.
        const hit = await (ours ? caches.open(CACHE).then((cache) => cache.match(file)) : fromOlderBuild(file))
            .catch(() => undefined);
        return hit || fetch(request);
    })());
});
