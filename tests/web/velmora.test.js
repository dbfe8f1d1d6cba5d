// The web page in Debian's Chromium, as a user works it: by roles and
// labels. Numbers and report files are compared with the native core's
// (velmora_reference_report, built by run.sh in the same run).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
    test, expect, layoutProblems, screenshotWhole, settled, buildAgain, buildName, copySite, filesOf, installed,
    watchTakeOver,
} from './page.js';
import {
    TIERS, LEVELS, CHAINS, MATERIALS, EXPANSION_FIGURES, CASES, reference, referenceFile,
} from './figures.js';

const OUT = process.env.VELMORA_WEB_OUT;
const SCREENSHOTS = process.env.VELMORA_WEB_SCREENSHOTS || OUT;

// The tests that write below the checkout besides the server and the
// browser (a reference file read, a download, a site built anew,
// screenshots): scripts/deep-checkout-test.sh runs them again from a deep
// path.
const BELOW_CHECKOUT = { tag: '@below-checkout' };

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
        test(c.name, c.name === 'road' ? BELOW_CHECKOUT : {}, async ({ page }) => {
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

test.describe('the report', BELOW_CHECKOUT, () => {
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

const APP = /\/app-[0-9a-f]{12}\.js$/;
// Cut off halfway, inside a block: a script cut between two statements
// would still parse, and run only in part.
const cutOff = (pattern) => async (page) => {
    await page.route(pattern, async (route) => {
        const response = await route.fetch();
        const body = await response.body();
        await route.fulfill({ response, body: body.subarray(0, body.indexOf('{', body.length >> 1) + 1) });
    });
};

// The message says what failed: the connection only when a request failed
// or a file arrived spoilt (a reload may help), else the browser.
test.describe('a start that fails says what failed', () => {
    const CONNECTION = 'Der Rechner konnte nicht geladen werden. Bitte die Verbindung prüfen';
    const cases = [
        ['the wasm answered with 404', async (page) => {
            await page.route(WASM, (route) => route.fulfill({ status: 404, body: 'Not found' }));
        }, CONNECTION],
        ['the wasm cut off halfway', cutOff(WASM), CONNECTION],
        ['the module cut off halfway', cutOff(MODULE), CONNECTION],
        ['a script cut off halfway', cutOff(APP), CONNECTION],
        ['the module lost on the way', async (page) => {
            await page.route(MODULE, (route) => route.abort('connectionreset'));
        }, CONNECTION],
        ['a first visit offline: only the page arrived', async (page) => {
            await page.route('**/*', (route) => (new URL(route.request().url()).pathname === '/'
                ? route.continue() : route.abort('internetdisconnected')));
        }, CONNECTION],
        ['a browser without WebAssembly', async (page) => {
            await page.addInitScript(() => { delete globalThis.WebAssembly; });
        }, 'ihm fehlt WebAssembly'],
        // The wasm arrives whole (its bytes give the hash in its name), and
        // this browser's WebAssembly cannot compile it.
        ['a WebAssembly that cannot compile the core', async (page) => {
            await page.addInitScript(() => {
                const refuse = () => Promise.reject(new WebAssembly.CompileError('a feature this browser lacks'));
                WebAssembly.compile = refuse;
                WebAssembly.compileStreaming = refuse;
            });
        }, 'ihm fehlt etwas, das der Rechner braucht'],
        ['a browser without a function the page needs', async (page) => {
            await page.addInitScript(() => { delete Object.fromEntries; });
        }, 'ihm fehlt etwas, das der Rechner braucht'],
    ];
    for (const [name, spoil, text] of cases) {
        test(name, async ({ page }) => {
            const reload = text === CONNECTION;
            await spoil(page);
            await page.goto('/');
            const message = page.getByRole('alert');
            await expect(message).toBeVisible();
            await expect(message).toContainText(text);
            await expect(message.getByText(reload ? 'Dieser Browser' : 'Verbindung').filter({ visible: true })).toHaveCount(0);
            await expect(message.getByRole('button', { name: 'Neu laden' })).toBeVisible({ visible: reload });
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

// A fault planted in the page's own script, set off by an event.
async function plantFault(page) {
    await page.route(APP, async (route) => {
        const response = await route.fetch();
        const body = `${await response.text()}
addEventListener('planted-fault', (e) => {
    if (e.detail === 'exception') throw new Error('planted fault');
    Promise.reject(new Error('planted fault'));
});
`;
        await route.fulfill({ response, body });
    });
}
const setOff = (page, kind) => page.evaluate((detail) => dispatchEvent(new CustomEvent('planted-fault', { detail })), kind);

// A language tag that Intl refuses gives the page's own language, German.
test.describe('the browser\'s language, as the desktop reads the regional settings', () => {
    for (const [language, food] of [['C', '0,768'], ['', '0,768'], ['de_DE.UTF-8', '0,768'], ['en-US', '0.768'], ['de-CH', '0.768']]) {
        test(`navigator.language ${JSON.stringify(language)}`, async ({ page }) => {
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            await page.addInitScript((tag) => {
                Object.defineProperty(Navigator.prototype, 'language', { get: () => tag, configurable: true });
            }, language);
            await open(page, '/#RadioGroup1=0&Edit1=12');
            await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText(food);
            await expect(page.getByRole('alert')).toBeHidden();
            expect(errors).toEqual([]);
        });
    }
});

// Scripts that are not the page's: an extension's (no file of its own), one
// of another origin (the browser hides its error's details), one a host adds
// beside the site. Each throws and rejects while the page loads and again
// once it has started: neither the start's message nor the error box, and
// the page calculates.
test.describe('an error of a script that is not the page\'s own', () => {
    const fault = () => {
        const fire = () => {
            self.foreignFaults = (self.foreignFaults || 0) + 1;
            Promise.reject(new Error('foreign fault'));
            throw new Error('foreign fault');
        };
        if (document.readyState === 'loading') addEventListener('DOMContentLoaded', fire);
        else setTimeout(fire);
        addEventListener('foreign-fault', fire);
    };
    const injected = (url) => async (page) => {
        await page.route(url, (route) => route.fulfill({ contentType: 'text/javascript', body: `(${fault})();` }));
        // A host that adds another origin's script must allow it in the page's policy too.
        const origin = /^https?:/.test(url) && new URL(url).origin;
        if (origin) {
            await page.route((u) => u.pathname === '/', async (route) => {
                const response = await route.fetch();
                const body = (await response.text()).replace("script-src 'self'", `script-src 'self' ${origin}`);
                await route.fulfill({ response, body });
            });
        }
        await page.addInitScript((src) => {
            document.addEventListener('readystatechange', () => {
                const s = document.createElement('script');
                s.src = src;
                document.head.append(s);
            }, { once: true });
        }, url);
    };
    const cases = [
        ['an extension\'s', (page) => page.addInitScript(fault)],
        ['one of another origin', injected('http://extension.invalid/inject.js')],
        ['one the host adds', injected('/cdn-cgi/inject.js')],
    ];
    for (const [name, inject] of cases) {
        test(name, async ({ page }) => {
            let release;
            const held = new Promise((r) => { release = r; });
            await page.route(WASM, async (route) => { await held; await route.continue(); });
            await inject(page);
            await page.goto('/');
            await expect.poll(() => page.evaluate(() => self.foreignFaults)).toBe(1);
            release();
            await expect(page.locator('html[data-ready="true"]')).toBeAttached();
            await page.evaluate(() => dispatchEvent(new Event('foreign-fault')));
            expect(await page.evaluate(() => self.foreignFaults)).toBe(2);
            await page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
            await expect(page.getByRole('alert')).toBeHidden();
            await expect(page.getByRole('alertdialog')).toBeHidden();
            await enter(page, CASES.find((c) => c.name === 'road'));
            await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
        });
    }
});

test('a download that stalls: the loading note offers a reload', async ({ page }) => {
    let stalled = true;
    await page.route(WASM, (route) => { if (!stalled) route.continue(); }); // the first never answered
    await page.goto('/');
    const note = page.getByRole('status').filter({ hasText: 'Der Rechner wird geladen …' });
    await expect(note).toBeVisible();
    const reload = note.getByRole('button', { name: 'Neu laden' });
    await expect(reload).toBeVisible({ timeout: 60_000 });
    stalled = false;
    await reload.click();
    await expect(page.locator('html[data-ready="true"]')).toBeAttached();
    await expect(page.getByText('Der Rechner wird geladen …')).toBeHidden();
});

// No tap and no keystroke lost: what is done on the first frame, before the
// core is ready, gives what the same done on a ready page gives, and the
// entries typed meanwhile stay.
test.describe('commands given while the core loads', () => {
    const rows = [
        {
            name: 'a calculation, then entries typed without "Berechnen"',
            firstView: true,
            async act(page) {
                await enter(page, CASES.find((c) => c.name === 'road'));
                await page.getByRole('textbox', { name: 'Pioniere', exact: true }).fill('99');
            },
            entries: ['99', '7', '5', '3', '1'],
        },
        {
            name: 'two calculations and the expansion after the first, in order',
            async act(page) {
                await enter(page, CASES.find((c) => c.name === 'thousand'));
                await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
                const window = page.getByRole('dialog', { name: 'Angabe zum benötigten Material bei Expansion' });
                await window.getByRole('checkbox', { name: 'Stoffe' }).check();
                await window.getByRole('button', { name: 'Berechnen' }).click();
                await window.getByRole('button', { name: 'Schließen' }).click();
                await enter(page, CASES.find((c) => c.name === 'road'));
            },
            entries: ['12', '7', '5', '3', '1'],
        },
        {
            name: 'a failed calculation: its box once the core is ready',
            firstView: true,
            async act(page) {
                await enter(page, CASES.find((c) => c.name === 'road'));
                await enter(page, CASES.find((c) => c.name === 'bad-buerger'));
            },
            box: "'abc' is not a valid integer value.",
            entries: ['1', '2', 'abc', '4', '5'],
        },
    ];
    // Held back: the core alone, or the page's script too (the first frame
    // drawn, its buttons not yet wired: the head's script keeps their taps).
    // The rows that stay on the calculator's first view take both.
    const variants = rows.flatMap((row) => [
        { ...row, held: [WASM] },
        ...(row.firstView ? [{ ...row, name: `${row.name}, before the page's script`, held: [APP, WASM] }] : []),
    ]);
    for (const row of variants) {
        test(row.name, async ({ page, browser }) => {
            let release;
            const held = new Promise((r) => { release = r; });
            for (const file of row.held) await page.route(file, async (route) => { await held; await route.continue(); });
            if (row.held.includes(APP)) {
                // Neither loaded nor parsed to its end for the browser while its module waits.
                await page.goto('/', { waitUntil: 'commit' });
                await expect(page.getByRole('button', { name: 'Datei speichern' })).toBeVisible();
            } else {
                await page.goto('/');
            }
            await row.act(page);
            expect(await page.evaluate(() => document.documentElement.dataset.ready)).toBeUndefined();
            const saved = async (p, before = () => {}) => {
                const file = p.waitForEvent('download');
                await p.getByRole('button', { name: 'Datei speichern' }).click();
                await before();
                return fs.readFileSync(await (await file).path());
            };
            const dismiss = async (p) => {
                if (!row.box) return;
                const box = await errorBox(p);
                await expect(box).toContainText(row.box);
                await box.getByRole('button', { name: 'OK' }).click();
            };
            // Saved before the core is ready: once it is, after the commands
            // before, and after their box, as on a ready page.
            const bytes = await saved(page, async () => {
                release();
                await expect(page.locator('html[data-ready="true"]')).toBeAttached();
                await dismiss(page);
            });

            const ready = await browser.newPage();
            await open(ready);
            await row.act(ready);
            await dismiss(ready);
            const readyBytes = await saved(ready);
            for (const p of [page, ready]) {
                await expect.poll(() => new URL(p.url()).hash).toContain('Edit1=');
                await settled(p);
            }
            expect(await results(page)).toEqual(await results(ready));
            expect(page.url()).toBe(ready.url());
            expect(bytes.equals(readyBytes)).toBe(true);
            for (let k = 0; k < 5; ++k) {
                await expect(page.getByRole('textbox', { name: TIERS[k], exact: true })).toHaveValue(row.entries[k]);
            }
            await ready.close();
        });
    }

    // A link's entries fill the controls the user has not touched meanwhile.
    test('entries typed into a link\'s page while it loads stay', async ({ page }) => {
        let release;
        const held = new Promise((r) => { release = r; });
        await page.route(WASM, async (route) => { await held; await route.continue(); });
        const link = '/#RadioGroup1=1&Edit1=100&Edit2=50&Edit3=0&Edit4=0&Edit5=0';
        await page.goto(link);
        await page.getByRole('textbox', { name: 'Siedler', exact: true }).fill('7');
        release();
        await expect(page.locator('html[data-ready="true"]')).toBeAttached();
        await expect(page.getByRole('textbox', { name: 'Pioniere', exact: true })).toHaveValue('100');
        await expect(page.getByRole('textbox', { name: 'Siedler', exact: true })).toHaveValue('7');
        await expect(page.getByRole('radio', { name: 'Einwohner', exact: true })).toBeChecked();
        // 150 inhabitants eat 1.2 t a minute: the link's, not what was typed.
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('1,2');
        await settled(page);
        expect(page.url()).toBe(new URL(link, page.url()).href);
    });
});

test.describe('any error the page did not expect: the desktop\'s internal-error box, and the console', () => {
    for (const kind of ['exception', 'rejection']) {
        test(`an ${kind === 'exception' ? 'exception' : 'unhandled rejection'} of the page's own script`, async ({ page }) => {
            const logged = [];
            page.on('console', (m) => { if (m.type() === 'error') logged.push(m.text()); });
            page.on('pageerror', (e) => logged.push(e.message));
            await plantFault(page);
            await open(page);
            await setOff(page, kind);
            const box = await errorBox(page);
            await expect(box).toContainText('Interner Programmfehler: der Befehl wurde abgebrochen.');
            await expect.poll(() => logged.join('\n')).toContain('planted fault');
            await box.getByRole('button', { name: 'OK' }).click();
            await expect(box).toBeHidden();
        });
    }
});

// The page's own policy, not only the absence of reports: what it forbids is
// refused, while the page starts and calculates under it. A context of its
// own (not the tests' watched one), since this sets off violations on purpose.
test('the page\'s security policy is in force, and the page calculates under it', async ({ browser }) => {
    const context = await browser.newContext();
    try {
        const page = await context.newPage();
        await page.addInitScript(() => {
            self.violations = [];
            document.addEventListener('securitypolicyviolation', (e) => {
                self.violations.push(`${e.effectiveDirective} ${e.disposition}`);
            });
        });
        await open(page, '/#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1');
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
        expect(await page.evaluate(() => self.violations)).toEqual([]);

        const elsewhere = 'http://127.0.0.2:9';
        const tried = await page.evaluate(async (other) => {
            const loads = (element) => new Promise((done) => {
                element.addEventListener('load', () => done('loaded'));
                element.addEventListener('error', () => done('refused'));
                document.head.append(element);
            });
            const found = {};
            // From a task of the page's own: the driver's evaluation may eval as it likes.
            found.eval = await new Promise((done) => setTimeout(() => {
                try {
                    done(String(eval('1')));
                } catch (e) {
                    done(e.name);
                }
            }));
            const button = document.createElement('button');
            button.setAttribute('onclick', 'self.handlerRan = true');
            document.body.append(button);
            button.click();
            button.remove();
            found.handler = self.handlerRan ? 'ran' : 'refused';
            const inline = document.createElement('script');
            inline.textContent = 'self.inlineRan = true';
            document.head.append(inline);
            found.inlineScript = self.inlineRan ? 'ran' : 'refused';
            const script = document.createElement('script');
            script.src = `${other}/script.js`;
            found.foreignScript = await loads(script);
            const style = document.createElement('style');
            style.textContent = 'body { --policy-probe: 1; }';
            document.head.append(style);
            found.inlineStyle = getComputedStyle(document.body).getPropertyValue('--policy-probe') ? 'applied' : 'refused';
            const image = new Image();
            image.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
            found.dataImage = await new Promise((done) => {
                image.onload = () => done('loaded');
                image.onerror = () => done('refused');
            });
            try {
                await fetch(`${other}/`);
                found.fetch = 'answered';
            } catch (e) {
                found.fetch = e.name;
            }
            found.dataWorker = await new Promise((done) => {
                try {
                    const worker = new Worker('data:text/javascript,postMessage(0)');
                    worker.onmessage = () => done('started');
                    worker.onerror = () => done('refused');
                } catch {
                    done('refused');
                }
            });
            return found;
        }, elsewhere);
        expect(tried).toEqual({
            eval: 'EvalError', handler: 'refused', inlineScript: 'refused', foreignScript: 'refused',
            inlineStyle: 'refused', dataImage: 'refused', fetch: 'TypeError', dataWorker: 'refused',
        });
        await expect.poll(() => page.evaluate(() => [...new Set(self.violations)].sort())).toEqual([
            'connect-src enforce', 'img-src enforce', 'script-src enforce', 'script-src-attr enforce',
            'script-src-elem enforce', 'style-src-elem enforce', 'worker-src enforce',
        ]);
        // Still the page's own: it calculates.
        await enter(page, CASES.find((c) => c.name === 'thousand'));
        await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).not.toHaveText('3,336');

        // A host that reads _headers sends the same policy, with what only a header can say.
        const meta = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
        const headers = fs.readFileSync(path.join(SITE, '_headers'), 'utf8');
        for (const rule of ['/', '/index.html']) {
            const block = headers.split(/\n(?=\S)/).find((b) => b.split('\n')[0] === rule);
            expect(block.split('\n'), rule).toContain(`  Content-Security-Policy: ${meta}; frame-ancestors 'none'`);
        }
    } finally {
        await context.close();
    }
});

// --- releases and offline -------------------------------------------------

const SITE = process.env.VELMORA_WEB_SITE;

// A copy of the site in a folder of the served one.
const copyOfSite = (name) => {
    copySite(path.join(OUT, `site-${name}`));
    const site = path.join(SITE, name);
    fs.rmSync(site, { recursive: true, force: true });
    fs.renameSync(path.join(OUT, `site-${name}`), site);
    return site;
};

test('a new build reaches an installed player at the next start, fetching only what changed, and works offline', BELOW_CHECKOUT, async ({ page, context }) => {
    const site = copyOfSite('release');
    try {
        await watchTakeOver(page);
        await open(page, '/release/');
        await installed(page);
        expect(await buildName(page)).toBe('');
        const cachesNow = () => page.evaluate(() => caches.keys());
        const [cacheA] = await cachesNow();

        // What the new worker fetches while it installs.
        const fetched = [];
        context.on('request', (r) => { if (r.serviceWorker()) fetched.push(new URL(r.url()).pathname); });
        buildAgain(site);
        // The next start: the page the old worker served; the new worker
        // installs and takes over while it stands open (reloading it again
        // and again would keep the old worker busy and put that off), and
        // one reload shows the new build. The old build's cache stays
        // while its page is open, and goes with it.
        await open(page, '/release/');
        await page.evaluate(() => self.velmoraTakenOver);
        expect(await cachesNow()).toHaveLength(2);
        await page.reload();
        await expect(page.locator('html[data-ready="true"]')).toBeAttached();
        expect(await buildName(page)).toBe('"B"');
        await expect.poll(async () => {
            const names = await cachesNow();
            return names.length === 1 && names[0] !== cacheA;
        }).toBe(true);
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

// Without a worker, or with caches that fail, the page works online and
// says nothing. The caches fail inside the worker: a copy of the site
// whose sw.js is spoilt first.
test.describe('no service worker, or caches that fail: the page works online', () => {
    const DENIED = "CacheStorage.prototype.open = () => Promise.reject(new DOMException('denied', 'QuotaExceededError'));";
    const cases = [
        ['a browser without service workers', async (page) => {
            await page.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
        }],
        ['a browser that refuses even the look at them', async (page) => {
            await page.addInitScript(() => {
                Object.defineProperty(Navigator.prototype, 'serviceWorker', {
                    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
                });
            });
        }],
        ['a registration refused', async (page) => {
            await page.addInitScript(() => {
                ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('denied', 'SecurityError'));
            });
        }],
        // The install fails: no worker.
        ['caches that fail while the worker installs', null, DENIED, false],
        // The worker installs and serves the next visit, but cannot read its cache.
        ['caches that fail once the worker is installed', null, `addEventListener('fetch', () => { ${DENIED} });`, true],
    ];
    for (const [name, spoil, worker, controlled] of cases) {
        test(name, async ({ page }) => {
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            const site = worker && copyOfSite('spoilt');
            try {
                if (worker) fs.writeFileSync(path.join(site, 'sw.js'), `${worker}\n${fs.readFileSync(path.join(site, 'sw.js'), 'utf8')}`);
                if (spoil) await spoil(page);
                const address = worker ? '/spoilt/' : '/';
                if (worker) {
                    // What became of the worker the page registers: activated, or redundant.
                    await page.addInitScript(() => {
                        if (!self.ServiceWorkerContainer) return; // about:blank
                        const register = ServiceWorkerContainer.prototype.register;
                        ServiceWorkerContainer.prototype.register = function (...args) {
                            const registered = register.apply(this, args);
                            self.workerSettled = registered.then((r) => new Promise((done) => {
                                const w = r.installing || r.waiting || r.active;
                                const check = () => { if (w.state === 'activated' || w.state === 'redundant') done(w.state); };
                                w.addEventListener('statechange', check);
                                check();
                            }));
                            return registered;
                        };
                    });
                }
                await open(page, address);
                if (worker) {
                    await expect.poll(() => page.evaluate(() => self.workerSettled), { timeout: 60_000 })
                        .toBe(controlled ? 'activated' : 'redundant');
                    // The next visit.
                    await page.goto('about:blank');
                    await open(page, `${address}#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1`);
                    expect(await page.evaluate(() => !!navigator.serviceWorker.controller)).toBe(controlled);
                    await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
                } else {
                    await page.reload();
                }
                await expect(page.locator('html[data-ready="true"]')).toBeAttached();
                await enter(page, CASES.find((c) => c.name === 'road'));
                await expect(calculator(page).getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
                await expect(page.getByRole('alert')).toBeHidden();
                await expect(page.getByRole('alertdialog')).toBeHidden();
                expect(errors).toEqual([]);
            } finally {
                if (site) fs.rmSync(site, { recursive: true, force: true });
            }
        });
    }
});

test.describe('layout', () => {
    // Phones with touch, so that the coarse pointer's rules apply.
    for (const [width, height, name] of [[360, 740, 'phone'], [740, 360, 'phone'], [1280, 800, 'desktop']]) {
        test.describe(`${width} × ${height}`, () => {
            test.use({ viewport: { width, height }, hasTouch: name === 'phone', isMobile: name === 'phone' });
            test('every text whole, nothing overlapping, no horizontal scroll', width === 360 ? BELOW_CHECKOUT : {}, async ({ page }) => {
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
