// The web page against its two stand-ins, side by side in one run of
// headless Chromium (run.sh serves all three and sets the addresses): the
// faithful one (the site itself, its numbers from plain JavaScript instead
// of the core) and the plain one (standin.html, the fields alone):
// - first frame: from the start of the navigation to the first frame after
//   the results of the entries in the fragment are in the page, a fresh
//   browser context each time (nothing cached);
// - "Berechnen": from the click to the new results laid out, new entries
//   each time, over several pages (the medians of single pages lay between
//   3.7 and 8.3 ms), each long enough that its first, slower clicks do not
//   make the median;
// rounds take the pages in turn. Prints medians and ratios, the sizes of
// the page's files raw and compressed, then Lighthouse's figures for the
// page (VELMORA_LIGHTHOUSE; its mobile and desktop presets, the median of
// VELMORA_LIGHTHOUSE_RUNS runs each by performance).

import { chromium } from 'playwright';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [url, site] = [process.env.VELMORA_BENCH_URL, process.env.VELMORA_BENCH_SITE];
const rounds = Number(process.env.VELMORA_BENCH_ROUNDS || 15);
const clickPages = Number(process.env.VELMORA_BENCH_CLICK_PAGES || 6);
const clicks = Number(process.env.VELMORA_BENCH_CLICKS || 100);
const args = ['--disable-gpu'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium', args });

const pages = {
    page: `${url}index.html`, faithful: `${url}bench/faithful/index.html`, 'stand-in': `${url}bench/standin.html`,
};
const names = Object.keys(pages);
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
    // The time comes from the page itself; its load event may come later.
    await page.goto(address + entries, { waitUntil: 'commit', timeout: 120_000 });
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

const frame = Object.fromEntries(names.map((n) => [n, []]));
const calc = Object.fromEntries(names.map((n) => [n, []]));
const turn = (r) => names.map((_, i) => names[(i + r) % names.length]);
await firstFrame(pages.page); // warms the browser and the server, not counted
await firstFrame(pages.faithful);
for (let r = 0; r < rounds; ++r) {
    for (const name of turn(r)) frame[name].push(await firstFrame(pages[name]));
}
for (let r = 0; r < clickPages; ++r) {
    for (const name of turn(r)) calc[name].push(...await calculateTimes(pages[name]));
}
await browser.close();

// The page's own files (all but the artwork, the icons and the licences),
// raw, gzipped and brotli-compressed, as a host sends them.
function sizes() {
    const out = [];
    let [raw, gz, br] = [0, 0, 0];
    for (const e of fs.readdirSync(site, { withFileTypes: true })) {
        if (!e.isFile()) continue;
        const bytes = fs.readFileSync(path.join(site, e.name));
        const row = [e.name, bytes.length, zlib.gzipSync(bytes, { level: 9 }).length,
            zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
        out.push(row);
        raw += row[1]; gz += row[2]; br += row[3];
    }
    out.sort((a, b) => b[1] - a[1]);
    out.push(['all', raw, gz, br]);
    return out;
}

const f = (x) => x.toFixed(2).padStart(9);
console.log(`rounds: ${rounds} first frames; ${clickPages} pages of ${clicks} clicks each`);
console.log('                              page  faithful  stand-in  page/faithful  page/stand-in');
const row = (label, m) => {
    const [p, fa, st] = names.map((n) => median(m[n]));
    console.log(`${label} ${f(p)} ${f(fa)} ${f(st)}  ${(p / fa).toFixed(2).padStart(13)}  ${(p / st).toFixed(2).padStart(13)}`);
};
row('first frame, median ms ', frame);
row('"Berechnen", median ms ', calc);
console.log('\nthe page\'s files             raw      gzip    brotli');
for (const [name, raw, gz, br] of sizes()) {
    console.log(`${name.padEnd(26)} ${String(raw).padStart(8)}  ${String(gz).padStart(8)}  ${String(br).padStart(8)}`);
}

// Lighthouse, against the same Chromium; a run is a fresh profile.
const lighthouse = process.env.VELMORA_LIGHTHOUSE;
const lhRuns = Number(process.env.VELMORA_LIGHTHOUSE_RUNS || 3);
if (lighthouse) {
    console.log('\nLighthouse          perf  a11y  best   seo     FCP     LCP     TBT     CLS');
    for (const preset of ['mobile', 'desktop']) {
        const runs = [];
        for (let r = 0; r < lhRuns; ++r) {
            const flags = ['--headless=new', '--disable-gpu', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];
            const out = execFileSync(lighthouse, [pages.page.replace(/index\.html$/, ''), '--output=json', '--quiet',
                `--chrome-flags=${flags.join(' ')}`, ...(preset === 'desktop' ? ['--preset=desktop'] : [])],
            { env: { ...process.env, CHROME_PATH: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium' }, maxBuffer: 1 << 28 });
            const report = JSON.parse(out);
            const score = (c) => Math.round(report.categories[c].score * 100);
            const audit = (a) => report.audits[a].numericValue;
            runs.push({
                perf: score('performance'), a11y: score('accessibility'), best: score('best-practices'), seo: score('seo'),
                fcp: audit('first-contentful-paint'), lcp: audit('largest-contentful-paint'),
                tbt: audit('total-blocking-time'), cls: audit('cumulative-layout-shift'),
                failed: Object.values(report.audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id),
            });
        }
        runs.sort((a, b) => a.perf - b.perf);
        const print = (label, x) => console.log(`${label.padEnd(18)} ${String(x.perf).padStart(5)} ${String(x.a11y).padStart(5)} ${String(x.best).padStart(5)} ${String(x.seo).padStart(5)}  ${(x.fcp / 1000).toFixed(2).padStart(5)} s  ${(x.lcp / 1000).toFixed(2).padStart(5)} s  ${x.tbt.toFixed(0).padStart(4)} ms  ${x.cls.toFixed(3)}`);
        runs.forEach((x, i) => print(`${preset} run ${i + 1}`, x));
        const m = runs[runs.length >> 1];
        print(`${preset} median`, m);
        if (m.failed.length) console.log(`  ${preset} audits not passed: ${m.failed.join(' ')}`);
    }
}
