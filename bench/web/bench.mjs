// The web page against its stand-in, side by side in one run of headless
// Chromium (run.sh serves both and sets the addresses):
// - first frame: from the start of the navigation to the first frame after
//   the results of the entries in the fragment are in the page, a fresh
//   browser context each time (nothing cached);
// - "Berechnen": from the click to the new results laid out, new entries
//   each time, in one page;
// rounds alternate between the two pages. Prints medians and ratios, and
// the site's size gzipped.

import { chromium } from 'playwright';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [url, site] = [process.env.VELMORA_BENCH_URL, process.env.VELMORA_BENCH_SITE];
const rounds = Number(process.env.VELMORA_BENCH_ROUNDS || 15);
const clicks = Number(process.env.VELMORA_BENCH_CLICKS || 100);
const args = ['--disable-gpu'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium', args });

const pages = { page: `${url}index.html`, 'stand-in': `${url}bench/standin.html` };
const entries = '#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1';

async function firstFrame(address) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.addInitScript(() => {
        new MutationObserver((_, observer) => {
            if (document.documentElement.dataset.ready !== 'true') return;
            observer.disconnect();
            requestAnimationFrame(() => { window.firstFrame = performance.now(); });
        }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
    });
    await page.goto(address + entries);
    await page.waitForFunction(() => window.firstFrame !== undefined, null, { timeout: 120_000 });
    const t = await page.evaluate(() => window.firstFrame);
    await context.close();
    return t;
}

async function calculateTimes(address) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(address);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const times = await page.evaluate(async (n) => {
        const inputs = [...document.querySelectorAll('input[type=text]')].slice(0, 5);
        const button = document.querySelector('button.calculate');
        const outputs = [...document.querySelectorAll('output')];
        const out = [];
        for (let i = 0; i < n; ++i) {
            inputs.forEach((e, k) => { e.value = String((i * 7 + k * 13) % 997); });
            await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
            const t0 = performance.now();
            button.click();
            void outputs[outputs.length - 1].getBoundingClientRect().height; // laid out
            out.push(performance.now() - t0);
        }
        return out;
    }, clicks);
    await context.close();
    return times;
}

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

const frame = { page: [], 'stand-in': [] };
const calc = { page: [], 'stand-in': [] };
await firstFrame(pages.page); // warms the browser and the server, not counted
for (let r = 0; r < rounds; ++r) {
    const order = r % 2 ? ['stand-in', 'page'] : ['page', 'stand-in'];
    for (const name of order) frame[name].push(await firstFrame(pages[name]));
}
for (let r = 0; r < 3; ++r) {
    for (const name of r % 2 ? ['stand-in', 'page'] : ['page', 'stand-in']) {
        calc[name].push(...await calculateTimes(pages[name]));
    }
}
await browser.close();

function gzipSizes(dir) {
    let all = 0;
    let artwork = 0;
    const walk = (d) => {
        for (const e of fs.readdirSync(d, { withFileTypes: true })) {
            const p = path.join(d, e.name);
            if (e.isDirectory()) { walk(p); continue; }
            const n = zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
            all += n;
            if (path.relative(site, p).startsWith('artwork')) artwork += n;
        }
    };
    walk(dir);
    return { all, artwork };
}

const f = (x) => x.toFixed(2).padStart(8);
console.log(`rounds: ${rounds} first frames, ${3 * clicks} clicks per page`);
console.log('                              page  stand-in   ratio');
const ff = [median(frame.page), median(frame['stand-in'])];
console.log(`first frame, median ms   ${f(ff[0])}  ${f(ff[1])}  ${(ff[0] / ff[1]).toFixed(2)}`);
const cc = [median(calc.page), median(calc['stand-in'])];
console.log(`"Berechnen", median ms   ${f(cc[0])}  ${f(cc[1])}  ${(cc[0] / cc[1]).toFixed(2)}`);
const wasm = zlib.gzipSync(fs.readFileSync(path.join(site, 'velmora.wasm')), { level: 9 }).length;
const size = gzipSizes(site);
console.log(`site gzipped: ${(size.all / 1024).toFixed(1)} kB, without the artwork ${((size.all - size.artwork) / 1024).toFixed(1)} kB (velmora.wasm ${(wasm / 1024).toFixed(1)} kB)`);
