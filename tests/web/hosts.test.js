// The page on hosts as they are, each played by the test server
// (serve.py's host options) on a copy of the site: visited, visited again
// online and offline, and a new build published to it; and a release that
// lands while a page is starting.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
    test, expect, open, calculator, buildAgain, buildName, copySite, filesOf, installed, watchTakeOver,
} from './page.js';

const OUT = process.env.VELMORA_WEB_OUT;
const REPO = process.env.VELMORA_WEB_REPO;
const ROAD = '#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1';

// A server of its own (and so an origin of its own) on a copy of the site.
async function host(name, options) {
    const folder = path.join(OUT, `host-${name}`);
    const site = copySite(path.join(folder, 'site'));
    const portFile = path.join(folder, 'port');
    const server = spawn('/usr/bin/python3', [path.join(REPO, 'tests/web/serve.py'), site, portFile, ...options],
        { stdio: ['ignore', 'inherit', 'inherit'] });
    await expect.poll(() => (fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8') : '')).toMatch(/^\d+$/);
    const base = options.includes('--base') ? options[options.indexOf('--base') + 1] : '/';
    return {
        site,
        url: `http://127.0.0.1:${fs.readFileSync(portFile, 'utf8')}${base}`,
        close() {
            server.kill();
            fs.rmSync(folder, { recursive: true, force: true });
        },
    };
}

// The page has the road's results, and every hashed file it loaded is one
// of the build's: no page mixes two builds.
async function showsRoad(page, files) {
    await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    const hashed = loaded.map((p) => p.slice(p.lastIndexOf('/') + 1)).filter((f) => /-[0-9a-f]{12}\./.test(f));
    expect(hashed.length).toBeGreaterThanOrEqual(5);
    expect(hashed.filter((f) => !(f in files))).toEqual([]);
}

const HOSTS = [
    ['/index.html redirected to the folder\'s address', 'pretty', ['--pretty']],
    ['the site under a sub-path', 'sub-path', ['--base', '/velmora/']],
    ['the page and sw.js cacheable for 10 minutes', 'max-age', ['--max-age', '600']],
    ['the wasm without its type', 'wasm-type', ['--wasm-type', 'application/octet-stream']],
    ['its headers from _headers, /index.html redirected', 'headers', ['--headers', '--pretty']],
];

test.describe('hosts as they are: every visit works, online and offline, and a release arrives', () => {
    for (const [title, name, options] of HOSTS) {
        test(title, name === 'sub-path' ? { tag: '@below-checkout' } : {}, async ({ page, context }) => {
            const served = await host(name, options);
            try {
                const filesA = filesOf(served.site);
                await watchTakeOver(page);
                await open(page, served.url + ROAD);
                await showsRoad(page, filesA);
                await installed(page);
                // Again, from the worker: by the folder's address and by the page's name.
                for (const address of ['', 'index.html']) {
                    await page.goto('about:blank');
                    await open(page, served.url + address + ROAD);
                    await showsRoad(page, filesA);
                    expect(await page.evaluate(() => !!navigator.serviceWorker.controller)).toBe(true);
                }
                await context.setOffline(true);
                await page.goto('about:blank');
                await open(page, served.url + ROAD);
                await showsRoad(page, filesA);
                await context.setOffline(false);

                // A release: it takes over at the next start, the reload after shows it.
                buildAgain(served.site);
                const filesB = filesOf(served.site);
                await page.goto('about:blank');
                await open(page, served.url + ROAD);
                expect(await buildName(page)).toBe('');
                await page.evaluate(() => self.velmoraTakenOver);
                await page.reload();
                await expect(page.locator('html[data-ready="true"]')).toBeAttached();
                expect(await buildName(page)).toBe('"B"');
                await showsRoad(page, filesB);
                await context.setOffline(true);
                await page.goto('about:blank');
                await open(page, served.url + ROAD);
                expect(await buildName(page)).toBe('"B"');
                await showsRoad(page, filesB);
            } finally {
                await context.setOffline(false);
                served.close();
            }
        });
    }
});

test('a page that starts while a new build takes over gets its own build\'s files', { tag: '@below-checkout' }, async ({ context }) => {
    const served = await host('starting', []);
    try {
        const filesA = filesOf(served.site);
        const first = await context.newPage();
        await open(first, served.url);
        await installed(first);

        // Build B replaces every file that names the core; A's are gone from
        // the host, and from the browser's HTTP cache (as once their
        // max-age has passed, or the browser has made room).
        buildAgain(served.site, { wasm: true });
        await (await context.newCDPSession(first)).send('Network.clearBrowserCache');
        await first.close();
        const page = await context.newPage();
        // The next start asks for its core only once B's worker has taken
        // it over: the worker that then answers is B's.
        await page.addInitScript(() => {
            const fetch = self.fetch;
            const takenOver = new Promise((resolve) => {
                navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
            });
            self.fetch = (url, ...rest) => (/\.wasm$/.test(String(url))
                ? takenOver.then(() => fetch(url, ...rest)) : fetch(url, ...rest));
        });
        await open(page, served.url + ROAD);
        expect(await buildName(page)).toBe('');
        await showsRoad(page, filesA);
        // A's cache stays while A's page is open, and goes with it.
        expect(await page.evaluate(() => caches.keys())).toHaveLength(2);
        await page.close();
        const next = await context.newPage();
        await open(next, served.url + ROAD);
        expect(await buildName(next)).toBe('"B"');
        await showsRoad(next, filesOf(served.site));
        await expect.poll(() => next.evaluate(() => caches.keys())).toHaveLength(1);
    } finally {
        served.close();
    }
});
