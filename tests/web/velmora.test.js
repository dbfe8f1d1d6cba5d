// The web page in Debian's Chromium, as a user works it: by roles and
// labels. Numbers and report files are compared with the native core's
// (velmora_reference_report, built by run.sh in the same run).

import { test, expect } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { layoutProblems, screenshotWhole } from './page.js';
import {
    TIERS, LEVELS, CHAINS, MATERIALS, EXPANSION_FIGURES, CASES, reference, referenceFile,
} from './figures.js';

const OUT = process.env.VELMORA_WEB_OUT;
const SCREENSHOTS = process.env.VELMORA_WEB_SCREENSHOTS || OUT;

async function open(page, address = '/') {
    await page.goto(address);
    await expect(page.locator('html[data-ready="true"]')).toBeAttached();
}

const calculator = (page) => page.getByRole('tabpanel', { name: 'Rechner' });
const taxPage = (page) => page.getByRole('tabpanel', { name: 'Steuer-Einnahmen' });

async function enter(page, c) {
    await page.getByRole('radio', { name: c.mode === 0 ? 'Häuser' : 'Einwohner', exact: true }).check();
    for (let k = 0; k < 5; ++k) await page.getByRole('textbox', { name: TIERS[k], exact: true }).fill(c.entries[k]);
    await calculator(page).getByRole('button', { name: 'Berechnen' }).click();
}

async function chooseTax(page, levels) {
    await page.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    for (let k = 0; k < 5; ++k) {
        await page.getByRole('group', { name: `Steuerniveau der ${TIERS[k]}` })
            .getByRole('radio', { name: LEVELS[levels[k]] }).check();
    }
    await taxPage(page).getByRole('button', { name: 'Berechnen' }).click();
}

// Every result the page shows: field name -> {name, text}, read through the
// accessibility tree (an <output> is a status named by its caption).
async function results(page, scope) {
    const found = {};
    for (const node of await (scope || page).getByRole('status', { includeHidden: true }).all()) {
        const [id, name] = await node.evaluate((e) => [e.id, e.getAttribute('aria-label')]);
        found[id] = { name, text: await node.textContent() };
    }
    return found;
}

async function errorBox(page) {
    const box = page.getByRole('alertdialog', { name: 'Velmora' });
    await expect(box).toBeVisible();
    return box;
}

test.describe('calculations against the native core', () => {
    for (const c of CASES) {
        test(c.name, async ({ page }) => {
            const want = reference(c.name);
            await open(page);
            await enter(page, c);
            if (want.error) {
                const box = await errorBox(page);
                await expect(box).toContainText(`${want.error}.`);
                await box.getByRole('button', { name: 'OK' }).press('Enter');
                await expect(box).toBeHidden();
            } else {
                await chooseTax(page, c.levels);
            }
            const shown = await results(page);
            const compared = Object.keys(shown).filter((id) => id in want.fields);
            // Consumption 9, buildings 24, tax 6.
            expect(compared.length).toBe(39);
            for (const id of compared) expect.soft(shown[id].text, id).toBe(want.fields[id]);
        });
    }
});

test('the road of one calculation, read as a screen reader does', async ({ page }) => {
    await open(page);
    await enter(page, CASES.find((c) => c.name === 'road'));
    const read = (name) => calculator(page).getByRole('status', { name, exact: true });
    await expect(read('Nahrung')).toHaveText('3,336');
    await expect(read('Stoffe')).toHaveText('2');
    await expect(read('Alkohol')).toHaveText('1,51');
    await expect(read('Tabakwaren')).toHaveText('0,963');
    await expect(read('Schmuck')).toHaveText('0,1885');
    await expect(read('Kolonialware')).toHaveText('0,208');
    await expect(read('Bäcker')).toHaveText('1');
    await expect(read('Walfänger (Lampenöl)')).toHaveText('1');
    await expect(read('Walfänger (Parfüm)')).toHaveText('1');
    // The hint of a building row goes with its field.
    await expect(read('Bäcker')).toHaveAccessibleDescription('Benötigt 4 Getreidefarmen + 2 Mühlen');

    // Every result has a name of its own and a number.
    await chooseTax(page, [1, 1, 1, 1, 1]);
    const all = await results(page);
    const names = Object.values(all).map((r) => r.name);
    expect(new Set(names).size).toBe(names.length);
    expect(names).toEqual(expect.arrayContaining([
        'Nahrung', 'Stoffe', 'Alkohol', 'Tabakwaren', 'Lampenöl', 'Pralinen', 'Parfüm', 'Schmuck',
        'Kolonialware', 'Bäcker', 'Mühlen', 'Getreidefarm', 'Fleischerei', 'Rinderfarm', 'Fischer/Jäger',
        'Webstuben', 'Schaffarm', 'Rumbrennerei/Brauerei', 'Rohstoffeproduktionen', 'Tabakverareitung',
        'Tabakplantage', 'Transiederei', 'Walfänger (Lampenöl)', 'Konfiserie', 'Imkerei', 'Kakaoplantagen',
        'Parfümerie', 'Walfänger (Parfüm)', 'Ambraproduktion', 'Gewächshaus', 'Goldschmiede', 'Goldmiene',
        'Edelsteinmiene', ...TIERS.map((t) => `Steuer der ${t}`), 'Gesamt', 'Holz', 'Werkzeug', 'Ziegel', 'Mamor',
    ]));
    expect(names.length).toBe(43);
    for (const r of Object.values(all)) expect(r.text, r.name).toMatch(/^-?\d+(,\d+)?(E-?\d+)?$/);
    const tax = (name) => taxPage(page).getByRole('status', { name, exact: true });
    await expect(tax('Steuer der Siedler')).toHaveText('88,27');
    await expect(tax('Gesamt')).toHaveText('551,87');
});

test('the tax page waits for the first calculation', async ({ page }) => {
    await open(page);
    await page.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    const command = taxPage(page).getByRole('button', { name: 'Berechnen' });
    await expect(command).toBeDisabled();
    await expect(command).toHaveAttribute('title', 'Zuerst Angaben zur Bevölkerung');
    await expect(taxPage(page).getByText('zuerst Angaben zur Bevölkerung', { exact: true })).toBeVisible();
    // Every level starts "dunkelgrün".
    for (const t of TIERS) {
        await expect(page.getByRole('group', { name: `Steuerniveau der ${t}` })
            .getByRole('radio', { name: 'dunkelgrün' })).toBeChecked();
    }
    // A failed first calculation does not enable it; a finished one does, for good.
    await page.getByRole('tab', { name: 'Rechner' }).click();
    await page.getByRole('textbox', { name: 'Bürger', exact: true }).fill('abc');
    await calculator(page).getByRole('button', { name: 'Berechnen' }).click();
    await (await errorBox(page)).getByRole('button', { name: 'OK' }).click();
    await page.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    await expect(command).toBeDisabled();
    await page.getByRole('tab', { name: 'Rechner' }).click();
    await page.getByRole('textbox', { name: 'Bürger', exact: true }).fill('100');
    await calculator(page).getByRole('button', { name: 'Berechnen' }).click();
    await page.getByRole('textbox', { name: 'Bürger', exact: true }).fill('x');
    await calculator(page).getByRole('button', { name: 'Berechnen' }).click();
    await (await errorBox(page)).getByRole('button', { name: 'OK' }).click();
    await page.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    await expect(command).toBeEnabled();
    // The tax reads the inhabitants of the last finished calculation.
    await command.click();
    await expect(taxPage(page).getByRole('status', { name: 'Steuer der Bürger' })).toHaveText('2440');
});

test.describe('bad entries and their boxes', () => {
    test('a failed calculation keeps the texts of later stages', async ({ page }) => {
        await open(page);
        await enter(page, CASES.find((c) => c.name === 'road'));
        await page.getByRole('textbox', { name: 'Bürger', exact: true }).fill('abc');
        await page.getByRole('textbox', { name: 'Pioniere', exact: true }).fill('100');
        const command = calculator(page).getByRole('button', { name: 'Berechnen' });
        await command.focus();
        await command.press('Enter');
        const box = await errorBox(page);
        await expect(box).toContainText("'abc' is not a valid integer value.");
        // Keyboard: the box has the focus on OK; Enter closes it and the
        // focus goes back to the command.
        await expect(box.getByRole('button', { name: 'OK' })).toBeFocused();
        await page.keyboard.press('Enter');
        await expect(box).toBeHidden();
        await expect(command).toBeFocused();
        await expect(page.getByRole('textbox', { name: 'Bürger', exact: true })).toHaveValue('abc');
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
    });

    test('the expansion window reports an empty islands entry and stays open', async ({ page }) => {
        await open(page);
        await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
        const window = page.getByRole('dialog', { name: 'Angabe zum benötigten Material bei Expansion' });
        await window.getByRole('textbox', { name: 'Anzahl der zu besiedelnden Inseln' }).fill('');
        await window.getByRole('button', { name: 'Berechnen' }).click();
        const box = await errorBox(page);
        await expect(box).toContainText("'' is not a valid integer value.");
        await page.keyboard.press('Escape');
        await expect(box).toBeHidden();
        await expect(window).toBeVisible();
        await expect(window.getByRole('status', { name: 'Holz' })).toHaveText('0');
    });

    test('Enter in an entry runs no command', async ({ page }) => {
        await open(page);
        await page.getByRole('textbox', { name: 'Pioniere', exact: true }).fill('10');
        await page.getByRole('textbox', { name: 'Pioniere', exact: true }).press('Enter');
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('0');
    });
});

test('the production chains window', async ({ page }) => {
    await open(page);
    await page.getByRole('button', { name: 'Produktionsketten' }).click();
    const window = page.getByRole('dialog', { name: 'Produktionsketten' });
    await expect(window).toBeVisible();
    const list = window.getByRole('textbox');
    const text = await list.inputValue();
    const lines = text.split('\n');
    expect(lines).toHaveLength(20); // 18 lines, the empty 19th, and the empty end
    expect(lines[0]).toBe('Holzfäller 3t');
    expect(lines[11]).toBe('Produktionskette Brot 6t (4 Getreidefarmen + 2 Mühlen + 1 Bäckerei)');
    expect(lines[17]).toBe('Produktionskette Kanonen 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Kanonengießereien)');
    expect(lines.slice(18)).toEqual(['', '']);
    // It does not block the main window, and keeps what the user typed.
    await list.fill('eigene Notiz');
    await window.getByRole('button', { name: 'Schließen' }).click();
    await expect(window).toBeHidden();
    await page.getByRole('textbox', { name: 'Pioniere', exact: true }).fill('3');
    await page.getByRole('button', { name: 'Produktionsketten' }).click();
    await page.getByRole('button', { name: 'Produktionsketten' }).click();
    await expect(page.getByRole('dialog', { name: 'Produktionsketten' })).toHaveCount(1);
    await expect(list).toHaveValue('eigene Notiz');
});

test('the expansion materials window', async ({ page }) => {
    await open(page);
    await enter(page, CASES.find((c) => c.name === 'thousand'));
    const chains = await page.getByRole('button', { name: 'Produktionsketten' }).boundingBox();
    await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
    const window = page.getByRole('dialog', { name: 'Angabe zum benötigten Material bei Expansion' });
    const islands = window.getByRole('textbox', { name: 'Anzahl der zu besiedelnden Inseln' });
    const markets = window.getByRole('textbox', { name: 'Anzahl der Markthäuser' });
    await expect(islands).toHaveValue('1');
    await expect(markets).toHaveValue('0');
    const shown = async () => Promise.all(MATERIALS
        .map((m) => window.getByRole('status', { name: m }).textContent()));
    expect(await shown()).toEqual(EXPANSION_FIGURES.opened);
    await window.getByRole('button', { name: 'Berechnen' }).click();
    expect(await shown()).toEqual(EXPANSION_FIGURES.firstEntries);
    for (const c of CHAINS) {
        await window.getByRole('checkbox', { name: c }).check();
    }
    await window.getByRole('button', { name: 'Berechnen' }).click();
    await expect(window.getByRole('status', { name: 'Holz' })).toHaveText(EXPANSION_FIGURES.everyChain[0]);
    expect(await shown()).toEqual(EXPANSION_FIGURES.everyChain);
    // Modal: a click on the main window's "Produktionsketten" does nothing.
    await page.mouse.click(chains.x + chains.width / 2, chains.y + chains.height / 2);
    await expect(page.getByRole('dialog', { name: 'Produktionsketten' })).toBeHidden();
    await window.getByRole('button', { name: 'Schließen' }).click();
    await expect(window).toBeHidden();
    await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
    await expect(window.getByRole('checkbox', { name: 'Schmuck' })).toBeChecked();
    expect(await shown()).toEqual(EXPANSION_FIGURES.everyChain);
});

test.describe('the report', () => {
    async function download(page) {
        const [file] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('button', { name: 'Datei speichern' }).click(),
        ]);
        expect(file.suggestedFilename()).toBe('Velmora_Verbrauch.txt');
        return fs.readFileSync(await file.path());
    }

    test('saved before any calculation', async ({ page }) => {
        await open(page);
        const bytes = await download(page);
        expect(bytes.length).toBe(858);
        expect(bytes.equals(referenceFile('initial'))).toBe(true);
    });

    test('saved after calculations: the bytes of the desktop program', async ({ page }) => {
        await open(page);
        for (const name of ['road', 'thousand', 'thirds']) {
            await enter(page, CASES.find((c) => c.name === name));
            const bytes = await download(page);
            expect(bytes.equals(referenceFile(name)), name).toBe(true);
        }
    });

    test('printed: the 51 lines on one page, fixed pitch', async ({ page }) => {
        await open(page);
        await enter(page, CASES.find((c) => c.name === 'thousand'));
        // The print command fills the printout; the dialog itself is the browser's.
        await page.evaluate(() => { window.print = () => {}; });
        await page.getByRole('button', { name: 'Datei drucken' }).click();
        await page.emulateMedia({ media: 'print' });
        const pdf = path.join(OUT, 'printout.pdf');
        await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true });
        const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
        expect(info).toMatch(/^Pages:\s+1$/m);
        const fonts = execFileSync('pdffonts', [pdf], { encoding: 'utf8' });
        expect(fonts).toMatch(/Mono|Courier|Cousine/);
        const printed = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' })
            .split('\n').map((l) => l.trimEnd()).filter((l) => l.trim() !== '' && l !== '\f');
        const report = new TextDecoder('windows-1252').decode(referenceFile('thousand'))
            .split('\r\n').slice(0, -1);
        expect(report).toHaveLength(51);
        const squeeze = (l) => l.trim().replace(/ +/g, ' ');
        expect(printed.map(squeeze)).toEqual(report.filter((l) => l !== '').map(squeeze));
    });
});

test('a link with the entries in its fragment opens with the same results', async ({ page, browser }) => {
    await open(page);
    await enter(page, CASES.find((c) => c.name === 'road'));
    await chooseTax(page, [2, 1, 0, 1, 2]);
    await page.getByRole('tab', { name: 'Rechner' }).click();
    await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
    const window = page.getByRole('dialog', { name: 'Angabe zum benötigten Material bei Expansion' });
    await window.getByRole('checkbox', { name: 'Stoffe' }).check();
    await window.getByRole('textbox', { name: 'Anzahl der Markthäuser' }).fill('2');
    await window.getByRole('button', { name: 'Berechnen' }).click();
    // The address follows once the results are shown.
    await expect.poll(() => new URL(page.url()).hash).toContain('Form3.Edit2=2');
    const link = page.url();
    expect(new URL(link).hash).toContain('Edit1=12');
    const before = await results(page);

    const other = await browser.newPage();
    await open(other, link);
    expect(await results(other)).toEqual(before);
    await other.getByRole('tab', { name: 'Steuer-Einnahmen' }).click();
    await expect(other.getByRole('group', { name: 'Steuerniveau der Pioniere' })
        .getByRole('radio', { name: 'orange' })).toBeChecked();
    await expect(other.getByRole('button', { name: 'Berechnen' })).toBeEnabled();
    await other.close();
});

// --- the start ---------------------------------------------------------------

// Answers for the module's files: held back until released, or spoilt.
const WASM = /\/velmora-[0-9a-f]{12}\.wasm$/;
const MODULE = /\/velmora-[0-9a-f]{12}\.mjs$/;

test('the page stands whole with its first results before the core is ready; a slow start says so', async ({ page }) => {
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route(WASM, async (route) => { await held; await route.continue(); });
    await page.goto('/');
    await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('0');
    await expect(page.getByRole('textbox', { name: 'Pioniere', exact: true })).toHaveValue('0');
    await expect(page.getByRole('tab', { name: 'Steuer-Einnahmen' })).toBeVisible();
    await expect(page.getByRole('status').filter({ hasText: 'Der Rechner wird geladen …' })).toBeVisible();
    await expect(page.getByRole('alert')).toBeHidden();
    expect(await page.evaluate(() => document.documentElement.dataset.ready)).toBeUndefined();
    release();
    await expect(page.locator('html[data-ready="true"]')).toBeAttached();
    await expect(page.getByText('Der Rechner wird geladen …')).toBeHidden();
    await enter(page, CASES.find((c) => c.name === 'road'));
    await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).not.toHaveText('0');
});

test('results from a link fill in the page without moving anything', async ({ page }) => {
    await page.addInitScript(() => {
        window.shifts = [];
        new PerformanceObserver((list) => {
            for (const e of list.getEntries()) {
                window.shifts.push(`${e.value}: ${e.sources.map((s) => s.node && (s.node.id || s.node.className || s.node.textContent)).join(', ')}`);
            }
        })
            .observe({ type: 'layout-shift', buffered: true });
    });
    await page.setViewportSize({ width: 1280, height: 800 });
    await open(page, '/#RadioGroup1=0&Edit1=120&Edit2=70&Edit3=50&Edit4=30&Edit5=10');
    await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).not.toHaveText('0');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100))));
    expect(await page.evaluate(() => window.shifts)).toEqual([]);
});

test.describe('a start that fails says what to do', () => {
    const cases = [
        ['the wasm answered with 404', async (page) => {
            await page.route(WASM, (route) => route.fulfill({ status: 404, body: 'Not found' }));
        }, true],
        ['the wasm cut off halfway', async (page) => {
            await page.route(WASM, async (route) => {
                const response = await route.fetch();
                const body = await response.body();
                await route.fulfill({ response, body: body.subarray(0, body.length >> 1) });
            });
        }, true],
        ['the module lost on the way', async (page) => {
            await page.route(MODULE, (route) => route.abort('connectionreset'));
        }, true],
        ['a first visit offline: only the page arrived', async (page) => {
            await page.route('**/*', (route) => (new URL(route.request().url()).pathname === '/'
                ? route.continue() : route.abort('internetdisconnected')));
        }, true],
        ['a browser without WebAssembly', async (page) => {
            await page.addInitScript(() => { delete globalThis.WebAssembly; });
        }, false],
    ];
    for (const [name, spoil, reload] of cases) {
        test(name, async ({ page }) => {
            await spoil(page);
            await page.goto('/');
            const message = page.getByRole('alert');
            await expect(message).toBeVisible();
            if (reload) {
                await expect(message).toContainText('Der Rechner konnte nicht geladen werden.');
                await expect(message.getByRole('button', { name: 'Neu laden' })).toBeVisible();
            } else {
                await expect(message).toContainText('ihm fehlt WebAssembly');
                await expect(message.getByRole('button', { name: 'Neu laden' })).toBeHidden();
            }
            await expect(page.getByText('Der Rechner wird geladen …')).toBeHidden();
            expect(await page.evaluate(() => document.documentElement.dataset.ready)).toBeUndefined();
            if (reload) {
                await page.unrouteAll({ behavior: 'ignoreErrors' });
                await message.getByRole('button', { name: 'Neu laden' }).click();
                await expect(page.locator('html[data-ready="true"]')).toBeAttached();
                await expect(page.getByRole('alert')).toBeHidden();
            }
        });
    }
});

test.describe('a start without what only makes it faster: the page still starts', () => {
    const cases = [
        ['a host that serves the wasm under another type', async (page) => {
            await page.route(WASM, async (route) => {
                const response = await route.fetch();
                await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
            });
        }],
        ['a browser without workers', async (page) => {
            await page.addInitScript(() => { delete globalThis.Worker; });
        }],
        ['a policy that forbids a worker from a blob', async (page) => {
            await page.addInitScript(() => {
                globalThis.Worker = class { constructor() { throw new DOMException('refused', 'SecurityError'); } };
            });
        }],
        // The wasm is asked for once the first paint is reported.
        ['a browser that reports no paints', async (page) => {
            await page.addInitScript(() => { delete globalThis.PerformanceObserver; });
        }],
        ['a first paint that is never reported', async (page) => {
            await page.addInitScript(() => { PerformanceObserver.prototype.observe = () => {}; });
        }],
    ];
    for (const [name, spoil] of cases) {
        test(name, async ({ page }) => {
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            await spoil(page);
            await open(page, '/#RadioGroup1=0&Edit1=12');
            // 12 pioneers' houses: 96 inhabitants eat 0.768 t a minute, written with de-DE's comma.
            await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('0,768');
            await expect(page.getByRole('alert')).toBeHidden();
            expect(errors).toEqual([]);
        });
    }
});

test.describe('any error the page did not expect: the desktop\'s internal-error box, and the console', () => {
    for (const [name, fault] of [
        ['an exception', () => setTimeout(() => { throw new Error('planted fault'); })],
        ['a rejected promise', () => { Promise.reject(new Error('planted fault')); }],
    ]) {
        test(name, async ({ page }) => {
            const logged = [];
            page.on('console', (m) => { if (m.type() === 'error') logged.push(m.text()); });
            page.on('pageerror', (e) => logged.push(e.message));
            await open(page);
            await page.evaluate(fault);
            const box = await errorBox(page);
            await expect(box).toContainText('Interner Programmfehler: der Befehl wurde abgebrochen.');
            await expect.poll(() => logged.join('\n')).toContain('planted fault');
            await box.getByRole('button', { name: 'OK' }).click();
            await expect(box).toBeHidden();
        });
    }
});

// --- releases and offline -------------------------------------------------

const SITE = process.env.VELMORA_WEB_SITE;
const REPO = process.env.VELMORA_WEB_REPO;
const BUILD = process.env.VELMORA_WEB_BUILD;

// The site built again from the sources with one change: a style sheet
// that names its build (the build's own script, as the real build runs it).
function buildB(site) {
    const source = path.join(OUT, 'source-b');
    fs.rmSync(source, { recursive: true, force: true });
    fs.cpSync(path.join(REPO, 'web/site'), source, { recursive: true });
    fs.appendFileSync(path.join(source, 'velmora.css'), ':root { --build: "B"; }\n');
    execFileSync(process.execPath, [path.join(REPO, 'web/prerender.mjs'), source,
        path.join(BUILD, 'web/module'), path.join(BUILD, 'web/velmora_layout.js'), site]);
}
const buildName = (page) => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--build').trim());

// A copy of the site in a folder of the served one (the copies of other tests left out).
function copyOfSite(name) {
    const temporary = path.join(OUT, `site-${name}`);
    fs.rmSync(temporary, { recursive: true, force: true });
    fs.cpSync(SITE, temporary, {
        recursive: true, filter: (f) => path.dirname(f) !== SITE || !fs.existsSync(path.join(f, 'sw.js')),
    });
    const site = path.join(SITE, name);
    fs.rmSync(site, { recursive: true, force: true });
    fs.renameSync(temporary, site);
    return site;
}

async function installed(page) {
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await expect.poll(() => page.evaluate(() => !!navigator.serviceWorker.controller)).toBe(true);
}

test('a new build reaches an installed player at the next start, fetching only what changed, and works offline', async ({ page, context }) => {
    const site = copyOfSite('release');
    try {
        await open(page, '/release/');
        await installed(page);
        expect(await buildName(page)).toBe('');
        const cachesNow = () => page.evaluate(() => caches.keys());
        const [cacheA] = await cachesNow();

        // What the new worker fetches while it installs.
        const fetched = [];
        context.on('request', (r) => { if (r.serviceWorker()) fetched.push(new URL(r.url()).pathname); });
        buildB(site);
        // The next start: the page the old worker served; the new worker
        // installs and takes over while it stands open (reloading it again
        // and again would keep the old worker busy and put that off), and
        // one reload shows the new build.
        await open(page, '/release/');
        await expect.poll(async () => {
            const names = await cachesNow();
            return names.length === 1 && names[0] !== cacheA;
        }, { timeout: 60_000 }).toBe(true);
        await page.reload();
        await expect(page.locator('html[data-ready="true"]')).toBeAttached();
        expect(await buildName(page)).toBe('"B"');
        const downloaded = fetched.filter((f) => !f.endsWith('/sw.js'));
        expect(downloaded.some((f) => /\/velmora-[0-9a-f]{12}\.css$/.test(f))).toBe(true);
        expect(downloaded.filter((f) => f.includes('/artwork/') || WASM.test(f))).toEqual([]);

        await context.setOffline(true);
        await page.goto('about:blank');
        await open(page, '/release/#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1');
        expect(await buildName(page)).toBe('"B"');
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
        await expect(page.getByRole('img', { name: 'Pioniere' })).toHaveJSProperty('complete', true);
        expect(await page.getByRole('img', { name: 'Pioniere' }).evaluate((i) => i.naturalWidth)).toBeGreaterThan(0);
    } finally {
        await context.setOffline(false);
        fs.rmSync(site, { recursive: true, force: true });
    }
});

test('two copies of the site on one host keep their own offline copies', async ({ page, context }) => {
    const copies = ['a', 'b'].map(copyOfSite);
    try {
        for (const c of ['/a/', '/b/']) {
            await open(page, c);
            await installed(page);
        }
        const names = await page.evaluate(() => caches.keys());
        expect(names).toHaveLength(2);
        await context.setOffline(true);
        for (const c of ['/a/', '/b/']) {
            await page.goto('about:blank');
            await open(page, `${c}#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1`);
            await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
        }
    } finally {
        await context.setOffline(false);
        for (const c of copies) fs.rmSync(c, { recursive: true, force: true });
    }
});

test.describe('layout', () => {
    // Phones with touch, so that the coarse pointer's rules apply.
    for (const [width, height, name] of [[360, 740, 'phone'], [740, 360, 'phone'], [1280, 800, 'desktop']]) {
        test.describe(`${width} × ${height}`, () => {
            test.use({ viewport: { width, height }, hasTouch: name === 'phone', isMobile: name === 'phone' });
            test('every text whole, nothing overlapping, no horizontal scroll', async ({ page }) => {
                await open(page);
                await enter(page, CASES.find((c) => c.name === 'thousand'));
                for (const tab of ['Rechner', 'Steuer-Einnahmen']) {
                    await page.getByRole('tab', { name: tab }).click();
                    if (tab === 'Steuer-Einnahmen') await taxPage(page).getByRole('button', { name: 'Berechnen' }).click();
                    expect(await layoutProblems(page)).toEqual([]);
                    await screenshotWhole(page,
                        path.join(SCREENSHOTS, `web-${name}-${tab === 'Rechner' ? 'rechner' : 'steuer'}-${width}x${height}.png`));
                }
            });
        });
    }
});
