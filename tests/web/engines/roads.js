// Every road a user takes through the page, written once for any engine
// (drivers.js): each road gets a driver D and the run's context and throws
// on the first difference. Figures come from the native core
// (../figures.js), as in the Playwright suite.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import {
    TIERS, LEVELS, CHAINS, MATERIALS, EXPANSION_FIGURES, CASES, caseNamed, reference, referenceFile,
    findLayoutProblems,
} from '../figures.js';
import { waitFor } from './drivers.js';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const WCAG = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const ROAD_LINK = '#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1';

// Runs inside the page: the one visible control that a user finds by its
// role and name, inside the one before it in STEPS ([role, name] pairs),
// marked so that the driver can act on it natively. Names as a screen
// reader gives them: aria-label, aria-labelledby, the label, the text.
function mark(steps, includeHidden) {
    const ROLES = {
        button: 'button:not([role])', tab: '[role=tab]', tabpanel: '[role=tabpanel]', radio: 'input[type=radio]',
        checkbox: 'input[type=checkbox]', textbox: 'input[type=text], textarea', group: 'fieldset, [role=group]',
        dialog: 'dialog', status: 'output',
    };
    const nameOf = (e) => {
        if (e.getAttribute('aria-label')) return e.getAttribute('aria-label');
        const by = e.getAttribute('aria-labelledby');
        if (by) return by.split(' ').map((id) => document.getElementById(id).textContent).join(' ');
        const label = e.id && document.querySelector(`label[for="${e.id}"]`);
        return (label || e).textContent;
    };
    let scope = document;
    for (const [role, name] of steps) {
        const found = [...scope.querySelectorAll(ROLES[role])].filter((e) => nameOf(e).trim() === name
            && (includeHidden || e.checkVisibility()));
        if (found.length !== 1) throw new Error(`${found.length} × ${role} "${name}"`);
        [scope] = found;
    }
    window.__roadMarks = (window.__roadMarks || 0) + 1;
    scope.dataset.road = window.__roadMarks;
    return `[data-road="${window.__roadMarks}"]`;
}

// What a user does and reads, over any driver.
class User {
    constructor(d) {
        this.d = d;
    }

    find(steps, includeHidden = false) {
        return this.d.run(mark, steps, includeHidden);
    }

    async click(...steps) {
        await this.d.click(await this.find(steps));
    }

    async fill(steps, text) {
        await this.d.fill(await this.find(steps), text);
    }

    // Ticks a box or chooses a radio button, unless it is already.
    async check(...steps) {
        const selector = await this.find(steps);
        if (!await this.d.run((s) => document.querySelector(s).checked, selector)) await this.d.click(selector);
    }

    // Every result the page holds, shown or in a closed window: field -> text.
    results() {
        return this.d.run(() => Object.fromEntries([...document.querySelectorAll('output')].map((o) => [o.id, o.textContent])));
    }

    async text(steps) {
        return this.d.run((s) => document.querySelector(s).textContent, await this.find(steps, true));
    }

    tab(name) {
        return this.click(['tab', name]);
    }

    async calculate(c) {
        await this.tab('Rechner');
        await this.check(['radio', c.mode === 0 ? 'Häuser' : 'Einwohner']);
        for (let k = 0; k < 5; ++k) await this.fill([['textbox', TIERS[k]]], c.entries[k]);
        await this.click(['tabpanel', 'Rechner'], ['button', 'Berechnen']);
    }

    async tax(levels) {
        await this.tab('Steuer-Einnahmen');
        for (let k = 0; k < 5; ++k) await this.check(['group', `Steuerniveau der ${TIERS[k]}`], ['radio', LEVELS[levels[k]]]);
        await this.click(['tabpanel', 'Steuer-Einnahmen'], ['button', 'Berechnen']);
    }

    // The box's message once it shows, or null.
    async boxText() {
        const open = await this.d.run(() => document.getElementById('error-box').open);
        return open ? this.d.run(() => document.getElementById('error-text').textContent) : null;
    }

    async waitForBox() {
        return waitFor('the error box', () => this.boxText());
    }

    async boxClosed() {
        await waitFor('the box to close', async () => await this.boxText() === null);
    }

    materials() {
        return Promise.all(MATERIALS.map((m) => this.text([['dialog', 'Angabe zum benötigten Material bei Expansion'], ['status', m]])));
    }

    async openExpansion() {
        await this.tab('Rechner');
        await this.click(['button', 'Bedarf an Material zur Expansion']);
    }

    layoutProblems(root = '#app') {
        return this.d.run(findLayoutProblems, root);
    }

    // What the address's fragment holds once the page wrote it.
    address() {
        return this.d.run(() => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(location.href), 50))));
    }

    async axe() {
        if (!await this.d.run(() => 'axe' in window)) await this.d.runSource(AXE);
        return this.d.run((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } })
            .then((r) => ({
                violations: r.violations.map((v) => `${v.id} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
                passes: r.passes.map((p) => p.id),
            })), WCAG);
    }
}

async function ready(d, address = '/') {
    const state = await d.open(address);
    assert.equal(state, 'ready', `the page at ${address} did not start`);
    return new User(d);
}

// Each road: [name, function (d, run)]. run: { engine, screenshots, host }
// (host.stop() / host.start(): the host gone and back, for offline).
export const ROADS = [
    ['every case of the table against the native core: fields, box, report bytes', async (d) => {
        for (const c of CASES) {
            const want = reference(c.name);
            const u = await ready(d);
            await u.calculate(c);
            if (want.error) {
                assert.equal(await u.waitForBox(), `${want.error}.`, c.name);
                await u.click(['dialog', 'Velmora'], ['button', 'OK']);
                await u.boxClosed();
            } else {
                assert.equal(await u.boxText(), null, c.name);
                await u.tax(c.levels);
            }
            const shown = await u.results();
            const compared = Object.keys(shown).filter((id) => id in want.fields);
            // Consumption 9, buildings 24, tax 6.
            assert.equal(compared.length, 39, c.name);
            for (const id of compared) assert.equal(shown[id], want.fields[id], `${c.name}: ${id}`);
            await u.tab('Rechner');
            const saved = await d.download(await u.find([['button', 'Datei speichern']]));
            assert.equal(saved.name, 'Velmora_Verbrauch.txt');
            assert.ok(saved.bytes.equals(referenceFile(c.name)), `${c.name}: the report's bytes`);
        }
    }],

    ['the report before any calculation', async (d) => {
        const u = await ready(d);
        const saved = await d.download(await u.find([['button', 'Datei speichern']]));
        assert.equal(saved.bytes.length, 858);
        assert.ok(saved.bytes.equals(referenceFile('initial')));
    }],

    ['the error box: its text, the keyboard, the fields kept', async (d) => {
        const u = await ready(d);
        await u.calculate(caseNamed('road'));
        const food = await u.text([['status', 'Nahrung']]);
        await u.fill([['textbox', 'Bürger']], 'abc');
        await u.click(['tabpanel', 'Rechner'], ['button', 'Berechnen']);
        assert.equal(await u.waitForBox(), "'abc' is not a valid integer value.");
        assert.equal(await d.run(() => document.activeElement.textContent), 'OK');
        if (d.keysActivate) await d.press('Enter');
        else await u.click(['dialog', 'Velmora'], ['button', 'OK']);
        await u.boxClosed();
        assert.equal(await d.run(() => document.activeElement.textContent), 'Berechnen');
        assert.equal(await u.text([['status', 'Nahrung']]), food);
        // The expansion window: an empty islands entry; Escape closes the box, the window stays.
        await u.openExpansion();
        const window = ['dialog', 'Angabe zum benötigten Material bei Expansion'];
        await u.fill([window, ['textbox', 'Anzahl der zu besiedelnden Inseln']], '');
        await u.click(window, ['button', 'Berechnen']);
        assert.equal(await u.waitForBox(), "'' is not a valid integer value.");
        if (d.keysActivate) await d.press('Escape');
        else await u.click(['dialog', 'Velmora'], ['button', 'OK']);
        await u.boxClosed();
        assert.equal(await d.run(() => document.getElementById('Form3').open), true);
    }],

    ['the windows: production chains and expansion materials', async (d) => {
        const u = await ready(d);
        await u.click(['button', 'Produktionsketten']);
        const chains = ['dialog', 'Produktionsketten'];
        const list = await d.run((s) => document.querySelector(s).value, await u.find([chains, ['textbox', 'Produktionsketten']]));
        assert.equal(list.split('\n').length, 20);
        assert.equal(list.split('\n')[0], 'Holzfäller 3t');
        await u.click(chains, ['button', 'Schließen']);

        await u.calculate(caseNamed('thousand'));
        await u.openExpansion();
        const window = ['dialog', 'Angabe zum benötigten Material bei Expansion'];
        assert.deepEqual(await u.materials(), EXPANSION_FIGURES.opened);
        await u.click(window, ['button', 'Berechnen']);
        assert.deepEqual(await u.materials(), EXPANSION_FIGURES.firstEntries);
        for (const c of CHAINS) await u.check(window, ['checkbox', c]);
        await u.click(window, ['button', 'Berechnen']);
        assert.deepEqual(await u.materials(), EXPANSION_FIGURES.everyChain);
        await u.click(window, ['button', 'Schließen']);
        await u.openExpansion();
        assert.deepEqual(await u.materials(), EXPANSION_FIGURES.everyChain);
    }],

    ['a link opens with the same results', async (d) => {
        const u = await ready(d);
        await u.calculate(caseNamed('road'));
        await u.tax([2, 1, 0, 1, 2]);
        await u.openExpansion();
        const window = ['dialog', 'Angabe zum benötigten Material bei Expansion'];
        await u.check(window, ['checkbox', 'Stoffe']);
        await u.fill([window, ['textbox', 'Anzahl der Markthäuser']], '2');
        await u.click(window, ['button', 'Berechnen']);
        // The address follows once the results are shown.
        const link = await waitFor('the address', async () => {
            const address = await u.address();
            return /Form3\.Edit2=2/.test(new URL(address).hash) && address;
        });
        const before = await u.results();
        const again = await ready(d, link);
        assert.deepEqual(await again.results(), before);
        assert.equal(await again.address(), link);
    }],

    ['the service worker: installed, then offline', async (d, run) => {
        await ready(d);
        if (!await d.run(() => 'serviceWorker' in navigator)) {
            run.note('no service worker in this engine: the page works online only');
            return;
        }
        await d.run(() => navigator.serviceWorker.ready.then(() => true));
        await waitFor('the worker to control the page', () => d.run(() => !!navigator.serviceWorker.controller));
        run.host.stop();
        try {
            const offline = await ready(d, `/${ROAD_LINK}`);
            assert.equal(await offline.text([['status', 'Nahrung']]), '3,336');
            assert.equal(await d.run(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0)), true);
        } finally {
            await run.host.start();
        }
    }],

    // The roads fail on any report of the page's policy; this one shows that
    // the engine holds the page to it: what it forbids is refused (an
    // inline script, eval from a task of the page's own), and then reported.
    ['the page\'s security policy is in force', async (d, run) => {
        const u = await ready(d, `/${ROAD_LINK}`);
        assert.equal(await u.text([['status', 'Nahrung']]), '3,336');
        const tried = await d.run(() => new Promise((done) => {
            const seen = window.__policyProbe = [];
            addEventListener('securitypolicyviolation', (e) => seen.push(e.disposition || 'enforce'));
            const inline = document.createElement('script');
            inline.textContent = 'self.__inlineRan = true';
            document.head.append(inline);
            setTimeout(() => {
                let evaluated;
                try {
                    evaluated = String(eval('1'));
                } catch (e) {
                    evaluated = e.name;
                }
                done({ inline: self.__inlineRan ? 'ran' : 'refused', eval: evaluated });
            });
        }));
        assert.deepEqual(tried, { inline: 'refused', eval: 'EvalError' });
        const seen = await waitFor('both refusals reported', async () => {
            const s = await d.run(() => window.__policyProbe);
            return s.filter((x) => x === 'enforce').length >= 2 && s;
        });
        assert.equal(seen.filter((x) => x === 'enforce').length, 2);
        // A page that came through the host (not from the worker) carries the
        // same policy report-only too: its reports reach the host.
        const copies = seen.filter((x) => x === 'report').length;
        await waitFor('the reports at the host', () => run.host.reports.length >= copies);
        const taken = [...await d.takeErrors(), ...run.host.takeReports()];
        assert.deepEqual(taken.filter((e) => !/^policy violation|Content.Security.Policy/i.test(e)), []);
        assert.ok(taken.length >= 2, 'the refusals among the page\'s errors');
        await u.calculate(caseNamed('thousand'));
        assert.equal(await u.text([['status', 'Nahrung']]), '40');
    }],

    ['narrow and wide: every text whole, nothing overlapping; screenshots', async (d, run) => {
        for (const [width, height] of [[360, 740], [1280, 800]]) {
            await d.resize(width, height);
            const u = await ready(d);
            await u.calculate(caseNamed('thousand'));
            for (const [tab, file] of [['Rechner', 'rechner'], ['Steuer-Einnahmen', 'steuer']]) {
                await u.tab(tab);
                if (file === 'steuer') await u.click(['tabpanel', 'Steuer-Einnahmen'], ['button', 'Berechnen']);
                assert.deepEqual(await u.layoutProblems(), [], `${width} × ${height}, ${tab}`);
                await d.screenshot(path.join(run.screenshots, `${run.engine}-${file}-${width}x${height}.png`));
            }
        }
        await d.resize(1280, 800);
    }],

    // The windows and the box are checked here too, on the way: whole texts,
    // nothing overlapping, and a screenshot of the screen as it shows them.
    ['axe-core, WCAG 2.2 A and AA: no violation on any view, wide and narrow; the windows whole', async (d, run) => {
        for (const [width, height] of [[1280, 800], [360, 740]]) {
            await d.resize(width, height);
            const u = await ready(d);
            const window = ['dialog', 'Angabe zum benötigten Material bei Expansion'];
            const views = [
                ['rechner', () => u.calculate({ mode: 0, entries: ['1000', '1000', '1000', '1000', '1000'] })],
                ['steuer', () => u.tax([1, 1, 1, 1, 1])],
                ['produktionsketten', '#Form2', async () => {
                    await u.tab('Rechner');
                    await u.click(['button', 'Produktionsketten']);
                }],
                ['expansion', '#Form3', async () => {
                    await u.click(['dialog', 'Produktionsketten'], ['button', 'Schließen']);
                    await u.openExpansion();
                    await u.check(window, ['checkbox', 'Parfüm']);
                    await u.click(window, ['button', 'Berechnen']);
                }],
                ['fehler', '#error-box', async () => {
                    await u.fill([window, ['textbox', 'Anzahl der Markthäuser']], 'zwei');
                    await u.click(window, ['button', 'Berechnen']);
                    await u.waitForBox();
                }],
            ];
            const violations = [];
            const layout = [];
            for (const [view, ...rest] of views) {
                const reach = rest.pop();
                const [root] = rest;
                await reach();
                const found = await u.axe();
                violations.push(...found.violations.map((v) => `${width}: ${view}: ${v}`));
                assert.ok(found.passes.includes('target-size'), `${width}: ${view}: target-size ran`);
                if (!root) continue;
                // From its top: a scrolled window's content passes below its title bar.
                await d.run((r) => { document.querySelector(r).scrollTop = 0; }, root);
                layout.push(...(await u.layoutProblems(root)).map((p) => `${width}: ${view}: ${p}`));
                await d.screenshot(path.join(run.screenshots, `${run.engine}-${view}-${width}x${height}.png`), { whole: false });
            }
            assert.deepEqual(violations, []);
            assert.deepEqual(layout, []);
        }
        await d.resize(1280, 800);
    }],
];
