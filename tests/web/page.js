// The page as a user works it, for the tests: by roles and labels; the
// tests' own `test`, and the site built again as a release.

import { test as base, expect } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { TIERS, LEVELS, CHAINS, findLayoutProblems } from './figures.js';

export { expect };

// Every test: a report of the page's security policy, from any page it
// opens (in its context, or in one of browser.newPage()), fails it.
export const test = base.extend({
    context: async ({ context, browser }, use) => {
        const reports = [];
        const watch = async (c) => {
            await c.exposeBinding('velmoraPolicyReport', (_, report) => { reports.push(report); });
            await c.addInitScript(() => {
                document.addEventListener('securitypolicyviolation', (e) => {
                    self.velmoraPolicyReport(`${e.effectiveDirective} refused ${e.blockedURI || e.sample} (${e.sourceFile}:${e.lineNumber})`);
                });
            });
        };
        await watch(context);
        const newPage = browser.newPage;
        browser.newPage = async (...options) => {
            const page = await newPage.apply(browser, options);
            await watch(page.context());
            return page;
        };
        try {
            await use(context);
        } finally {
            browser.newPage = newPage;
        }
        expect(reports, 'reports of the page\'s security policy').toEqual([]);
    },
});

export { TIERS, LEVELS } from './figures.js';
export const EXPANSION = 'Angabe zum benötigten Material bei Expansion';

// Uncaught exceptions and console errors of a page, collected from its start.
export function watchErrors(page) {
    const errors = [];
    page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    return errors;
}

export async function open(page, address = '/') {
    await page.goto(address);
    await expect(page.locator('html[data-ready="true"]')).toBeAttached();
}

export const calculator = (page) => page.getByRole('tabpanel', { name: 'Rechner' });
export const taxPage = (page) => page.getByRole('tabpanel', { name: 'Steuer-Einnahmen' });
export const entryOf = (page, tier) => page.getByRole('textbox', { name: tier, exact: true });
export const expansionWindow = (page) => page.getByRole('dialog', { name: EXPANSION });
export const errorBox = (page) => page.getByRole('alertdialog', { name: 'Velmora' });

// Mode (0 "Häuser", 1 "Einwohner") and up to five entries, then "Berechnen".
export async function calculate(page, mode, entries = []) {
    await page.getByRole('tab', { name: 'Rechner' }).click();
    await page.getByRole('radio', { name: mode === 0 ? 'Häuser' : 'Einwohner', exact: true }).check();
    for (let k = 0; k < entries.length; ++k) await entryOf(page, TIERS[k]).fill(entries[k]);
    await calculator(page).getByRole('button', { name: 'Berechnen' }).click();
}

export async function chooseTax(page, levels, run = true) {
    await page.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    for (let k = 0; k < 5; ++k) {
        await page.getByRole('group', { name: `Steuerniveau der ${TIERS[k]}` })
            .getByRole('radio', { name: LEVELS[levels[k]] }).check();
    }
    if (run) await taxPage(page).getByRole('button', { name: 'Berechnen' }).click();
}

// The expansion window: boxes to tick (the others unticked), islands and
// market houses, "Berechnen"; the window stays open.
export async function expand(page, ticked, islands, markets) {
    const window = expansionWindow(page);
    if (!await window.isVisible()) {
        await page.getByRole('tab', { name: 'Rechner' }).click();
        await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
    }
    for (const name of CHAINS) await window.getByRole('checkbox', { name }).setChecked(ticked.includes(name));
    await window.getByRole('textbox', { name: 'Anzahl der zu besiedelnden Inseln' }).fill(islands);
    await window.getByRole('textbox', { name: 'Anzahl der Markthäuser' }).fill(markets);
    await window.getByRole('button', { name: 'Berechnen' }).click();
    return window;
}

export async function closeWindow(window) {
    await window.getByRole('button', { name: 'Schließen' }).click();
    await expect(window).toBeHidden();
}

// The box's text, or null without a box; OK closes it.
export async function dismissBox(page) {
    const box = errorBox(page);
    if (!await box.isVisible()) return null;
    const text = await box.getByRole('paragraph').textContent();
    await box.getByRole('button', { name: 'OK' }).click();
    await expect(box).toBeHidden();
    return text;
}

// Every result the page shows, shown or in a closed window: field -> text.
export async function results(page) {
    const found = {};
    for (const node of await page.getByRole('status', { includeHidden: true }).all()) {
        found[await node.evaluate((e) => e.id)] = await node.textContent();
    }
    return found;
}

// What a screen shows besides the numbers: the tax command's state.
export const taxEnabled = (page) => page.getByRole('tabpanel', { name: 'Steuer-Einnahmen', includeHidden: true })
    .getByRole('button', { name: 'Berechnen', includeHidden: true }).evaluate((b) => !b.disabled);

// The address is written a moment after the results; this waits past that.
export async function settled(page) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(() => setTimeout(done, 0), 0))));
}

// What a user would see wrong in the shown part of the page (figures.js).
export const layoutProblems = (page, root = '#app') => page.evaluate(findLayoutProblems, root);

// The whole page as a picture. A full-page capture drops the touch
// emulation, and with it the coarse pointer's look: a screen as high as the
// page keeps it.
export async function screenshotWhole(page, file) {
    const size = page.viewportSize();
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.setViewportSize({ width: size.width, height: Math.max(height, size.height) });
    await page.screenshot({ path: file });
    await page.setViewportSize(size);
}

// --- releases ---------------------------------------------------------------

const SITE = process.env.VELMORA_WEB_SITE;
const OUT = process.env.VELMORA_WEB_OUT;

// The site built again from the sources with changes, by the build's own
// script as the real build runs it: a style sheet that names its build,
// and with `wasm` a core with other bytes (a custom section added), so
// that the module and the scripts that name it get new names too. The
// files of the build before go, as they do when a host is updated.
export function buildAgain(site, { wasm = false } = {}) {
    const repo = process.env.VELMORA_WEB_REPO;
    const build = process.env.VELMORA_WEB_BUILD;
    const source = path.join(OUT, 'source-b');
    fs.rmSync(source, { recursive: true, force: true });
    fs.cpSync(path.join(repo, 'web/site'), source, { recursive: true });
    fs.appendFileSync(path.join(source, 'velmora.css'), ':root { --build: "B"; }\n');
    let module = path.join(build, 'web/module');
    if (wasm) {
        const other = path.join(OUT, 'module-b');
        fs.rmSync(other, { recursive: true, force: true });
        fs.cpSync(module, other, { recursive: true });
        // Section 0 (custom) of 2 bytes: a name of 1 byte, "B".
        fs.appendFileSync(path.join(other, 'velmora.wasm'), Buffer.from([0, 2, 1, 0x42]));
        module = other;
    }
    execFileSync(process.execPath, [path.join(repo, 'web/prerender.mjs'), source,
        module, path.join(build, 'web/velmora_layout.js'), site]);
}
export const buildName = (page) => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--build').trim());

// The files of the build in a site folder, as its sw.js lists them.
export function filesOf(site) {
    return JSON.parse(fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const FILES = (\{[\s\S]*?\});/)[1]);
}

// A copy of the served site (the copies of other tests left out).
export function copySite(to) {
    fs.rmSync(to, { recursive: true, force: true });
    fs.cpSync(SITE, to, {
        recursive: true, filter: (f) => path.dirname(f) !== SITE || !fs.existsSync(path.join(f, 'sw.js')),
    });
    return to;
}

export async function installed(page) {
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await expect.poll(() => page.evaluate(() => !!navigator.serviceWorker.controller)).toBe(true);
}

// self.velmoraTakenOver, in every page started from now on: resolved when
// a worker takes the page over.
export async function watchTakeOver(page) {
    await page.addInitScript(() => {
        self.velmoraTakenOver = new Promise((resolve) => {
            navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
        });
    });
}
